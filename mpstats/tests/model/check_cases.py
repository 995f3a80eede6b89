#!/usr/bin/env python3
"""Runs the independent model on every end-to-end case of tavimoranthel and lorikavet and checks
that the committed expected files are exactly what the model gives.

Usage: check_cases.py <mpstats-folder>
"""
import filecmp
import os
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mpstats_model  # noqa: E402

EXPECTED = ("stdout", "stderr", "status")


def compare(case, result, failures):
    for root, _, names in os.walk(case):
        rel = os.path.relpath(root, case)
        if rel == "in" or rel.startswith("in" + os.sep):
            continue
        for name in names:
            if rel == "." and name in ("args", "stdin", "ignore", "program"):
                continue
            if os.path.basename(rel) != "out" and name not in EXPECTED:
                continue
            theirs = os.path.join(result, rel, name)
            if not os.path.exists(theirs) or not filecmp.cmp(os.path.join(root, name), theirs, shallow=False):
                failures.append("%s: %s differs from the model" % (case, os.path.join(rel, name)))
    for root, _, names in os.walk(result):
        rel = os.path.relpath(root, result)
        for name in names:
            if not os.path.exists(os.path.join(case, rel, name)):
                failures.append("%s: the model also gives %s" % (case, os.path.join(rel, name)))


def main():
    base = sys.argv[1]
    failures = []
    count = 0
    for program in ("tavimoranthel", "lorikavet"):
        cases = os.path.join(base, program, "tests", "e2e")
        for name in sorted(os.listdir(cases)):
            case = os.path.join(cases, name)
            with tempfile.TemporaryDirectory() as result:
                mpstats_model.model_case(program, case, result)
                compare(case, result, failures)
            count += 1
    for f in failures:
        print(f)
    print("%d cases, %d differences" % (count, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
