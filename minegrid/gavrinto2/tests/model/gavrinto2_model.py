#!/usr/bin/env python3
"""Independent model of a gavrinto2 run that ends normally (Python 3, standard library only).

It shares no code with the program: it follows the documented flow literally (a table of all
data with their numbers, the kept datum's distance computed again at every comparison, integer
value classes and rock types) and emulates single precision by rounding every result to a
32-bit float.

Usage:
  gavrinto2_model.py <folder> [<parameter file>]   prints the console of a run in <folder>
  gavrinto2_model.py --check <e2e folder>          compares the model with the expected console
                                                   of every case that ends with status 0 and
                                                   prints the weighted table
"""
import math
import os
import re
import struct
import sys


def f32(x):
    """Nearest single-precision value (IEEE overflow gives an infinity)."""
    try:
        return struct.unpack("f", struct.pack("f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def tokens_of(line):
    return [t for t in re.split(r"[ \t,]+", line.strip()) if t != ""]


def number(text):
    return float(text.replace("D", "E").replace("d", "e"))


class Lines:
    def __init__(self, path):
        with open(path, "r", newline="") as f:
            self.lines = [l.rstrip("\n").rstrip("\r") for l in f.read().split("\n")]
        if self.lines and self.lines[-1] == "":
            self.lines.pop()
        self.pos = 0

    def next(self):
        if self.pos >= len(self.lines):
            raise EOFError
        self.pos += 1
        return self.lines[self.pos - 1]

    def values(self, n):
        """n numbers read free-form: continues over lines, the rest of the last line skipped."""
        out = []
        while len(out) < n:
            out.extend(tokens_of(self.next()))
        return [number(t) for t in out[:n]]


def read_parameters(path):
    lines = Lines(path)
    while not lines.next().startswith("STAR"):
        pass
    p = {}
    p["data"] = tokens_of(lines.next())[0]
    p["cols"] = [int(v) for v in lines.values(4)]
    t = tokens_of(lines.next())
    p["weight"], p["wcol"] = t[0], int(t[1])
    t = tokens_of(lines.next())
    p["rock"], p["rcol"] = t[0], int(t[1])
    grid = []
    for _ in range(3):
        t = tokens_of(lines.next())
        grid.append((int(t[0]), f32(number(t[1])), f32(number(t[2]))))
    p["grid"] = grid
    return p


def open_column_file(path):
    lines = Lines(path)
    lines.next()
    nvar = int(tokens_of(lines.next())[0])
    for _ in range(nvar):
        lines.next()
    return lines, nvar


def cell_index(n, mn, siz, c):
    position = (c - mn) / siz + 1.5
    index = math.trunc(position)
    if index < 1:
        return 1, False
    if index > n:
        return n, False
    return index, True


def fixed(value, w, d):
    text = "%*.*f" % (w, d, value)
    return "*" * w if len(text) > w or not math.isfinite(value) else text


def shortest_f32(v):
    """Shortest decimal text that reads back to the single-precision v, fixed or scientific
    whichever is shorter (fixed on a tie), with ".0" when it has no point and no exponent."""
    if v == 0.0:
        return "-0.0" if math.copysign(1.0, v) < 0 else "0.0"
    for p in range(0, 9):
        s = "%.*e" % (p, v)
        if f32(float(s)) == v:
            break
    mant, exp = s.split("e")
    sign = ""
    if mant.startswith("-"):
        sign, mant = "-", mant[1:]
    digits = mant.replace(".", "")
    e = int(exp)
    k = len(digits)
    if e >= 0:
        fixed_text = digits + "0" * (e + 1 - k) if k <= e + 1 else digits[: e + 1] + "." + digits[e + 1:]
    else:
        fixed_text = "0." + "0" * (-e - 1) + digits
    sci = digits[0] + ("." + digits[1:] if k > 1 else "") + "e" + ("-" if e < 0 else "+") + "%02d" % abs(e)
    text = fixed_text if len(fixed_text) <= len(sci) else sci
    if "." not in text and "e" not in text:
        text += ".0"
    return sign + text


def model(folder, parfile="gavrinto2.par"):
    p = read_parameters(os.path.join(folder, parfile))
    (nx, xmn, xsiz), (ny, ymn, ysiz), (nz, zmn, zsiz) = p["grid"]
    nodes = nx * ny * nz

    weights, nw = open_column_file(os.path.join(folder, p["weight"]))
    rocks, nr = open_column_file(os.path.join(folder, p["rock"]))
    rock = [-9] * nodes
    weight = [0.0] * nodes
    total = 0.0
    for node in range(nodes):
        w = weights.values(nw)[p["wcol"] - 1]
        r = rocks.values(nr)[p["rcol"] - 1]
        if w > 0.0:
            rock[node] = math.trunc(r)
            weight[node] = f32(w)
            total = f32(total + weight[node])

    data, nd = open_column_file(os.path.join(folder, p["data"]))
    ix_col, iy_col, iz_col, iv_col = p["cols"]
    table = []  # (x, y, z, class) of every datum, numbered from 0
    kept = [None] * nodes

    def dist(k, xc, yc, zc):
        x, y, z, _ = table[k]
        d = f32(abs(f32(zc - z)) + abs(f32(yc - y)))
        return f32(d + abs(f32(xc - x)))

    while True:
        try:
            rec = data.values(nd)
        except EOFError:
            break
        x, y, z = f32(rec[ix_col - 1]), f32(rec[iy_col - 1]), f32(rec[iz_col - 1])
        table.append((x, y, z, math.trunc(rec[iv_col - 1])))
        k = len(table) - 1
        ix, ok = cell_index(nx, xmn, xsiz, x)
        if not ok:
            continue
        iy, ok = cell_index(ny, ymn, ysiz, y)
        if not ok:
            continue
        iz, ok = cell_index(nz, zmn, zsiz, z)
        if not ok:
            continue
        node = (iz - 1) * nx * ny + (iy - 1) * nx + ix - 1
        xc = f32(f32((ix - 1) * xsiz) + xmn)
        yc = f32(f32((iy - 1) * ysiz) + ymn)
        zc = f32(f32((iz - 1) * zsiz) + zmn)
        if kept[node] is None:
            kept[node] = k
        else:
            if not dist(kept[node], xc, yc, zc) < dist(k, xc, yc, zc):
                kept[node] = k

    sums = {}
    classified = unclassified = 0
    for node in range(nodes):
        if kept[node] is None:
            continue
        m, r = table[kept[node]][3], rock[node]
        if 1 <= m <= 20 and 1 <= r <= 20:
            sums[(m, r)] = f32(sums.get((m, r), 0.0) + weight[node])
            classified += 1
        else:
            unclassified += 1

    out = []
    for r in range(1, 6):
        line = ""
        for m in range(1, 6):
            if total == 0.0:
                pct = 0.0
            else:
                pct = f32(f32(sums.get((m, r), 0.0) / total) * 100.0)
            line += fixed(pct, 12, 5)
        out.append(line)
    out.append(" Classified, unclassified %d %d" % (classified, unclassified))
    out.append("  Sum of percent " + shortest_f32(total))
    out.append("Stop - Program terminated.")
    return "\n".join(out) + "\n"


def check(e2e):
    failures = checked = 0
    for case in sorted(os.listdir(e2e)):
        folder = os.path.join(e2e, case)
        status_file = os.path.join(folder, "status")
        if os.path.exists(status_file) and open(status_file).read().strip() != "0":
            continue
        expected_file = os.path.join(folder, "stdout")
        if not os.path.exists(expected_file):
            continue
        expected = open(expected_file).read()
        if "Classified, unclassified" not in expected:
            continue
        # The name from the command line, else from the console line; a blank first
        # character selects the default name.
        parfile = ""
        for source in ("args", "stdin"):
            path = os.path.join(folder, source)
            if os.path.exists(path):
                parfile = open(path).read().split("\n")[0]
                break
        if parfile[:1] in ("", " "):
            parfile = "gavrinto2.par"
        actual = model(os.path.join(folder, "in"), parfile)
        checked += 1
        if actual != expected:
            failures += 1
            print("MISMATCH in %s:\n--- expected\n%s--- model\n%s" % (case, expected, actual))
    print("%d cases checked against the model, %d mismatches" % (checked, failures))
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2]))
    if len(sys.argv) in (2, 3):
        sys.stdout.write(model(*sys.argv[1:]))
        sys.exit(0)
    sys.stderr.write(__doc__)
    sys.exit(2)
