"""Independent model of the pattern-scaling programs: shared pieces.

Written from the description of the programs alone, with the Python standard library; it
shares no code with the C++ programs. Single precision is modelled by rounding every result
to the nearest IEEE binary32 value (struct), which for one add, multiply, divide or square
root gives exactly the single-precision operation.
"""
import struct
from decimal import Decimal


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


# ---------------------------------------------------------------- free-form number texts

def _digits_of(text):
    """Significant digits and decimal exponent of a decimal text: value = d.ddd x 10^exp."""
    _, digits, exponent = Decimal(text).normalize().as_tuple()
    ds = ''.join(map(str, digits))
    return ds, len(ds) - 1 + exponent


def _layout(negative, ds, e):
    """The shorter of the fixed and the scientific text of the digits (a tie keeps fixed)."""
    sci = ds[0] + ('.' + ds[1:] if len(ds) > 1 else '') + 'e' + ('-' if e < 0 else '+') + '%02d' % abs(e)
    if e >= 0:
        if len(ds) <= e + 1:
            fixed = ds + '0' * (e + 1 - len(ds))
        else:
            fixed = ds[:e + 1] + '.' + ds[e + 1:]
    else:
        fixed = '0.' + '0' * (-e - 1) + ds
    text = fixed if len(fixed) <= len(sci) else sci
    if '.' not in text and 'e' not in text:
        text += '.0'
    return ('-' if negative else '') + text


def real32(x):
    """Shortest text that reads back to the same single-precision value."""
    x = f32(x)
    if x == 0.0:
        return '-0.0' if struct.pack('<f', x)[3] & 0x80 else '0.0'
    negative = x < 0
    a = abs(x)
    for p in range(1, 10):
        base = '%.*e' % (p - 1, a)
        mant, ex = base.split('e')
        ex = int(ex)
        m = int(mant.replace('.', ''))
        found = []
        for cand in (m - 1, m, m + 1):
            if cand <= 0:
                continue
            s = str(cand)
            e = ex + (len(s) - p)
            dec = Decimal(s) * (Decimal(10) ** (e - len(s) + 1))
            if f32(float(dec)) == a:
                found.append((abs(dec - Decimal(a)), s, e))
        if found:
            found.sort()
            _, s, e = found[0]
            s = s.rstrip('0') or '0'
            return _layout(negative, s, e)
    raise ValueError(x)


def real64(x):
    """Shortest text that reads back to the same double-precision value."""
    if x == 0.0:
        return '0.0'
    negative = x < 0
    ds, e = _digits_of(repr(abs(x)))
    return _layout(negative, ds, e)


class Free:
    """One free-form record: a leading blank, texts as they stand, a blank before a number."""

    def __init__(self):
        self.s = ' '
        self.any = False

    def text(self, t):
        self.s += t
        self.any = True
        return self

    def number(self, t):
        """A number's text, one blank after an earlier item."""
        if self.any:
            self.s += ' '
        self.s += t
        self.any = True
        return self

    def int(self, v):
        return self.number(str(v))

    def r32(self, v):
        return self.number(real32(v))

    def r64(self, v):
        return self.number(real64(v))

    def str(self):
        return self.s if self.any else ''


# ---------------------------------------------------------------- edit descriptors

def fmt_i(v, w):
    s = '%*d' % (w, v)
    return '*' * w if len(s) > w else s


def fmt_f(v, w, d):
    s = '%*.*f' % (w, d, v)
    if len(s) > w:
        # the zero before the point goes only when that makes it fit
        if s.startswith('0.') and len(s) == w + 1:
            s = s[1:]
        elif s.startswith('-0.') and len(s) == w + 1:
            s = '-' + s[2:]
        else:
            s = '*' * w
    return s


# ---------------------------------------------------------------- parameter file

def trim_name(line):
    field = line[:512].ljust(512)
    i = field.find('  ')
    if i >= 0:
        field = field[:i + 1]
    i = field.find('-fi')
    if i >= 0:
        field = field[:i]
    i = field.find('\\fi')
    if i >= 0:
        field = field[:i]
    return field.rstrip(' ')


def read_parameter_lines(path):
    with open(path) as f:
        lines = f.read().split('\n')
    k = 0
    while not lines[k][:4] == 'STAR':
        k += 1
    return lines[k + 1:]


def numbers(line, count, kind):
    items = line.replace(',', ' ').split()[:count]
    assert len(items) == count, line
    return [kind(x) for x in items]


def name40(name):
    return (name + ' ' * 40)[:40]


def parse_common(lines, tumbrex):
    """The twelve shared parameter lines, with the echo lines they print."""
    p = {}
    echo = []
    p['image'] = trim_name(lines[0])
    echo.append(Free().text(' input file = ').text(name40(p['image'])).str())
    p['icol'] = numbers(lines[1], 1, int)[0]
    echo.append(Free().text(' column for variable = ').int(p['icol']).str())
    p['nreal'] = numbers(lines[2], 1, int)[0]
    echo.append(Free().text(' realizations for numerical integration= ').int(p['nreal']).str())
    for axis, k in (('x', 3), ('y', 4), ('z', 5)):
        items = lines[k].replace(',', ' ').split()
        n, mn, siz = int(items[0]), f32(float(items[1])), f32(float(items[2]))
        p['n' + axis], p[axis + 'mn'], p[axis + 'siz'] = n, mn, siz
        echo.append(Free().text(' %s grid specification = ' % axis.upper()).int(n).r32(mn).r32(siz).str())
    if tumbrex:
        m = [f32(float(v)) for v in numbers(lines[6], 3, float)]
        r = Free().text(' MPS dimension = ')
        for v in m:
            r.r32(v)
    else:
        m = numbers(lines[6], 3, int)
        r = Free().text(' MPS dimension = ')
        for v in m:
            r.int(v)
    echo.append(r.str())
    p['mx'], p['my'], p['mz'] = [int(v) for v in m]
    p['nmp_real'] = f32(f32(m[0] * m[1]) * m[2]) if tumbrex else None
    p['ncat'] = numbers(lines[7], 1, int)[0]
    echo.append(Free().text(' number of classes = ').int(p['ncat']).str())
    # Line 9 may run over further lines: gather the values.
    k = 8
    items = []
    while len(items) < p['ncat']:
        items += lines[k].replace(',', ' ').split()
        k += 1
    p['codes'] = [int(v) for v in items[:p['ncat']]]
    r = Free().text(' class codes = ')
    for c in p['codes']:
        r.int(c)
    p['echo_codes'] = r.str()
    items = []
    while len(items) < p['ncat']:
        items += lines[k].replace(',', ' ').split()
        k += 1
    p['targets'] = [float(v) for v in items[:p['ncat']]]
    r = Free().text(' target proportions = ')
    for t in p['targets']:
        r.r64(t)
    p['echo_targets'] = r.str()
    p['output'] = trim_name(lines[k])
    p['echo_output'] = Free().text(' output file = ').text(name40(p['output'])).str()
    p['niter'] = numbers(lines[k + 1], 1, int)[0]
    p['echo_niter'] = Free().text(' iterations = ').int(p['niter']).str()
    p['rest'] = lines[k + 2:]
    p['echo_head'] = echo
    return p


# ---------------------------------------------------------------- training image

def read_image(path, p):
    """Title (40 characters), variable count, and the class of every grid node."""
    with open(path) as f:
        lines = f.read().split('\n')
    title = (lines[0] + ' ' * 40)[:40]
    nvar = int(lines[1].replace(',', ' ').split()[0])
    k = 2 + nvar
    codes = p['codes']
    mincode, maxcode = min(codes), max(codes)
    lookup = {}
    for i, code in enumerate(codes, start=1):
        lookup[code] = i  # a code listed twice keeps the later class
    nxyz = p['nx'] * p['ny'] * p['nz']
    classes = []
    for _ in range(nxyz):
        items = []
        while len(items) < nvar:
            items += lines[k].replace(',', ' ').split()
            k += 1
        v = f32(float(items[p['icol'] - 1]))
        t = f32(f32(v - f32(mincode)) + 1.0)
        code = int(t) + mincode - 1   # truncation toward zero
        assert 1 <= t < maxcode - mincode + 2 and code in lookup, v
        classes.append(lookup[code])
    return title, nvar, classes


def pattern_counts(p, classes):
    """Brute force: every template position's class tuple, counted in a dictionary."""
    nx, ny, nz = p['nx'], p['ny'], p['nz']
    mx, my, mz = p['mx'], p['my'], p['mz']
    ncat = p['ncat']
    counts = {}
    n1p = {}
    for iz in range(nz - mz + 1):
        for iy in range(ny - my + 1):
            for ix in range(nx - mx + 1):
                digits = []
                for jz in range(mz):
                    for jy in range(my):
                        for jx in range(mx):
                            digits.append(classes[(ix + jx) + (iy + jy) * nx + (iz + jz) * nx * ny])
                index = 1 + sum((c - 1) * ncat ** n for n, c in enumerate(digits))
                counts[index] = counts.get(index, 0) + 1
                n1p[index] = [digits.count(c) for c in range(1, ncat + 1)]
    npat = (nx - mx + 1) * (ny - my + 1) * (nz - mz + 1)
    return counts, n1p, npat
