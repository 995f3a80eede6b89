#!/usr/bin/env python3
"""Independent model of a brixtol run, used to write the expected files of the end-to-end
cases; the tests never run it. Python 3 standard library only.

It follows the computation literally: the trimming test on the first variable in single
precision, the random generator seeded with 69069 after zeroing its thirteen elements and
warmed up by 1000 draws, one draw per accepted row for the despiking shift, the normal scores
of the first variable over all rows, then for every later variable each class cell in nested
order (the first class slowest) with every row tested against the class bounds of all earlier
variables, the bisection search of the sorted block and the straight-line interpolation, the
class labels by their formulas, and the two output files with their edit descriptors.

Where the run is sound rather than literal: a cell of one member gives that member the score of
its one table entry, and a value below the first entry of its block (above the last) takes the
first (last) score.

Usage: brixtol_model.py <case-folder> [--echo-only | --step <step-folder>]
The case folder holds `args` (the parameter file name) and in/ with the parameter file and the
data file. The script writes <case>/stdout and the two files under <case>/out/. With
--echo-only it writes only the console lines up to the last parameter echo to standard output
(for the cases that stop later with an error of their own). With --step, `args` is read from
and `stdout` written to the step folder of a pipeline case.
"""
import itertools
import math
import os
import struct
import sys
from fractions import Fraction


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def f32_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def f32_from_bits(b):
    return struct.unpack("<f", struct.pack("<I", b))[0]


def read_f32(text):
    """The single-precision number nearest to a decimal text (ties to an even last bit)."""
    exact = Fraction(text.replace("d", "e").replace("D", "e"))
    guess = f32(float(exact))
    best = None
    bits = f32_bits(guess)
    for b in (bits - 1, bits, bits + 1):
        if b < 0 or b >= 2**32:
            continue
        c = f32_from_bits(b)
        if math.isinf(c) or math.isnan(c):
            continue
        err = abs(Fraction(c) - exact)
        key = (err, b & 1)
        if best is None or key < best[0]:
            best = (key, c)
    return best[1]


# ---- random numbers ---------------------------------------------------------------------
class Acorn:
    def __init__(self, seed):
        self.s = [0] * 13
        self.s[0] = seed

    def draw(self):
        for i in range(12):
            self.s[i + 1] += self.s[i]
            if self.s[i + 1] >= 2**30:
                self.s[i + 1] -= 2**30
        return self.s[12] / 2**30


# ---- normal scores -----------------------------------------------------------------------
A = [-0.3222324252128601, -1.0, -0.3422420918941498, -0.020423121750354767, -4.536422056844458e-05]
B = [0.09934846311807632, 0.5885815620422363, 0.5311034917831421, 0.10353775322437286,
     0.0038560701068490744]
LIMIT = f32(1.0e-10)


def quantile(p):
    """Score of a probability, held in single precision."""
    if not p >= LIMIT:
        return f32(-1.0e10)
    if p > 1.0 - LIMIT:
        return f32(1.0e10)
    q = 1.0 - p if p > 0.5 else p
    if p == 0.5:
        return 0.0
    y = math.sqrt(math.log(1.0 / (q * q)))
    num = (((y * A[4] + A[3]) * y + A[2]) * y + A[1]) * y + A[0]
    den = (((y * B[4] + B[3]) * y + B[2]) * y + B[1]) * y + B[0]
    s = f32(y + num / den)
    return -s if p <= 0.5 else s


# ---- table search and interpolation ----------------------------------------------------------
def bisect_table(t, x):
    """1-based j of the bisection over t[1..m] (t[0] unused), no end checks."""
    m = len(t) - 1
    lo, hi = 0, m
    ascending = t[m] > t[1]
    while hi - lo > 1:
        mid = (hi + lo) // 2
        if ascending == (x > t[mid]):
            lo = mid
        else:
            hi = mid
    return lo


TINY = f32(1.0e-20)


def score_at(w, s, x):
    """w, s: 1-based sorted values and scores of a block."""
    m = len(w) - 1
    if m == 1 or x < w[1]:
        return s[1]
    if x > w[m]:
        return s[m]
    j = bisect_table(w, x)
    j = max(j, 1)
    j = min(j, m - 1)
    x0, x1, y0, y1 = w[j], w[j + 1], s[j], s[j + 1]
    if x1 - x0 < TINY:
        return (y1 + y0) / 2.0
    return y0 + (y1 - y0) * ((x - x0) / (x1 - x0))


def block(values, members, x_of_row, table, scores_out):
    """Normal scores of one block: values in member order, weights all 1."""
    m = len(values)
    w = sorted(values)
    total = float(m)
    c = 0.0
    s = []
    for j in range(m):
        prev = c
        c = c + 1.0 * (1.0 / total)
        s.append(quantile((c + prev) / 2.0))
        table.append((w[j], s[-1]))
    w1 = [None] + w
    s1 = [None] + s
    for row in members:
        scores_out[row] = score_at(w1, s1, x_of_row[row])


# ---- output formatting -------------------------------------------------------------------
def fmt_f(x, w, d):
    s = "%.*f" % (d, x)
    if len(s) > w:
        if s.startswith("0."):
            s = s[1:]
        elif s.startswith("-0."):
            s = "-" + s[2:]
    if len(s) > w:
        return "*" * w
    return s.rjust(w)


def fmt_i(v, w):
    s = str(v)
    return "*" * w if len(s) > w else s.rjust(w)


def shortest_f32(x):
    """Shortest text that reads back to the same single-precision value: fixed or scientific,
    whichever is shorter (fixed on a tie), with ".0" when neither a point nor an exponent."""
    if x == 0.0:
        return "-0.0" if math.copysign(1.0, x) < 0 else "0.0"
    for p in range(1, 10):
        sci = "%.*e" % (p - 1, x)
        if read_f32(sci) == x:
            break
    mant, exp = sci.split("e")
    e = int(exp)
    neg = mant.startswith("-")
    digits = mant.lstrip("-").replace(".", "").rstrip("0") or "0"
    sign = "-" if neg else ""
    # scientific: d[.ddd]e+XX
    sci_text = sign + digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + \
        "e" + ("-" if e < 0 else "+") + "%02d" % abs(e)
    # fixed
    point = e + 1  # digits before the point
    if point <= 0:
        fixed = "0." + "0" * (-point) + digits
    elif point >= len(digits):
        fixed = digits + "0" * (point - len(digits))
    else:
        fixed = digits[:point] + "." + digits[point:]
    fixed = sign + fixed
    text = fixed if len(fixed) <= len(sci_text) else sci_text
    if "." not in text and "e" not in text:
        text += ".0"
    return text


# ---- the run ------------------------------------------------------------------------------
def parameter_lines(path):
    with open(path) as f:
        lines = f.read().split("\n")
    k = 0
    while not lines[k].startswith("STAR"):
        k += 1
    return lines[k + 1:k + 8]


def first_word(line):
    return line.strip().split(" ")[0] if line.strip() else ""


def name40(name):
    return (name + " " * 40)[:40]


def echoes(par):
    datafl = first_word(par[0])
    nvar = int(par[1].split()[0])
    cols = [int(t) for t in par[2].split()[:nvar]]
    lo, hi = (read_f32(t) for t in par[3].split()[:2])
    ncls = int(par[4].split()[0])
    outfl = first_word(par[5])
    trnfl = first_word(par[6])
    console = ["", " BRIXTOL Version: 2.902", "",
               "  data file = " + name40(datafl),
               "  number variables to transform =  %d" % nvar,
               "  columns = " + "".join(" %d" % c for c in cols),
               "  trimming limits =  %s %s" % (shortest_f32(lo), shortest_f32(hi)),
               "  number of classes =  %d" % ncls,
               "  file for output = " + name40(outfl),
               "  file for transformation table = " + name40(trnfl)]
    return datafl, nvar, cols, lo, hi, ncls, outfl, trnfl, console


def read_rows(path, cols, lo, hi):
    with open(path) as f:
        lines = f.read().split("\n")
    nfile = int(lines[1].split()[0])
    tokens = " ".join(lines[2 + nfile:]).split()
    rows = []
    for k in range(len(tokens) // nfile):
        rec = [read_f32(t) for t in tokens[k * nfile:(k + 1) * nfile]]
        v = rec[cols[0] - 1]
        if v >= lo and v < hi:
            rows.append([rec[c - 1] for c in cols])
    return rows


def model(case, step=None):
    step = step or case
    with open(os.path.join(step, "args")) as f:
        parname = f.read().split("\n")[0]
    par = parameter_lines(os.path.join(case, "in", parname))
    datafl, nvar, cols, lo, hi, ncls, outfl, trnfl, console = echoes(par)
    rows = read_rows(os.path.join(case, "in", datafl), cols, lo, hi)
    n = len(rows)
    if n <= 1:
        raise SystemExit("too few data: write this case by hand")
    nt = min(nvar, 5)

    # Class bounds.
    bnd = [f32(-1.0e21)] + [quantile(k / ncls) for k in range(1, ncls)] + [f32(1.0e21)]

    def in_class(y, c):
        return bnd[c - 1] <= y < bnd[c]

    rng = Acorn(69069)
    for _ in range(1000):
        rng.draw()
    despike = f32(1.0e-6)
    work = [r[0] + rng.draw() * despike for r in rows]

    x = [[r[k] for r in rows] for k in range(nt)]
    scores = [[None] * n for _ in range(nt)]
    labels = [[None] * n for _ in range(nt)]
    table = []
    # First variable: the despiked values, every row scored at its raw value.
    block(work, range(n), x[0], table, scores[0])
    for k in range(1, nt):
        for cell in itertools.product(range(1, ncls + 1), repeat=k):
            members = [r for r in range(n)
                       if all(in_class(scores[m][r], cell[m]) for m in range(k))]
            if not members:
                continue
            block([x[k][r] for r in members], members, x[k], table, scores[k])
            c = cell
            K = ncls
            if k == 1:
                label = c[0]
            elif k == 2:
                label = (c[1] - 1) * K + c[0]
            elif k == 3:
                label = (c[0] - 1) * K * K + (c[1] - 1) * K + c[2]
            else:
                label = (c[0] - 1) * K ** 3 + (c[1] - 1) * K * K + (c[2] - 1) * K + c[3]
            for r in members:
                labels[k][r] = label

    os.makedirs(os.path.join(case, "out"), exist_ok=True)
    with open(os.path.join(case, "out", trnfl), "w") as f:
        for v, s in table:
            f.write(fmt_f(v, 12, 5) + " " + fmt_f(s, 12, 5) + "\n")
    with open(os.path.join(case, "out", outfl), "w") as f:
        f.write("Stepwise Conditional Transform\n")
        f.write(fmt_i(3 * nvar - 1, 3) + "\n")
        for j in range(1, nvar + 1):
            f.write("Data Variable" + fmt_i(j, 3) + "\n")
        for j in range(1, nvar + 1):
            f.write("Transformed Variable" + fmt_i(j, 3) + "\n")
        for j in range(2, nvar + 1):
            f.write("Probability Class" + fmt_i(j, 3) + "\n")
        if 2 <= nvar <= 5:
            for r in range(n):
                line = "".join(fmt_f(x[k][r], 8, 3) for k in range(nt))
                line += "".join(fmt_f(scores[k][r], 8, 3) for k in range(nt))
                line += "".join(fmt_i(labels[k][r], 5) for k in range(1, nt))
                f.write(line + "\n")
    console += ["", " BRIXTOL Version: 2.902 Finished", "", "Stop - Program terminated."]
    with open(os.path.join(step, "stdout"), "w") as f:
        f.write("\n".join(console) + "\n")


def echo_only(case):
    with open(os.path.join(case, "args")) as f:
        parname = f.read().split("\n")[0]
    par = parameter_lines(os.path.join(case, "in", parname))
    sys.stdout.write("\n".join(echoes(par)[-1]) + "\n")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[2] == "--echo-only":
        echo_only(sys.argv[1])
    elif len(sys.argv) == 4 and sys.argv[2] == "--step":
        model(sys.argv[1], sys.argv[3])
    else:
        model(sys.argv[1])
