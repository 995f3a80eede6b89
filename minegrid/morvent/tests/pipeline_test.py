#!/usr/bin/env python3
"""fennid into morvent on the full block model: fennid maps drill holes onto the 460 x 600
grid of morvent's blocks, and morvent classifies the 50 levels with that map and a volume map.

Everything big is made at test time in a temporary folder: the volume map (13,800,000 records)
and the expected density map (276,000 rows), which the independent fennid model computes. The
expected counts of morvent come from the independent morvent model's classification: the volume
map repeats one pattern on the odd levels and another on the even ones, so each pattern's level
is classified once and counted 25 times.

Usage: pipeline_test.py <fennid> <morvent>
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "model"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "fennid", "tests", "model"))

import fennid_model  # noqa: E402
import morvent_model  # noqa: E402

NX, NY, LEVELS = 460, 600, 50

# Six holes on the block grid (10 m blocks from 5 m), two of them close together, sampled a few
# times each; the third hole comes back after another one and is stored twice.
SAMPLES = """Drill holes across the block model
3
East
North
Au
2300.0 3000.0 1.2
2300.0 3000.0 0.8
2450.0 3100.0 2.2
2450.0 3100.0 1.9
1200.0 4700.0 0.4
2300.0 3000.0 0.1
3900.0 800.0 0.7
3900.0 800.0 0.6
600.0 1500.0 0.9
2600.0 3050.0 1.4
"""

FENNID_PAR = """                  Parameters for FENNID
                  *********************

START OF PARAMETERS:
samples.dat                   - file with drill-hole samples
1 2                           - columns for X and Y
3                             - number of drillholes for the density
460 5.0 10.0                  - nx,xmn,xsiz
600 5.0 10.0                  - ny,ymn,ysiz
fennid.out                    - output file with the density map
"""

MORVENT_PAR = """               Parameters for MORVENT
               **********************

START OF PARAMETERS:
fennid.out  2                  - file with DH density and column
drenik.out  1                  - file with volume map and column
2   6                          - thresholds for classification - number of blocks
morvent.out                    - output file with mismatch matrix
"""

# Volume patterns of the odd and the even levels (periods 7 and 11, so they shift from row to row).
ODD = ["-1", "0", "2", "5", "6", "9", "13"]
EVEN = ["3", "6", "1", "-2", "2", "8", "4", "7", "0", "5", "12"]


def level_text(pattern):
    n = len(pattern)
    return "".join(pattern[k % n] + "\n" for k in range(NX * NY))


def run(exe, args, cwd):
    return subprocess.run([exe] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def compare(label, expected, actual, failures):
    if expected == actual:
        return
    e, a = expected.split(b"\n"), actual.split(b"\n")
    for k in range(max(len(e), len(a))):
        le = e[k] if k < len(e) else b"(no line)"
        la = a[k] if k < len(a) else b"(no line)"
        if le != la:
            failures.append("%s differs at line %d:\n  expected %r\n  actual   %r" % (label, k + 1, le, la))
            return


def main(fennid, morvent):
    work = tempfile.mkdtemp(prefix="gs-pipeline-")
    failures = []
    with open(os.path.join(work, "samples.dat"), "w") as f:
        f.write(SAMPLES)
    with open(os.path.join(work, "fennid.par"), "w") as f:
        f.write(FENNID_PAR)
    with open(os.path.join(work, "morvent.par"), "w") as f:
        f.write(MORVENT_PAR)
    odd, even = level_text(ODD), level_text(EVEN)
    with open(os.path.join(work, "drenik.out"), "w") as f:
        f.write("Volumes of the blocks\n1\nvolume\n")
        for level in range(1, LEVELS + 1):
            f.write(odd if level % 2 == 1 else even)

    # fennid
    p = fennid_model.parameters(FENNID_PAR)
    console, rows, status = fennid_model.run_console(p, SAMPLES.split("\n"))
    proc = run(fennid, ["fennid.par"], work)
    if proc.returncode != status:
        failures.append("fennid: exit status %d, expected %d: %s" % (proc.returncode, status, proc.stderr.decode()))
    compare("fennid console", ("\n".join(console) + "\n").encode(), proc.stdout, failures)
    with open(os.path.join(work, "fennid.out"), "rb") as f:
        compare("density map", ("\n".join(rows) + "\n").encode(), f.read(), failures)

    # morvent, on the model's own density values
    m = morvent_model.parameters(MORVENT_PAR)
    dh = [morvent_model.f32(float(row[12:24])) for row in rows[4:]]
    counts = morvent_model.new_counts()
    for pattern, times in ((ODD, 25), (EVEN, 25)):
        n = len(pattern)
        vols = [morvent_model.f32(float(v)) for v in pattern]
        for k, d in enumerate(dh):
            morvent_model.classify(d, vols[k % n], m["vol1"], m["vol2"], counts, times)
    categories = [sum(counts["cells"][r][c] for r in range(3)) for c in range(3)]
    console = (morvent_model.banner(False) + morvent_model.echo_lines(m) +
               ["  Currently on level %d" % level for level in range(1, LEVELS + 1)] +
               morvent_model.banner(True) + ["Stop - Program terminated."])
    output = ["MORVENT Output"] + morvent_model.table_lines(counts)
    proc = run(morvent, ["morvent.par"], work)
    if proc.returncode != 0:
        failures.append("morvent: exit status %d: %s" % (proc.returncode, proc.stderr.decode()))
    compare("morvent console", ("\n".join(console) + "\n").encode(), proc.stdout, failures)
    with open(os.path.join(work, "morvent.out"), "rb") as f:
        compare("morvent output", ("\n".join(output) + "\n").encode(), f.read(), failures)
    # The map must reach every category, or the pipeline proves little.
    if min(categories) == 0 or counts["not_classified"] == 0:
        failures.append("the case does not reach every category: %r" % counts)

    if sorted(os.listdir(work)) != sorted(["samples.dat", "fennid.par", "fennid.out", "morvent.par",
                                           "drenik.out", "morvent.out"]):
        failures.append("unexpected files: %r" % sorted(os.listdir(work)))
    if failures:
        for f in failures:
            print("FAIL: " + f)
        print("working folder kept: " + work)
        return 1
    print("categories (blocks):", categories, "not classified:", counts["not_classified"])
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
