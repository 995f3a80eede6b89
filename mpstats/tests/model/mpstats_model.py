#!/usr/bin/env python3
"""Independent model of tavimoranthel and lorikavet runs, written from the programs' documented
behaviour with the Python standard library alone. It wrote the expected files of the end-to-end
cases under mpstats/*/tests/e2e/, and the test mpstats.model_agrees runs it again on every case
and compares its results with the committed files.

The model follows each step literally and slowly: the parameter lines one by one, the data
records one by one, the grid node of a datum axis by axis, the quicksort of the records by node
number step by step as documented (middle pivot, explicit stack, smaller part first), the fill,
the indicator code of every node and threshold, and then, per node, each of the 16 neighbour
templates of tavimoranthel and the growing runs of lorikavet. Single precision is modelled
exactly: a decimal text is rounded to the nearest single-precision value from its exact
rational value, and a quotient num / den is rounded from the exact fraction.

Usage: mpstats_model.py <program> <case-folder> [<result-folder>]
The case folder holds `args` (the parameter file's name, optional), `stdin` (optional) and in/
(the parameter file and the data). The script writes `stdout`, `status` (when not 0), `stderr`
(for a run-time failure) and out/ (every file the run creates) into the result folder, by default
the case folder itself.
"""
import os
import re
import struct
import sys
from fractions import Fraction

# ---------------------------------------------------------------------------------------------
# Single precision.

FLT_MAX = Fraction(struct.unpack("<f", struct.pack("<I", 0x7F7FFFFF))[0])


def bits_to_f32(b):
    return struct.unpack("<f", struct.pack("<I", b))[0]


def f32_to_bits(v):
    return struct.unpack("<I", struct.pack("<f", v))[0]


def nearest_f32(q):
    """The single-precision value nearest to the rational q (ties to an even last bit)."""
    q = Fraction(q)
    if q == 0:
        return 0.0
    sign = -1.0 if q < 0 else 1.0
    a = abs(q)
    if a > FLT_MAX:
        raise OverflowError
    # A starting point, then walk along the neighbours until the bracket is found.
    try:
        guess = struct.unpack("<f", struct.pack("<f", float(a)))[0]
    except OverflowError:
        guess = float(FLT_MAX)
    b = f32_to_bits(guess)
    while b > 0 and Fraction(bits_to_f32(b)) > a:
        b -= 1
    while b < 0x7F7FFFFF and Fraction(bits_to_f32(b + 1)) <= a:
        b += 1
    lo = b
    lo_v = Fraction(bits_to_f32(lo))
    if lo_v == a or lo == 0x7F7FFFFF:
        return sign * bits_to_f32(lo)
    hi_v = Fraction(bits_to_f32(lo + 1))
    d_lo, d_hi = a - lo_v, hi_v - a
    if d_lo < d_hi or (d_lo == d_hi and lo % 2 == 0):
        return sign * bits_to_f32(lo)
    return sign * bits_to_f32(lo + 1)


REAL = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?$")
INT = re.compile(r"[+-]?\d+$")


def parse_real(text):
    if not REAL.match(text):
        raise ValueError(text)
    return nearest_f32(Fraction(re.sub("[dD]", "e", text)))


def parse_int(text):
    if not INT.match(text):
        raise ValueError(text)
    v = int(text)
    if not -(2 ** 31) <= v < 2 ** 31:
        raise ValueError(text)
    return v


def shortest(v):
    """Shortest decimal text that reads back to the single-precision v: fixed or scientific,
    whichever is shorter (fixed on a tie), '.0' added when neither point nor exponent shows."""
    if v == 0:
        return "-0.0" if str(v).startswith("-") else "0.0"
    sign = "-" if v < 0 else ""
    a = abs(v)
    digits = None
    for p in range(1, 10):
        mant, exp = ("%.*e" % (p - 1, a)).split("e")
        exp = int(exp)
        cand = mant.replace(".", "")
        # the nearest p-digit decimal, and its two neighbours (the gap below a power of two
        # is half the gap above it)
        n = int(cand)
        for m in (n, n - 1, n + 1):
            if m <= 0:
                continue
            q = Fraction(m) * Fraction(10) ** (exp - (p - 1))
            if nearest_f32(q) == a:
                digits = (str(m), exp - (p - 1))
                break
        if digits:
            break
    d, q = digits
    d = d.rstrip("0") or "0"
    q += len(digits[0]) - len(d)
    # fixed
    if q >= 0:
        fixed = str(int(Fraction(a)))  # a whole number shows its exact digits
    elif len(d) > -q:
        fixed = d[: len(d) + q] + "." + d[len(d) + q:]
    else:
        fixed = "0." + "0" * (-q - len(d)) + d
    e = len(d) - 1 + q
    sci = d[0] + ("." + d[1:] if len(d) > 1 else "") + "e" + ("-" if e < 0 else "+") + "%02d" % abs(e)
    text = fixed if len(fixed) <= len(sci) else sci
    if "." not in text and "e" not in text:
        text += ".0"
    return sign + text


def edit_f(v, w, d):
    s = "%.*f" % (d, v)
    if len(s) > w and (s.startswith("0.") or s.startswith("-0.")):
        s = s.replace("0.", ".", 1)
    return "*" * w if len(s) > w else s.rjust(w)


def edit_i(v, w):
    s = "%d" % v
    return "*" * w if len(s) > w else s.rjust(w)


def free(*items):
    """A free-form record: a blank, texts as they stand, a number after another item after one
    blank. Integers are Python ints, reals are ('r', value)."""
    out = " "
    anything = False
    for it in items:
        if isinstance(it, str):
            out += it
        else:
            if anything:
                out += " "
            out += str(it) if isinstance(it, int) else shortest(it[1])
        anything = True
    return out


def R(v):
    return ("r", v)


# ---------------------------------------------------------------------------------------------
# Free-form reads.


class ReadEnd(Exception):
    pass


class ReadBad(Exception):
    pass


class Lines:
    def __init__(self, text):
        self.lines = text.split("\n")
        if self.lines and self.lines[-1] == "":
            self.lines.pop()
        self.pos = 0

    def read(self, kinds):
        """One free-form read of the given kinds ('i', 'r', 't')."""
        if not kinds:
            if self.pos >= len(self.lines):
                raise ReadEnd
            self.pos += 1
            return []
        values = []
        while len(values) < len(kinds):
            if self.pos >= len(self.lines):
                raise ReadEnd
            line = self.lines[self.pos]
            self.pos += 1
            for tok in re.split(r"[ \t,]+", line.strip(" \t")):
                if tok == "" or len(values) == len(kinds):
                    continue
                kind = kinds[len(values)]
                try:
                    if kind == "i":
                        values.append(parse_int(tok))
                    elif kind == "r":
                        values.append(parse_real(tok))
                    else:
                        values.append(tok[:40])
                except (ValueError, OverflowError):
                    raise ReadBad
        return values


class Stop(Exception):
    def __init__(self, message, status=1, stderr=None):
        self.message, self.status, self.stderr = message, status, stderr


# ---------------------------------------------------------------------------------------------
# The two programs.

DEFAULTS = {
    "tavimoranthel": ("TAVIMORANTHEL.par", "Parameters for TAVIMORANTHEL", 28, [
        ("BH-data.dat", 29, "- Scattered data file"),
        ("1  2  3  4", 29, "- Columns for x, y, z, value"),
        ("50 0.5 1.0", 29, "- nx,xmn,xsiz"),
        ("50 0.5 1.0", 29, "- ny,ymn,ysiz"),
        ("10 0.5 1.0", 29, "- nz,zmn,zsiz"),
        ("4", 29, "- number of thresholds"),
        ("0.1 0.3 0.6 1.2", 29, "- thresholds values"),
        ("tavimoranthel.out", 29, "- output file")]),
    "lorikavet": ("lorikavet.par", "Parameters for LORIKAVET", 24, [
        ("BH-data.dat", 29, "- Scattered data file"),
        ("1  2  3  4", 29, "- Columns for x, y, z, value"),
        ("50 0.5 1.0", 29, "- nx,xmn,xsiz"),
        ("50 0.5 1.0", 29, "- ny,ymn,ysiz"),
        ("10 0.5 1.0", 29, "- nz,zmn,zsiz"),
        ("20", 31, "- max connectivity calculated"),
        ("5", 31, "- number of thresholds"),
        ("0.1 0.2 0.5 1.0 2.0", 31, "- thresholds"),
        ("drevakx.out", 31, "- output file - x direction"),
        ("drevaky.out", 31, "- output file - y direction")]),
}


def quicksort(a, comp, first, last):
    """The documented quicksort on 1-based lists a (keys) and comp (one companion)."""
    lt, ut = [0] * 70, [0] * 70
    i, j, m = first, last, 1
    step = 2
    while True:
        if step == 2:
            if j - i - 1 < 0:
                step = 7
            elif j - i - 1 == 0:
                step = 6
            else:
                ij = (i + j) // 2
                t, tc = a[ij], comp[ij]
                a[ij], comp[ij] = a[i], comp[i]
                k, l = i, j
                sub = "4.1"
                while True:
                    if sub == "4.1":
                        k += 1
                        sub = "4.4" if k > l else "4.2"
                    elif sub == "4.2":
                        sub = "4.1" if a[k] <= t else "4.3"
                    elif sub == "4.3":
                        if a[l] < t:
                            a[k], a[l] = a[l], a[k]
                            comp[k], comp[l] = comp[l], comp[k]
                            l -= 1
                            sub = "4.1"
                        else:
                            l -= 1
                            if l <= k:
                                l = k - 1
                                sub = "4.4"
                    else:
                        break
                a[i], comp[i] = a[l], comp[l]
                a[l], comp[l] = t, tc
                if 2 * l > i + j:
                    lt[m], ut[m] = i, l - 1
                    i = l + 1
                else:
                    lt[m], ut[m] = l + 1, j
                    j = l - 1
                m += 1
                continue
        if step == 6:
            if a[j] < a[i]:
                a[i], a[j] = a[j], a[i]
                comp[i], comp[j] = comp[j], comp[i]
            step = 7
        if step == 7:
            m -= 1
            if m == 0:
                return
            i, j = lt[m], ut[m]
            step = 2


def cell(n, mn, siz, c):
    pos = (c - mn) / siz + 1.5  # in double precision, from the single-precision values
    if pos < 1:
        return None
    if pos >= n + 1:
        return None
    return int(pos)


def code(v, t):
    if v > t:
        return 0
    if v == -999.0:
        return 2
    return 1


class Run:
    def __init__(self, program, folder, files):
        self.program = program
        self.folder = folder
        self.out = []
        self.files = files  # the files created so far, by name

    def text_of(self, name):
        """The text of an input file, or None when it does not exist."""
        if name in self.files:
            return self.files[name]
        path = os.path.join(self.folder, name)
        return open(path).read() if os.path.exists(path) else None

    def say(self, line):
        self.out.append(line)

    def run(self, args, stdin):
        try:
            self.body(args, stdin)
            return 0, None
        except Stop as s:
            if s.stderr is not None:
                return s.status, s.stderr
            self.say("Stop - Program terminated." if s.message is None else s.message)
            return s.status, None

    def exists(self, name):
        return self.text_of(name) is not None

    def body(self, args, stdin):
        title = self.program.upper()
        self.say("")
        self.say(" %s Version: 1.000" % title)
        self.say("")
        default_name, def_title, stars, def_lines = DEFAULTS[self.program]
        name = args[0][:40] if args else " "
        if name[0] == " ":
            self.say(free("Which parameter file do you want to use?"))
            if not stdin:
                raise Stop(None, 1, "Run-time error: end of file on standard input\n")
            answer = stdin.split("\n")[0][:20]
            name = answer if answer else " "
        if name[0] == " ":
            name = default_name
        name = name.rstrip(" ")
        if not self.exists(name):
            self.say(free("ERROR - the parameter file does not exist,"))
            self.say(free("        check for the file and try again  "))
            self.say("")
            if name.ljust(20)[:20] == default_name.ljust(20):
                text = " " * 15 + def_title + "\n" + " " * 15 + "*" * stars + "\n\nSTART OF PARAMETERS:\n"
                for value, width, desc in def_lines:
                    text += value.ljust(width) + desc + "\n"
                self.files[default_name] = text
                self.say(free("        creating a blank parameter file"))
                self.say("")
            raise Stop(None, 1)
        par = Lines(self.text_of(name))
        while True:
            if par.pos >= len(par.lines):
                raise Stop("ERROR in parameter file!")
            par.pos += 1
            if par.lines[par.pos - 1][:4] == "STAR":
                break

        def p(kinds):
            try:
                return par.read(kinds)
            except (ReadEnd, ReadBad):
                raise Stop("ERROR in parameter file!")

        (datafl,) = p("t")
        self.say(free(" input file = ", datafl.ljust(40)))
        cols = p("rrrr")
        self.say(free(" columns for x, y, z, value = ", *[R(c) for c in cols]))
        for c, axis in zip(cols, ("x", "y", "z", "value")):
            if c < 1.0:
                raise Stop(free("ERROR: column for %s =" % axis, R(c), " is below 1"))
        grid = []
        limit = 10 if self.program == "tavimoranthel" else 2
        for axis in "xyz":
            n, mn, siz = p("irr")
            self.say(free(" n%s,%smn,%ssiz = " % (axis, axis, axis), n, R(mn), R(siz)))
            grid.append((n, mn, siz))
            if axis == "z" and (grid[0][0] > 500 or grid[1][0] > 500 or n > limit):
                raise Stop("Array too large!")
            if n < 1:
                raise Stop(free("ERROR: n%s =" % axis, n, " is below 1"))
            if not siz > 0:
                raise Stop(free("ERROR: %ssiz =" % axis, R(siz), " is not above 0"))

        if self.program == "tavimoranthel":
            self.tavimoranthel(p, datafl, cols, grid, name)
        else:
            self.lorikavet(p, datafl, cols, grid, name)
        self.say("")
        self.say(" %s Version: 1.000 Finished" % title)
        self.say("")
        raise Stop(None, 0)

    def refuse(self, outputs, inputs):
        for a, o in enumerate(outputs):
            for i in inputs:
                if o == i and self.exists(i):
                    raise Stop(" ERROR: output file %s is the input file %s" % (o, i))
            for o2 in outputs[a + 1:]:
                if o == o2:
                    raise Stop(" ERROR: output file %s is also output file %s" % (o, o2))

    def grid_data(self, datafl, cols, grid, report_nd, report_each):
        self.say(free(" Reading data file..."))
        data = Lines(self.text_of(datafl) or "")

        def header(kinds):
            try:
                return data.read(kinds)
            except ReadEnd:
                raise Stop(None, 1, "Run-time error: file %s: unexpected end of file after line %d\n"
                           % (datafl, data.pos))

        header("")
        (nvar,) = header("i")
        for _ in range(nvar):
            header("")
        icol = [int(c) for c in cols]
        for c in icol:
            if c < 1 or c > nvar:
                raise Stop(" ERROR: column %d is outside 1..%d in file %s" % (c, nvar, datafl))
        (nx, xmn, xsiz), (ny, ymn, ysiz), (nz, zmn, zsiz) = grid
        keys, vals = [None], [None]
        while True:
            try:
                rec = data.read("r" * nvar)
            except ReadEnd:
                break
            except ReadBad:
                raise Stop("ERROR in the data file")
            x, y, z, v = (rec[c - 1] for c in icol)
            node = 0
            ix = cell(nx, xmn, xsiz, x)
            if ix is not None:
                iy = cell(ny, ymn, ysiz, y)
                if iy is not None:
                    iz = cell(nz, zmn, zsiz, z)
                    if iz is not None:
                        node = (iz - 1) * nx * ny + (iy - 1) * nx + ix
            keys.append(node)
            vals.append(v)
        nd = len(keys) - 1
        if report_nd:
            self.say(free(" bhmax: ", nd))
        self.say(free(" Sorting data file..."))
        quicksort(keys, vals, 1, nd)
        self.say(free(" Filling up grid..."))
        values = [-999.0] * (nx * ny * nz + 1)
        first = 1
        while first <= nd and keys[first] == 0:
            first += 1
        for i in range(first, nd + 1):
            values[keys[i]] = vals[i]
            if report_each:
                self.say(free(i, first, keys[i], R(vals[i])))
        self.say(free(" Calculating indicators..."))
        for iz in range(1, nz + 1):
            self.say(free(" Currenly on Level", iz))
        return values

    def tavimoranthel(self, p, datafl, cols, grid, parname):
        (n,) = p("i")
        self.say(free(" number of thresholds = ", n))
        if n > 20:
            raise Stop("Error: too many cutoffs")
        if n < 0:
            raise Stop(free("ERROR: number of thresholds =", n, " is below 0"))
        th = p("r" * n)
        self.say(free(" cutoff values  = ", *[R(t) for t in th]))
        (outfl,) = p("t")
        self.say(free(" output file = ", outfl.ljust(40)))
        self.refuse([outfl, "tavimoranthel.dbg"], [datafl, parname])
        out = "Probabilities of MP events from an image\n" + edit_i(n, 3) + "\n"
        for t in th:
            out += "threshold" + edit_f(t, 12, 5) + "\n"
        self.files[outfl] = out
        values = self.grid_data(datafl, cols, grid, False, True)
        (nx, _, _), (ny, _, _), (nz, _, _) = grid

        def node(ix, iy, iz):
            return (iz - 1) * nx * ny + (iy - 1) * nx + ix

        dbg = free("Velquist Debugging File") + "\n" + free(n) + "\n"
        for k in range(1, n + 1):
            dbg += free("threshold", k) + "\n"
        for iz in range(1, nz + 1):
            for iy in range(1, ny + 1):
                for ix in range(1, nx + 1):
                    dbg += "".join(edit_i(code(values[node(ix, iy, iz)], t) + 1, 5) for t in th) + "\n"
        self.files["tavimoranthel.dbg"] = dbg
        self.say(free(" Calculating MP Probabilities..."))
        num = [[0] * n for _ in range(82)]
        den = [[0] * n for _ in range(82)]
        for k, t in enumerate(th):
            self.say(free(" Currently on threshold", k + 1))
            for iz in range(1, nz + 1):
                for iy in range(1, ny + 1):
                    for ix in range(1, nx + 1):
                        own = code(values[node(ix, iy, iz)], t)
                        st = [code(values[node(ix - 1, iy, iz)], t) + 1 if ix > 1 else 3,
                              code(values[node(ix, iy + 1, iz)], t) + 1 if iy < ny else 3,
                              code(values[node(ix + 1, iy, iz)], t) + 1 if ix < nx else 3,
                              code(values[node(ix, iy - 1, iz)], t) + 1 if iy > 1 else 3]
                        for members in range(16):
                            inside = [(members >> j) & 1 for j in range(4)]
                            if any(inside[j] and st[j] == 3 for j in range(4)):
                                continue
                            pc = 1 + sum((st[j] - 1 if inside[j] else 2) * 3 ** j for j in range(4))
                            if own != 2:
                                den[pc][k] += 1
                            if own == 1:
                                num[pc][k] += 1
        for pc in range(1, 82):
            row = ""
            for k in range(n):
                prob = -9999.0 if den[pc][k] == 0 else nearest_f32(Fraction(num[pc][k], den[pc][k]))
                row += edit_f(prob, 18, 9)
            out += row + "\n"
        self.files[outfl] = out

    def lorikavet(self, p, datafl, cols, grid, parname):
        (L,) = p("i")
        self.say(free(" max conn. calculated = ", L))
        (n,) = p("i")
        self.say(free(" number of thresholds = ", n))
        if n < 0:
            raise Stop(free("ERROR: number of thresholds =", n, " is below 0"))
        th = p("r" * n)
        self.say(free(" thresholds = ", *[R(t) for t in th]))
        (xfl,) = p("t")
        self.say(free(" output file - x direction= ", xfl.ljust(40)))
        (yfl,) = p("t")
        self.say(free(" output file - y direction= ", yfl.ljust(40)))
        self.refuse([xfl, yfl], [datafl, parname])
        self.say(free(" Preparing output files"))
        heads = {}
        for fl, axis in ((xfl, "X"), (yfl, "Y")):
            h = "n-point connectivity functions in %s - max conn.:" % axis + edit_i(L, 5) + "\n"
            h += edit_i(n, 5) + "\n"
            for t in th:
                h += "threshold" + edit_f(t, 12, 7) + "\n"
            heads[axis] = h
            self.files[fl] = h
        values = self.grid_data(datafl, cols, grid, True, False)
        (nx, _, _), (ny, _, _), (nz, _, _) = grid

        def node(ix, iy, iz):
            return (iz - 1) * nx * ny + (iy - 1) * nx + ix

        for fl, axis in ((xfl, "X"), (yfl, "Y")):
            self.say(free(" Calculating n-point connectivity function in %s" % axis))
            num = {}
            den = {}
            for k, t in enumerate(th):
                for iz in range(1, nz + 1):
                    outer = range(1, ny + 1) if axis == "X" else range(1, nx + 1)
                    inner = range(1, nx + 1) if axis == "X" else range(1, ny + 1)
                    for a in outer:
                        run_inf = run_one = 0
                        for b in inner:
                            c = code(values[node(b, a, iz) if axis == "X" else node(a, b, iz)], t)
                            if c == 2:
                                run_inf = run_one = 0
                                continue
                            run_inf += 1
                            for m in range(1, min(run_inf, L) + 1):
                                den[m, k] = den.get((m, k), 0) + 1
                            if c == 1:
                                run_one += 1
                                for m in range(1, min(run_one, L) + 1):
                                    num[m, k] = num.get((m, k), 0) + 1
                            else:
                                run_one = 0
            text = heads[axis]
            for m in range(1, L + 1):
                vals = []
                for k in range(n):
                    d = den.get((m, k), 0)
                    vals.append(-999.0 if d == 0 else nearest_f32(Fraction(num.get((m, k), 0), d)))
                if not vals:
                    text += "\n"
                for s in range(0, len(vals), 20):
                    text += "".join(edit_f(v, 12, 5) for v in vals[s:s + 20]) + "\n"
            self.files[fl] = text


def run_step(program, step, folder, files, result):
    """One run of the program with the step's args and stdin; its console into `result`."""
    args = []
    if os.path.exists(os.path.join(step, "args")):
        args = [a for a in open(os.path.join(step, "args")).read().split("\n") if a]
    stdin = ""
    if os.path.exists(os.path.join(step, "stdin")):
        stdin = open(os.path.join(step, "stdin")).read()
    r = Run(program, folder, files)
    status, stderr = r.run(args, stdin)
    os.makedirs(result, exist_ok=True)
    with open(os.path.join(result, "stdout"), "w") as f:
        f.write("".join(line + "\n" for line in r.out))
    for extra in ("status", "stderr"):
        if os.path.exists(os.path.join(result, extra)):
            os.remove(os.path.join(result, extra))
    if status != 0:
        with open(os.path.join(result, "status"), "w") as f:
            f.write("%d\n" % status)
    if stderr is not None:
        with open(os.path.join(result, "stderr"), "w") as f:
            f.write(stderr)


def model_case(program, case, result):
    """Writes what the model gives for the case into the folder `result`."""
    files = {}
    folder = os.path.join(case, "in")
    steps = os.path.join(case, "steps")
    if os.path.isdir(steps):
        for name in sorted(os.listdir(steps)):
            run_step(program, os.path.join(steps, name), folder, files, os.path.join(result, "steps", name))
    else:
        run_step(program, case, folder, files, result)
    outdir = os.path.join(result, "out")
    if os.path.isdir(outdir):
        for name in os.listdir(outdir):
            os.remove(os.path.join(outdir, name))
    if files:
        os.makedirs(outdir, exist_ok=True)
        for name, text in files.items():
            with open(os.path.join(outdir, name), "w") as f:
                f.write(text)
    elif os.path.isdir(outdir):
        os.rmdir(outdir)


def main():
    program, case = sys.argv[1], sys.argv[2]
    model_case(program, case, sys.argv[3] if len(sys.argv) > 3 else case)


if __name__ == "__main__":
    main()
