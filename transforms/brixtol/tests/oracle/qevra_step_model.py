#!/usr/bin/env python3
"""Independent model of the qevra step of the pipeline case brixtol -> qevra, used to write the
expected files of that step; the tests never run it. Python 3 standard library only (the power
of e goes through the C library's powf by ctypes).

Every value is single precision and every operation is rounded to single precision as it is
made (a double-precision result of one +, -, *, / or square root of single-precision operands,
rounded to single precision, is the single-precision result). Sums are rounded after every
addition, in the order of the indexes; products are taken left to right; r^p is an integer
power by repeated squaring.

Usage: qevra_step_model.py <case-folder> <step-folder>
The step folder holds `stdin` with the dialogue answers, one plain value a line (table, block
variance, acceptable error, np, check file, debugging file, output file); the table is read
from <case-folder>/out/ (written there by the brixtol step's model). The script writes
<step-folder>/stdout and the three files under <case-folder>/out/.
"""
import ctypes
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brixtol_model import f32, read_f32, shortest_f32  # noqa: E402

libm = ctypes.CDLL("libm.so.6")
libm.powf.restype = ctypes.c_float
libm.powf.argtypes = [ctypes.c_float, ctypes.c_float]


def powf(a, b):
    return f32(libm.powf(a, b))


def sqrtf(x):
    return f32(x ** 0.5)


def ipow(x, n):
    result = x if n & 1 else 1.0
    n >>= 1
    while n:
        x = f32(x * x)
        if n & 1:
            result = f32(result * x)
        n >>= 1
    return result


def free(*items):
    """A free-form record: texts as they stand, a number after another item behind one blank."""
    line = " "
    any_item = False
    for it in items:
        if isinstance(it, str):
            line += it
        else:
            if any_item:
                line += " "
            line += str(it) if isinstance(it, int) else shortest_f32(it)
        any_item = True
    return line


def main(case, step):
    with open(os.path.join(step, "stdin")) as f:
        ans = f.read().split("\n")
    table, wanted, tol, np_, checkfl, dbgfl, outfl = ans[:7]
    wanted, tol, np_ = read_f32(wanted), read_f32(tol), int(np_)
    z, y = [], []
    with open(os.path.join(case, "out", table)) as f:
        for line in f:
            a, b = line.split()
            z.append(read_f32(a))
            y.append(read_f32(b))
    n = len(z)

    # Hermite values H[p][j].
    H = [[1.0] * n, [f32(-v) for v in y]]
    for p in range(1, np_):
        rn = sqrtf(float(p + 1))
        ratio = f32(sqrtf(float(p)) / rn)
        H.append([f32(f32(f32(-H[p][j] * y[j]) / rn) - f32(ratio * H[p - 1][j])) for j in range(n)])
    H = H[:np_ + 1]

    e = f32(2.7182817)
    scale = f32(1.0 / sqrtf(f32(6.2831855)))
    g = [f32(powf(e, f32(-f32(v * v) / 2.0)) * scale) for v in y]

    fi = [0.0] * (np_ + 1)
    cnt = float(n)
    for j in range(n):
        fi[0] = f32(fi[0] + f32(z[j] / cnt))
    for p in range(1, np_ + 1):
        inv = f32(1.0 / sqrtf(float(p)))
        for j in range(1, n):
            term = f32(f32(f32(f32(z[j - 1] - z[j]) * H[p - 1][j]) * inv) * g[j])
            fi[p] = f32(fi[p] + term)

    zpt = [0.0] * n
    for j in range(n):
        for p in range(np_ + 1):
            zpt[j] = f32(zpt[j] + f32(H[p][j] * fi[p]))

    total = 0.0
    for p in range(np_ + 1):
        total = f32(total + f32(fi[p] * fi[p]))
    pvar = f32(total - f32(fi[0] * fi[0]))

    def V(r):
        v = 0.0
        for p in range(1, np_ + 1):
            v = f32(v + f32(ipow(r, 2 * p) * f32(fi[p] * fi[p])))
        return v

    rmin, rmax, nit = 0.0, 1.0, 0
    while True:
        nit += 1
        d = f32(rmax - rmin)
        rmid = f32(f32(rmax + rmin) / 2.0)
        r1 = f32(rmin + f32(d / 4.0))
        r2 = f32(rmax - f32(d / 4.0))
        e1 = abs(f32(V(r1) - wanted))
        e2 = abs(f32(V(r2) - wanted))
        emid = abs(f32(V(rmid) - wanted))
        if emid < tol:
            r = rmid
            break
        if emid > e1:
            rmax = rmid
        elif emid > e2:
            rmin = rmid
        else:
            rmin, rmax = r1, r2
        if nit > 100:
            raise SystemExit("search does not converge: choose another block variance")

    zv = [0.0] * n
    for j in range(n):
        for p in range(np_ + 1):
            zv[j] = f32(zv[j] + f32(f32(ipow(r, p) * H[p][j]) * fi[p]))

    out = os.path.join(case, "out")
    with open(os.path.join(out, checkfl), "w") as f:
        for t in ["QEVRA Output File to check anamorphosis at point support", "2",
                  "Approximated Value", "Original Value"]:
            f.write(free(t) + "\n")
        for j in range(n):
            f.write(free(zpt[j], z[j]) + "\n")
    with open(os.path.join(out, dbgfl), "w") as f:
        lines = [free("Debugging file for QEVRA"), "", free(" Hermite coefficients:")]
        lines += [free("fi(", p, ")= ", fi[p]) for p in range(np_ + 1)]
        lines += ["", free("Point Variance (using Hermite polynomials)= ", pvar), "",
                  free(" Change of Support Coefficient: r = ", r), "",
                  free(" Number of Iterations: nit = ", nit), ""]
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(out, outfl), "w") as f:
        for t in ["QEVRA Output File", "2", "Z values at block support", "Y values (gaussian)"]:
            f.write(free(t) + "\n")
        for j in range(n):
            f.write(free(zv[j], y[j]) + "\n")

    prompts = ["File with transformation table (e.g. brundo.trn): ",
               "Variance at block support (calculated with gammabar):",
               "Acceptable error for the block variance calculated using Hermite polynomials (e.g. e=0.0001): ",
               "Number of Hermite polynomials to use (e.g. np=100): ",
               "Output File to check the anamorphosis at point support (e.g. point.out): ",
               "Debug File with Hermite Coefficients, fi(p) (e.g. qevra.dbg): ",
               "QEVRA Output file with Z values at block support (e.g. qevra.out): "]
    console = [free("QEVRA - Version 1.0 - May 2000"), free("Discrete Gaussian Model for Change of Support"), ""]
    for pr in prompts:
        console += [free(pr), ""]
    console.append(free("QEVRA - Program terminated"))
    with open(os.path.join(step, "stdout"), "w") as f:
        f.write("\n".join(console) + "\n")
    print("point variance", shortest_f32(pvar), "r", shortest_f32(r), "nit", nit)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
