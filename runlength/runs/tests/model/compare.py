#!/usr/bin/env python3
"""Runs a program against the independent model on random small cases and compares the console
and every file byte for byte.

Usage: compare.py <program> <version 4|5> <cases> <seed>
Each case draws a string of 2 to 40 nodes, a threshold the version accepts, a histogram of 0 to
nnodes/2 rows (some of them repeated lengths, fractional lengths, negative frequencies), the
penalty parameters, a seed, 1 to 3 realizations and a debugging level of 0 to 3.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runs_model  # noqa: E402


def accepted(version, thr, n):
    t = runs_model.f32(thr)
    if version == 4:
        return 0.0 <= t <= runs_model.f32(0.8)
    if not 0.0 <= t <= 1.0:
        return False
    pmin = runs_model.f32(min(t, runs_model.f32(1 - t)))
    q1 = runs_model.nint((4 * pmin / 5 + (1 - t)) * n)
    return max(q1 - 1, 1) < n - 1


def make_case(rnd, version):
    while True:
        n = rnd.randint(2, 40)
        thr = round(rnd.uniform(0.0, 0.8 if version == 4 else 1.0), rnd.choice([1, 2, 3]))
        if rnd.random() < 0.15:
            thr = rnd.choice([0.0, 0.5, 0.8] if version == 4 else [0.5, 1.0, 0.3])
        if accepted(version, thr, n):
            break
    maxl = rnd.randint(0, min(n // 2, 6))
    rows = []
    for _ in range(maxl):
        length = rnd.randint(1, n)
        if rnd.random() < 0.2:
            length = length + rnd.choice([0.25, 0.5, 0.9])
            length = min(length, n + 0.5)
        wa = round(rnd.uniform(-0.05, 0.6), rnd.choice([2, 3, 4]))
        wb = round(rnd.uniform(-0.05, 0.6), rnd.choice([2, 3, 4]))
        rows.append('%s %s %s' % (length, wa, wb))
    hist = 'random histogram\n3\nlength\nabove\nbelow\n' + '\n'.join(rows) + ('\n' if rows else '')
    ww = rnd.choice(['1.4', '1.0', '2.0', '0.7'])
    aa = rnd.choice(['10.0', '3.0', '1.5', '25.0'])
    par = ('                  Parameters for runs\n                  *******************\n\n'
           'START OF PARAMETERS:\n'
           '%s   - cdf threshold\nhist.dat   - histogram\n1 2 3   - columns\n%d   - nodes\n'
           '%s %s   - penalty\n%d   - realizations\n%d   - seed\nruns.out   - output\n'
           'runs.dbg   - debugging file\n%d   - level\n') % (
        thr, n, ww, aa, rnd.randint(1, 3), rnd.randint(0, (1 << 30) - 1), rnd.randint(0, 3))
    return par, hist


def main():
    program, version, cases, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    rnd = random.Random(seed)
    failures = 0
    for c in range(cases):
        par, hist = make_case(rnd, version)
        work = tempfile.mkdtemp(prefix='gs-runs-model-')
        try:
            with open(os.path.join(work, 'runs.par'), 'w') as f:
                f.write(par)
            with open(os.path.join(work, 'hist.dat'), 'w') as f:
                f.write(hist)
            console, files = runs_model.simulate(version, par, hist)
            done = subprocess.run([program, 'runs.par'], cwd=work, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
            problems = []
            if done.returncode != 0:
                problems.append('exit status %d: %s' % (done.returncode, done.stderr.decode()))
            if done.stdout.decode() != '\n'.join(console) + '\n':
                problems.append('console differs')
            for name, lines in files.items():
                with open(os.path.join(work, name)) as f:
                    if f.read() != '\n'.join(lines) + '\n':
                        problems.append(name + ' differs')
            if problems:
                failures += 1
                keep = work + '-kept'
                shutil.copytree(work, keep)
                print('case %d (kept in %s): %s' % (c, keep, '; '.join(problems)))
        finally:
            shutil.rmtree(work)
    print('%d of %d cases agree with the model' % (cases - failures, cases))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
