#!/usr/bin/env python3
"""End-to-end cases whose inputs are too big to keep in the repository.

morvent reads a volume map of 13,800,000 records on every complete run, so its cases hold a
compact description of their big inputs instead. A case folder holds:
  generate.json  {"about": text, "files": {name: {"head": [lines], "body": [[repeat, [lines]], ...]}}}
                 each file is its head lines, then each body block's lines repeated `repeat`
                 times, in order (every line ends with a line end)
  in/            optional small inputs (the parameter file)
  args, stdin    as for the other end-to-end cases
  stdout, status, out/   the expected console, exit status (0 when absent) and files
After the run the working folder must hold exactly the inputs, the generated files and the
expected files; an unchanged input stays unchanged.

Usage:
  generated_case.py run <program> <case-folder>   generates, runs and compares (exit 1 on a difference)
  generated_case.py make <case-folder> <folder>   only writes the inputs into <folder>
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def make_inputs(case, work):
    """Copies in/ and writes the generated files; returns the names of all inputs."""
    names = set()
    src = os.path.join(case, "in")
    if os.path.isdir(src):
        for name in os.listdir(src):
            shutil.copyfile(os.path.join(src, name), os.path.join(work, name))
            names.add(name)
    with open(os.path.join(case, "generate.json")) as f:
        description = json.load(f)
    for name, layout in description["files"].items():
        with open(os.path.join(work, name), "w", newline="") as out:
            out.write("".join(line + "\n" for line in layout.get("head", [])))
            for repeat, lines in layout.get("body", []):
                block = "".join(line + "\n" for line in lines)
                chunk = max(1, (1 << 22) // max(1, len(block)))
                left = repeat
                while left > 0:
                    k = min(chunk, left)
                    out.write(block * k)
                    left -= k
        names.add(name)
    return names


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def first_difference(expected, actual):
    e, a = expected.split(b"\n"), actual.split(b"\n")
    for k in range(max(len(e), len(a))):
        le = e[k] if k < len(e) else b"(no line)"
        la = a[k] if k < len(a) else b"(no line)"
        if le != la:
            return "first difference at line %d:\n  expected %r\n  actual   %r" % (k + 1, le, la)
    return "the texts differ in their line ends"


def run_case(program, case):
    work = tempfile.mkdtemp(prefix="gs-generated-")
    failures = []
    inputs = make_inputs(case, work)
    before = {name: read(os.path.join(work, name)) for name in inputs
              if os.path.getsize(os.path.join(work, name)) < (1 << 20)}
    args = []
    if os.path.exists(os.path.join(case, "args")):
        args = [l for l in read(os.path.join(case, "args"), "r").split("\n") if l]
    stdin = read(os.path.join(case, "stdin")) if os.path.exists(os.path.join(case, "stdin")) else b""
    proc = subprocess.run([os.path.abspath(program)] + args, cwd=work, input=stdin,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    status = 0
    if os.path.exists(os.path.join(case, "status")):
        status = int(read(os.path.join(case, "status"), "r").split()[0])
    if proc.returncode != status:
        failures.append("exit status %d, expected %d; stderr: %s" % (proc.returncode, status, proc.stderr.decode()))
    expected = read(os.path.join(case, "stdout"))
    if proc.stdout != expected:
        failures.append("standard output differs; " + first_difference(expected, proc.stdout))
    out_dir = os.path.join(case, "out")
    outputs = set(os.listdir(out_dir)) if os.path.isdir(out_dir) else set()
    for name in sorted(outputs):
        path = os.path.join(work, name)
        if not os.path.exists(path):
            failures.append("expected file %s was not written" % name)
            continue
        want, got = read(os.path.join(out_dir, name)), read(path)
        if want != got:
            failures.append("file %s differs; %s" % (name, first_difference(want, got)))
    for name, text in before.items():
        if name not in outputs and read(os.path.join(work, name)) != text:
            failures.append("input file %s was changed" % name)
    for name in sorted(set(os.listdir(work)) - inputs - outputs):
        failures.append("unexpected file left in the working folder: %s" % name)
    if failures:
        for f in failures:
            print("FAIL: " + f)
        print("working folder kept: " + work)
        return 1
    shutil.rmtree(work)
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "run":
        return run_case(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "make":
        os.makedirs(argv[3], exist_ok=True)
        make_inputs(argv[2], argv[3])
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
