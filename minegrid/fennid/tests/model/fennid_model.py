#!/usr/bin/env python3
"""Independent model of a fennid run (Python 3 standard library only).

It follows the documented computation literally and shares nothing with the program: every
single-precision step is a double-precision operation on single-precision operands rounded
back to single precision (through array('f')), which gives the correctly rounded single result for
+, -, *, / and the square root. For every node it computes the distance to every stored hole,
sorts the whole distance table of max(holes, 1000) entries (zeros past the holes) and takes
positions 1, n-1 and n. F12.5 fields round the exact binary value half to even (Python's %f).

Usage:
  fennid_model.py <case-folder>     writes <case>/stdout, <case>/status (when not 0) and the
                                    map under <case>/out/, from <case>/in/ and <case>/args (or,
                                    without args, the answer in <case>/stdin)
The parameter file of a case is kept plain: values separated by blanks, decimal numbers.
Imported by the pipeline test for `density_map` and `run_console`.
"""
import math
import os
import sys
from array import array

def r32(values):
    """Rounds every value of a sequence to the nearest single-precision value."""
    return array("f", values).tolist()


def f32(x):
    return array("f", (x,))[0]


PI_OF_THE_MAP = f32(3.141592)


def shortest_f32(v):
    """The shortest decimal text that reads back to the single value v: fixed or scientific,
    whichever is shorter (fixed on a tie), with '.0' added when neither a point nor an exponent
    shows."""
    if v == 0.0:
        return "-0.0" if math.copysign(1.0, v) < 0 else "0.0"
    for p in range(1, 10):
        sci = "%.*e" % (p - 1, v)
        if f32(float(sci)) == v:
            break
    mant, exp = sci.split("e")
    exp = int(exp)
    neg = mant.startswith("-")
    digits = mant.lstrip("-").replace(".", "")
    digits = digits.rstrip("0") or "0"
    # fixed form
    if exp >= len(digits) - 1:
        fixed = digits + "0" * (exp - len(digits) + 1)
    elif exp >= 0:
        fixed = digits[: exp + 1] + "." + digits[exp + 1:]
    else:
        fixed = "0." + "0" * (-exp - 1) + digits
    sci_text = digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "e" + ("-" if exp < 0 else "+") + "%02d" % abs(exp)
    text = fixed if len(fixed) <= len(sci_text) else sci_text
    if "." not in text and "e" not in text:
        text += ".0"
    return ("-" if neg else "") + text


def fw(v, w, d):
    """Fw.d: right-aligned, rounded; asterisks when the value does not fit or is not finite."""
    if math.isinf(v) or math.isnan(v):
        return "*" * w
    s = "%.*f" % (d, v)
    if len(s) > w:
        if s.startswith("0.") and len(s) - 1 == w:
            s = s[1:]
        elif s.startswith("-0.") and len(s) - 1 == w:
            s = "-" + s[2:]
        else:
            return "*" * w
    return s.rjust(w)


def distance(xx, yy, x, y):
    dy = f32(yy - y)
    dx = f32(xx - x)
    s = f32(f32(dy * dy) + f32(dx * dx))
    return f32(f32(math.sqrt(s)) / 1000.0)


def read_holes(lines, xcol, ycol):
    """Hole positions from the sample lines of a column data file; consecutive samples at one
    position make one hole."""
    nvar = int(lines[1].split()[0])
    tokens = []
    records = []
    for line in lines[2 + nvar:]:
        tokens.extend(line.replace(",", " ").split())
        if len(tokens) >= nvar:
            records.append([f32(float(t.replace("d", "e").replace("D", "e"))) for t in tokens[:nvar]])
            tokens = []
    holes = []
    for rec in records:
        pos = (rec[xcol - 1], rec[ycol - 1])
        if holes and holes[-1] == pos:
            continue
        holes.append(pos)
    return holes


def node_coordinate(i, first, spacing):
    return f32(f32((i - 1) * spacing) + first)


def density_map(holes, n, nx, xmn, xsiz, ny, ymn, ysiz):
    """The map's rows, one text line (without line end) a node, x fastest.

    The distance table has max(holes, 1000) entries, zeros past the holes; each node overwrites
    the holes' entries with its distances and sorts them. Rounding to single precision is done
    a whole row at a time through array('f'), which rounds each value like f32."""
    h = len(holes)

    def at(table, i):
        return table[i] if i < h else 0.0

    xs = [node_coordinate(ix, xmn, xsiz) for ix in range(1, nx + 1)]
    # (xx - x)^2 for every column and hole, in single precision
    dx = r32(xx - x for xx in xs for (x, _) in holes)
    dx2 = r32(v * v for v in dx)
    rows = []
    for iy in range(1, ny + 1):
        yy = node_coordinate(iy, ymn, ysiz)
        dy = r32(yy - y for (_, y) in holes)
        dy2 = r32(v * v for v in dy)
        sums = r32(dy2[k % h] + dx2[k] for k in range(nx * h))
        roots = r32(math.sqrt(v) for v in sums)
        dist = r32(v / 1000.0 for v in roots)
        for i in range(nx):
            table = sorted(dist[i * h:(i + 1) * h])
            r = f32(f32(at(table, n - 2) + at(table, n - 1)) / 2.0)
            area = f32(f32(r * r) * PI_OF_THE_MAP)
            dens = math.inf if area == 0.0 else f32((n - 1) / area)
            rows.append(fw(table[0], 12, 5) + fw(dens, 12, 5))
    return rows


MAP_HEADER = [
    " Distance to the nearest drillhole and drillhole density",
    "  2",
    "  Distance to the nearest",
    "  Density",
]


def banner(title, finish):
    return ["", " %s Version: 1.000%s" % (title, " Finished" if finish else ""), ""]


def parameters(par_text):
    lines = par_text.split("\n")
    start = next(i for i, l in enumerate(lines) if l[:4] == "STAR")
    p = lines[start + 1: start + 7]

    def name(line):
        line = line[:512].lstrip(" ")
        return line.split(" ")[0]

    t2, t3, t4, t5 = (l.split() for l in p[1:5])
    return {
        "data": name(p[0]),
        "xcol": int(t2[0]), "ycol": int(t2[1]),
        "n": int(t3[0]),
        "nx": int(t4[0]), "xmn": f32(float(t4[1])), "xsiz": f32(float(t4[2])),
        "ny": int(t5[0]), "ymn": f32(float(t5[1])), "ysiz": f32(float(t5[2])),
        "out": name(p[5]),
    }


def run_console(p, data_lines, prompt=False):
    """The console lines, the map lines (None when no map is written) and the exit status."""
    out = banner("DUSKELO", False)
    if prompt:
        out.append(" Which parameter file do you want to use?")
    out.append("  DH data file = " + p["data"][:40].ljust(40))
    out.append("  columns for X and Y =  %d %d" % (p["xcol"], p["ycol"]))
    out.append("  number of drillholes =  %d" % p["n"])
    if p["n"] < 2 or p["n"] > 1000:
        out.append(" ERROR: number of drillholes %d is outside 2..1000" % p["n"])
        return out, None, 1
    out.append("  nx,xmn,xsiz %d %s %s" % (p["nx"], shortest_f32(p["xmn"]), shortest_f32(p["xsiz"])))
    out.append("  ny,ymn,ysiz %d %s %s" % (p["ny"], shortest_f32(p["ymn"]), shortest_f32(p["ysiz"])))
    out.append("  output file = " + p["out"][:40].ljust(40))
    if data_lines is None:
        out.append(" ERROR data file does not exist")
        out.append("Stop - Program terminated.")
        return out, list(MAP_HEADER), 1
    holes = read_holes(data_lines, p["xcol"], p["ycol"])
    rows = density_map(holes, p["n"], p["nx"], p["xmn"], p["xsiz"], p["ny"], p["ymn"], p["ysiz"])
    for iy in range(1, p["ny"] + 1):
        out.append("  Currently on row  %d" % iy)
    out += banner("FENNID", True)
    out.append("Stop - Program terminated.")
    return out, MAP_HEADER + rows, 0


def main(case):
    prompt = not os.path.exists(os.path.join(case, "args"))
    with open(os.path.join(case, "stdin" if prompt else "args")) as f:
        par_name = f.read().split("\n")[0]
    with open(os.path.join(case, "in", par_name)) as f:
        p = parameters(f.read())
    data_path = os.path.join(case, "in", p["data"])
    data_lines = None
    if os.path.exists(data_path):
        with open(data_path) as f:
            data_lines = f.read().split("\n")
    console, rows, status = run_console(p, data_lines, prompt)
    with open(os.path.join(case, "stdout"), "w") as f:
        f.write("\n".join(console) + "\n")
    if status:
        with open(os.path.join(case, "status"), "w") as f:
            f.write("%d\n" % status)
    if rows is not None:
        os.makedirs(os.path.join(case, "out"), exist_ok=True)
        with open(os.path.join(case, "out", p["out"]), "w") as f:
            f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
