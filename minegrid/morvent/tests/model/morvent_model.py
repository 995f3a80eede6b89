#!/usr/bin/env python3
"""Independent model of a morvent run (Python 3 standard library only).

It follows the documented run literally and shares nothing with the program: the volume map is
read once through, and for every one of the 50 levels the density map is read again from its
start, header included; each block is classified with the three separate volume tests.

Usage:
  morvent_model.py <case-folder> <work-folder>
      reads the parameter file named in <case>/args from <work-folder> (which holds the case's
      inputs, generated ones included) and writes <case>/stdout, <case>/status (when not 0)
      and the output file under <case>/out/.
Imported by the pipeline test for `classify`, `table_lines` and the console texts.
"""
import os
import sys
from array import array

LEVELS = 50
BLOCKS_PER_LEVEL = 460 * 600


def f32(x):
    return array("f", (x,))[0]


def banner(finish):
    return ["", " MORVENT Version: 1.000%s" % (" Finished" if finish else ""), ""]


def new_counts():
    # cells[volume class][category]: classes "> Vol2", "Vol2-Vol1", "< Vol1";
    # categories Inferred, Indicated, Measured
    return {"cells": [[0, 0, 0] for _ in range(3)], "not_classified": 0}


def classify(dh, vol, vol1, vol2, counts, times=1):
    """Counts one block (or `times` equal blocks)."""
    if dh < 0.0 or vol < 0.0:
        counts["not_classified"] += times
        return
    if dh < 5.0:
        cat = 0
    elif dh < 10.0:
        cat = 1
    else:
        cat = 2
    t1, t2 = f32(float(vol1)), f32(float(vol2))
    if vol < t1:
        counts["cells"][2][cat] += times
    if t1 <= vol and vol < t2:
        counts["cells"][1][cat] += times
    if vol >= t2:
        counts["cells"][0][cat] += times


def table_lines(counts):
    def row(label, values):
        # I8, 2X for each count; the record ends with the last count (a trailing 2X writes nothing)
        return label + "  ".join("%8d" % v for v in list(values) + [sum(values)])

    cells = counts["cells"]
    totals = [sum(cells[r][c] for r in range(3)) for c in range(3)]
    rule = " " + "-" * 50
    return [
        "   Volume             DH Density",
        "            Inferred  Indicated  Measured    TOTAL ",
        rule,
        row(" > Vol2  ", cells[0]),
        row("Vol2-Vol1", cells[1]),
        row(" < Vol1  ", cells[2]),
        rule,
        row("  TOTAL  ", totals),
        rule,
        "Not Classified" + "%12d" % counts["not_classified"],
    ]


def parameters(text):
    lines = text.split("\n")
    start = next(i for i, l in enumerate(lines) if l[:4] == "STAR")
    p = [l.split() for l in lines[start + 1: start + 5]]
    return {"dh": p[0][0], "dhcol": int(p[0][1]), "vol": p[1][0], "volcol": int(p[1][1]),
            "vol1": int(p[2][0]), "vol2": int(p[2][1]), "out": p[3][0]}


def echo_lines(p):
    return [
        "  DH density file and column = %-24s %d" % (p["dh"][:24], p["dhcol"]),
        "  drenik file and column = %-24s %d" % (p["vol"][:24], p["volcol"]),
        "  volumes for classification =  %d %d" % (p["vol1"], p["vol2"]),
        "  output file = %-24s" % p["out"][:24],
    ]


class Records:
    """The records of a column data file: nvar values each, over as many lines as needed."""

    def __init__(self, path):
        self.f = open(path)
        self.f.readline()
        self.nvar = int(self.f.readline().split()[0])
        for _ in range(self.nvar):
            self.f.readline()

    def next(self):
        values = []
        while len(values) < self.nvar:
            line = self.f.readline()
            if line == "":
                return None
            values.extend(line.replace(",", " ").split())
        return [f32(float(v)) for v in values[: self.nvar]]

    def close(self):
        self.f.close()


def run(work, p):
    """Console lines, output lines and exit status of a run whose inputs are all readable."""
    console = banner(False) + echo_lines(p)
    output = ["MORVENT Output"]
    counts = new_counts()
    volume = Records(os.path.join(work, p["vol"]))
    for level in range(1, LEVELS + 1):
        console.append("  Currently on level %d" % level)
        density = Records(os.path.join(work, p["dh"]))
        for _ in range(BLOCKS_PER_LEVEL):
            d = density.next()
            if d is None:
                return console + ["ERROR in the data file"], output, 1
            v = volume.next()
            if v is None:
                return console + ["ERROR in the data file"], output, 1
            classify(d[p["dhcol"] - 1], v[p["volcol"] - 1], p["vol1"], p["vol2"], counts)
        density.close()
    volume.close()
    output += table_lines(counts)
    console += banner(True) + ["Stop - Program terminated."]
    return console, output, 0


def main(case, work):
    with open(os.path.join(case, "args")) as f:
        par_name = f.read().split("\n")[0]
    with open(os.path.join(work, par_name)) as f:
        p = parameters(f.read())
    console, output, status = run(work, p)
    with open(os.path.join(case, "stdout"), "w") as f:
        f.write("\n".join(console) + "\n")
    if status:
        with open(os.path.join(case, "status"), "w") as f:
            f.write("%d\n" % status)
    os.makedirs(os.path.join(case, "out"), exist_ok=True)
    with open(os.path.join(case, "out", p["out"]), "w") as f:
        f.write("\n".join(output) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
