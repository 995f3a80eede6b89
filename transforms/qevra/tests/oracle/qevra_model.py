#!/usr/bin/python3
"""Independent model of a qevra run, used once to write the expected files of the end-to-end
cases; the tests never run it.

It follows the computation literally, in numpy.float32 scalars: the full table of Hermite
values H[p, j] for p = 0..np, then the coefficients, the point-support check, the search for r
and the block-support values, each sum rounded after every addition, each product taken left
to right. The power of e goes through the C library's powf (ctypes); r^p is a real raised to an
integer power by repeated squaring. Numbers are written as the shortest text that reads back
to the same float, fixed or scientific whichever is shorter (fixed on a tie; a whole number in
fixed form shows all its exact digits), with ".0" added when neither a point nor an exponent
shows.

Usage: qevra_model.py <case-folder>
The case folder holds in/ with the table and the dialogue answers in stdin, one a line (table
name, block variance, acceptable error, np, check file, debugging file, output file), each a
plain value. The script writes <case>/stdout, <case>/status (when not 0) and the three files
under <case>/out/.
"""
import ctypes
import os
import sys

import numpy as np

f32 = np.float32
libm = ctypes.CDLL("libm.so.6")
libm.powf.restype = ctypes.c_float
libm.powf.argtypes = [ctypes.c_float, ctypes.c_float]

MAX_STEPS = 100


def powf(a, b):
    return f32(libm.powf(ctypes.c_float(a), ctypes.c_float(b)))


def ipow(x, n):
    """x^n: the result collects x^(2^k) for each set bit k of n, lowest bit first."""
    x = f32(x)
    result = x if n % 2 == 1 else f32(1.0)
    n //= 2
    while n > 0:
        x = f32(x * x)
        if n % 2 == 1:
            result = f32(result * x)
        n //= 2
    return result


def text(x):
    x = f32(x)
    if x == 0:
        return "-0.0" if np.signbit(x) else "0.0"
    s = np.format_float_scientific(x, unique=True, trim="-", exp_digits=2)
    mant, exp = s.split("e")
    e = int(exp)
    neg = mant.startswith("-")
    mant = mant.lstrip("-")
    digits = mant.replace(".", "")
    if e >= 0:
        if len(digits) <= e + 1:
            fixed = str(abs(int(x)))  # a whole number is written with its exact digits
        else:
            fixed = digits[: e + 1] + "." + digits[e + 1:]
    else:
        fixed = "0." + "0" * (-e - 1) + digits
    sci = mant + "e" + ("-" if e < 0 else "+") + "%02d" % abs(e)
    t = fixed if len(fixed) <= len(sci) else sci
    if "." not in t and "e" not in t:
        t += ".0"
    return ("-" if neg else "") + t


def model(table_lines, wanted, tol, npol):
    z, y = [], []
    for line in table_lines:
        parts = line.split()
        if len(parts) < 2:
            continue
        z.append(f32(parts[0]))
        y.append(f32(parts[1]))
    n = len(z)

    # Hermite values, the full table.
    H = [[f32(0.0)] * n for _ in range(max(npol, 1) + 1)]
    for j in range(n):
        H[0][j] = f32(1.0)
        H[1][j] = f32(-y[j])
    for p in range(1, npol):
        sp1 = np.sqrt(f32(p + 1))
        ratio = f32(np.sqrt(f32(p)) / sp1)
        for j in range(n):
            a = f32(f32(f32(-H[p][j]) * y[j]) / sp1)
            b = f32(ratio * H[p - 1][j])
            H[p + 1][j] = f32(a - b)

    # Density.
    scale = f32(f32(1.0) / np.sqrt(f32(6.2831855)))
    g = [f32(powf(f32(2.7182817), f32(f32(-f32(y[j] * y[j])) / f32(2.0))) * scale) for j in range(n)]

    # Coefficients.
    fi = [f32(0.0)] * (npol + 1)
    for j in range(n):
        fi[0] = f32(fi[0] + f32(z[j] / f32(n)))
    for p in range(1, npol + 1):
        inv = f32(f32(1.0) / np.sqrt(f32(p)))
        for j in range(1, n):
            term = f32(f32(f32(f32(z[j - 1] - z[j]) * H[p - 1][j]) * inv) * g[j])
            fi[p] = f32(fi[p] + term)

    # Point-support check.
    zpt = []
    for j in range(n):
        s = f32(0.0)
        for p in range(npol + 1):
            s = f32(s + f32(H[p][j] * fi[p]))
        zpt.append(s)

    ssum = f32(0.0)
    for p in range(npol + 1):
        ssum = f32(ssum + f32(fi[p] * fi[p]))
    pvar = f32(ssum - f32(fi[0] * fi[0]))

    def V(r):
        v = f32(0.0)
        for p in range(1, npol + 1):
            v = f32(v + f32(ipow(r, 2 * p) * f32(fi[p] * fi[p])))
        return v

    rmin, rmax, nit = f32(0.0), f32(1.0), 0
    converged = False
    while True:
        nit += 1
        d = f32(rmax - rmin)
        rmid = f32(f32(rmax + rmin) / f32(2.0))
        r1 = f32(rmin + f32(d / f32(4.0)))
        r2 = f32(rmax - f32(d / f32(4.0)))
        e1 = abs(f32(V(r1) - wanted))
        e2 = abs(f32(V(r2) - wanted))
        em = abs(f32(V(rmid) - wanted))
        r = rmid
        if em < tol:
            converged = True
            break
        old = (rmin, rmax)
        if em > e1:
            rmax = rmid
        elif em > e2:
            rmin = rmid
        else:
            rmin, rmax = r1, r2
        if nit >= MAX_STEPS or (rmin, rmax) == old:
            break

    zv = []
    for j in range(n):
        s = f32(0.0)
        for p in range(npol + 1):
            s = f32(s + f32(f32(ipow(r, p) * H[p][j]) * fi[p]))
        zv.append(s)
    return dict(n=n, z=z, y=y, fi=fi, zpt=zpt, pvar=pvar, r=r, nit=nit, converged=converged, zv=zv)


PROMPTS = [
    "File with transformation table (e.g. brundo.trn): ",
    "Variance at block support (calculated with gammabar):",
    "Acceptable error for the block variance calculated using Hermite polynomials (e.g. e=0.0001): ",
    "Number of Hermite polynomials to use (e.g. np=100): ",
    "Output File to check the anamorphosis at point support (e.g. point.out): ",
    "Debug File with Hermite Coefficients, fi(p) (e.g. qevra.dbg): ",
    "QEVRA Output file with Z values at block support (e.g. qevra.out): ",
]


def main():
    case = sys.argv[1]
    answers = open(os.path.join(case, "stdin")).read().splitlines()
    table_name, wanted_s, tol_s, np_s, check_name, debug_name, out_name = answers[:7]
    wanted, tol, npol = f32(wanted_s), f32(tol_s), int(np_s)
    with open(os.path.join(case, "in", table_name)) as f:
        res = model(f.read().splitlines(), wanted, tol, npol)

    out = [" QEVRA - Version 1.0 - May 2000", " Discrete Gaussian Model for Change of Support", ""]
    for prompt in PROMPTS:
        out += [" " + prompt, ""]
    status = 0
    if res["converged"]:
        out.append(" QEVRA - Program terminated")
    else:
        status = 1
        out.append(" ERROR: the block variance %s was not reached within the acceptable error %s; "
                   "the search for r stopped after %d steps at r = %s"
                   % (text(wanted), text(tol), res["nit"], text(res["r"])))

    os.makedirs(os.path.join(case, "out"), exist_ok=True)
    check = [" QEVRA Output File to check anamorphosis at point support", " 2", " Approximated Value",
             " Original Value"]
    check += [" %s %s" % (text(a), text(b)) for a, b in zip(res["zpt"], res["z"])]
    debug = [" Debugging file for QEVRA", "", "  Hermite coefficients:"]
    debug += [" fi( %d)=  %s" % (p, text(f)) for p, f in enumerate(res["fi"])]
    debug += ["", " Point Variance (using Hermite polynomials)=  " + text(res["pvar"]), "",
              "  Change of Support Coefficient: r =  " + text(res["r"]), "",
              "  Number of Iterations: nit =  %d" % res["nit"], ""]
    output = [" QEVRA Output File", " 2", " Z values at block support", " Y values (gaussian)"]
    output += [" %s %s" % (text(a), text(b)) for a, b in zip(res["zv"], res["y"])]

    def put(path, lines):
        with open(path, "w") as f:
            f.write("".join(l + "\n" for l in lines))

    put(os.path.join(case, "stdout"), out)
    if status != 0:
        put(os.path.join(case, "status"), [str(status)])
    put(os.path.join(case, "out", check_name), check)
    put(os.path.join(case, "out", debug_name), debug)
    put(os.path.join(case, "out", out_name), output)
    print("n=%d nit=%d r=%s converged=%s pvar=%s" % (res["n"], res["nit"], text(res["r"]), res["converged"],
                                                      text(res["pvar"])))


if __name__ == "__main__":
    main()
