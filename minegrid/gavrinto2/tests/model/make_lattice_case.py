#!/usr/bin/env python3
"""Writes the inputs of the end-to-end case lattice_ties: a 6 x 5 x 4 grid and 400 data on a
lattice of quarter spacings that reaches half a cell beyond the grid, so that many data of one
node lie at equal distances from its centre and some fall outside. The expected console comes
from gavrinto2_model.py.

Usage: make_lattice_case.py <folder>"""
import os
import random
import sys

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
rnd = random.Random(20240614)
nx, xmn, xsiz = 6, 10.0, 4.0
ny, ymn, ysiz = 5, -20.0, 2.5
nz, zmn, zsiz = 4, 0.5, 1.0

with open(os.path.join(folder, "lattice.par"), "w") as f:
    f.write("Lattice of ties\nSTART OF PARAMETERS:\n")
    f.write("%-31s- input data file \n" % "holes.dat")
    f.write("%-31s- X, Y, Z, var columns\n" % "1  2  3  4")
    f.write("%-31s- input weight file and column\n" % "tonnes.dat 2")
    f.write("%-31s- input rock type file and column\n" % "tonnes.dat 3")
    f.write("%-30s-nx,xmn,xsiz\n" % ("%d %g %g" % (nx, xmn, xsiz)))
    f.write("%-30s-ny,ymn,ysiz\n" % ("%d %g %g" % (ny, ymn, ysiz)))
    f.write("%-30s-nz,zmn,zsiz\n" % ("%d %g %g" % (nz, zmn, zsiz)))

with open(os.path.join(folder, "tonnes.dat"), "w") as f:
    f.write("Tonnes and rock types\n3\nnode\ntonnes\nrock\n")
    for node in range(1, nx * ny * nz + 1):
        w = rnd.choice([0.0, -1.5]) if rnd.random() < 0.15 else round(rnd.uniform(0.5, 40.0), 2)
        f.write("%d %.2f %.1f\n" % (node, w, rnd.uniform(0.0, 7.9)))


def lattice(mn, siz, n):
    # quarter spacings from half a cell below the first node to half a cell above the last
    return [mn - siz * 0.75 + k * siz / 4 for k in range(4 * n + 3)]


xs, ys, zs = lattice(xmn, xsiz, nx), lattice(ymn, ysiz, ny), lattice(zmn, zsiz, nz)
with open(os.path.join(folder, "holes.dat"), "w") as f:
    f.write("Drill-hole samples\n4\nEast\nNorth\nElev\nGrade class\n")
    for _ in range(400):
        f.write("%g %g %g %.2f\n" % (rnd.choice(xs), rnd.choice(ys), rnd.choice(zs), rnd.uniform(-1.0, 8.0)))
