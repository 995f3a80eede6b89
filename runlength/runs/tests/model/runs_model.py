#!/usr/bin/env python3
"""Independent model of a runs run (versions 4.000 and 5.000), written from the documented
behaviour with the Python 3 standard library only; it shares no code with the program.

Where the program keeps its cumulative run counts up to date with closed-form corrections, the
model recounts the whole string after every switch, and scores every candidate switch by
flipping the node and recounting. The run numbers, positions and run lengths (shown by the
debugging dumps) follow the documented update cases literally and are checked against the
string after every switch.

Usage: runs_model.py <case-folder>
The case folder holds in/runs.par (plain values, one parameter a line after the START line) and
the histogram file under in/. The script writes <case>/stdout and the files under <case>/out/.
The version (4 or 5) is read from <case>/version (default 4).
"""
import math
import os
import struct
import sys


# ----------------------------------------------------------------------------------------------
# Numbers

def f32(x):
    """Nearest single-precision value, as a Python float."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


def nint(x):
    """Nearest integer, a half going away from zero."""
    return int(x + 0.5) if x >= 0 else -int(-x + 0.5)


class Acorn:
    """Additive congruential generator of order 12, modulus 2^30."""

    def __init__(self, seed):
        self.s = [seed] + [0] * 12

    def draw(self):
        s = self.s
        for i in range(12):
            s[i + 1] += s[i]
            if s[i + 1] >= 1 << 30:
                s[i + 1] -= 1 << 30
        return s[12] / float(1 << 30)


# ----------------------------------------------------------------------------------------------
# Text of numbers

def _digits_exponent(text):
    """'1.25e-07' / '0.001' -> ('125', decimal exponent of the first digit)."""
    mant, _, exp = text.lower().partition('e')
    e = int(exp) if exp else 0
    if '.' in mant:
        ip, fp = mant.split('.')
    else:
        ip, fp = mant, ''
    digits = (ip + fp).lstrip('0')
    lead = len(ip.lstrip('0'))
    if lead == 0:
        # 0.000ddd: the first digit sits after the zeros of the fraction
        zeros = len(fp) - len(fp.lstrip('0'))
        point = -zeros
    else:
        point = lead
    digits = digits.rstrip('0') or '0'
    return digits, point - 1 + e


def _shortest_form(digits, exp10):
    """Fixed or scientific, whichever is shorter (fixed on a tie), like the C++ to_chars."""
    if digits == '0':
        return '0'
    # scientific
    sci = digits[0] + ('.' + digits[1:] if len(digits) > 1 else '') + 'e' + \
        ('-' if exp10 < 0 else '+') + '%02d' % abs(exp10)
    # fixed
    if exp10 < 0:
        fixed = '0.' + '0' * (-exp10 - 1) + digits
    elif exp10 + 1 >= len(digits):
        fixed = digits + '0' * (exp10 + 1 - len(digits))
    else:
        fixed = digits[:exp10 + 1] + '.' + digits[exp10 + 1:]
    return fixed if len(fixed) <= len(sci) else sci


def real_double(x):
    assert math.isfinite(x) and abs(x) < 2.0 ** 53
    sign = '-' if math.copysign(1.0, x) < 0 else ''
    digits, e = _digits_exponent(repr(abs(x)))
    t = sign + _shortest_form(digits, e)
    return t if ('.' in t or 'e' in t) else t + '.0'


def real_single(x):
    x = f32(x)
    assert math.isfinite(x)
    sign = '-' if math.copysign(1.0, x) < 0 else ''
    a = abs(x)
    best = None
    if a == 0.0:
        best = ('0', 0)
    else:
        for p in range(1, 10):
            found = []
            base = '%.*e' % (p - 1, a)
            d, e = _digits_exponent(base)
            # the correctly rounded p-digit decimal and its two neighbours
            m = int(base.replace('.', '').split('e')[0])
            for mm in (m - 1, m, m + 1):
                if mm <= 0:
                    continue
                cand = float('%de%d' % (mm, e - (p - 1)))
                if f32(cand) == a:
                    found.append((abs(cand - a), mm))
            if found:
                found.sort()
                mm = found[0][1]
                ds, ee = _digits_exponent('%de%d' % (mm, e - (p - 1)))
                best = (ds, ee)
                break
    t = sign + _shortest_form(*best)
    return t if ('.' in t or 'e' in t) else t + '.0'


def free(*items):
    """One free-form record: a leading blank, texts as they stand, numbers after another item
    behind one blank. Items are ('t', text), ('i', int), ('s', float32) or ('d', double)."""
    out = ' '
    any_item = False
    for kind, v in items:
        if kind == 't':
            out += v
        else:
            if any_item:
                out += ' '
            if kind == 'i':
                out += str(v)
            elif kind == 's':
                out += real_single(v)
            else:
                out += real_double(v)
        any_item = True
    return out if any_item else ''


def iw(v, w):
    t = str(v)
    return '*' * w if len(t) > w else t.rjust(w)


def fw(v, w, d):
    t = '%.*f' % (d, v)
    if t.startswith('0.') and len(t) > w:
        t = t[1:]
    return '*' * w if len(t) > w else t.rjust(w)


def block(label, values, per_line, fmt):
    """A label line, then one formatted write of the values, per_line to a line."""
    lines = [free(('t', label))]
    if not values:
        lines.append('')
    for k in range(0, len(values), per_line):
        lines.append(''.join(fmt(v) for v in values[k:k + per_line]))
    return lines


def int_block(label, values):
    return block(label, values, 20, lambda v: iw(v, 4))


# ----------------------------------------------------------------------------------------------
# Counting rule

def runs_straight(cls, z):
    """Lengths of the maximal runs of class cls in z[1..n]."""
    out, m = [], 0
    for v in z[1:]:
        if v == cls:
            m += 1
        else:
            if m:
                out.append(m)
            m = 0
    if m:
        out.append(m)
    return out


def runs_circle(cls, z):
    n = len(z) - 1
    if all(v == cls for v in z[1:]):
        raise AssertionError('a class holds the whole circle')
    # start right after a node of the other class
    start = next(i for i in range(1, n + 1) if z[i] != cls)
    seq = [z[1 + (start + k) % n] for k in range(n)]
    return runs_straight(cls, [None] + seq)


def cumulative(lengths, n):
    cur = [0] * (n + 1)
    for m in lengths:
        for l in range(1, m + 1):
            cur[l] += m - l + 1
    return cur


# ----------------------------------------------------------------------------------------------
# The simulation

class Model:
    def __init__(self, version, par, hist_text):
        self.version = version
        self.p = par
        self.console = []
        self.dbg = []
        self.debug_out = []
        self.output = []
        self.expruns = []
        self.hist_text = hist_text
        self.first_nodes = []  # (draw, first class-B node) of each realization of version 5
        self.finals = []       # the final string of each realization

    # -- lines
    def both(self, line):
        self.console.append(line)
        self.dbg.append(line)

    def penalty(self, d):
        d = f32(float(d))
        base = (d if d >= 0 else -d) / f32(self.p['aa'])
        return f32(0.95) * math.exp(-math.pow(base, f32(self.p['ww']))) + f32(0.05)

    def counts(self, z):
        n = self.n
        if self.version == 4:
            ra, rb = runs_straight(0, z), runs_straight(1, z)
        else:
            ra, rb = runs_circle(0, z), runs_circle(1, z)
        return cumulative(ra, n), cumulative(rb, n)

    # -- preparation
    def read_histogram(self):
        lines = self.hist_text.split('\n')
        nvari = int(lines[1].split()[0])
        rows = []
        for line in lines[nvari + 2:]:
            if line.strip():
                vals = [f32(float(t)) for t in line.replace(',', ' ').split()]
                assert len(vals) >= nvari
                rows.append(vals[:nvari])
        n = self.n
        self.maxl = len(rows)
        self.reqa = [0] * (n + 1)
        self.reqb = [0] * (n + 1)
        for r in rows:
            length = int(r[self.p['icoll'] - 1])
            self.reqa[length] = nint(r[self.p['icolwa'] - 1] * n)
            self.reqb[length] = nint(r[self.p['icolwb'] - 1] * n)

    def run(self):
        p = self.p
        self.n = n = p['nnodes']
        self.top = 2 * 0
        self.rng = Acorn(p['seed'])
        for _ in range(50000):
            self.rng.draw()
        self.both(free(('t', ' Allocating memory...')))
        self.both(free(('t', ' Reading required histogram...')))
        self.read_histogram()
        self.top = 2 * self.maxl
        self.debug_out += [' Debugging file', ' 2', ' indicator', '  Penalty']
        self.output += [' RUNS Output File', ' 1', ' value']
        self.expruns += [' Experimental Histograms of Runs', ' 3', '  Length', '  Runs Above',
                         '  Runs Below']
        for l in range(1, self.top + 1):
            self.expruns.append(iw(l, 5) + iw(self.reqa[l], 5) + iw(self.reqb[l], 5))
        self.rows = n if version_rows(self.version) == 1 else 8 * n
        for real in range(1, p['nreal'] + 1):
            self.realization(real)

    # -- one realization
    def realization(self, number):
        p, n = self.p, self.n
        self.both(free(('t', ' Working on realization number '), ('i', number)))
        self.both(free(('t', ' Initializing arrays...')))
        self.runs_a = {}
        self.runs_b = {}
        if self.version == 4:
            self.z = [None] + [0] * n
            self.pos = [None] + list(range(1, n + 1))
            self.ind = [None] + [1] * n
            self.runs_a[1] = n
            self.nruna, self.nrunb = 1, 0
        else:
            u = self.rng.draw()
            kb = int(n * u + 0.5)
            if kb == 0:
                kb = n
            self.first_nodes.append((u, kb))
            self.z = [None] + [0] * n
            self.z[kb] = 1
            self.ind = [None] + [1] * n
            self.ind[kb] = -1
            self.pos = [None] + [0] * n
            self.pos[kb] = 1
            # the class-A run starts after kb and goes round to the node before kb
            k = kb
            for step in range(1, n):
                k = k % n + 1
                self.pos[k] = step
            self.runs_a[1] = n - 1
            self.runs_b[1] = 1
            self.nruna, self.nrunb = 1, -1
        self.cura, self.curb = self.counts(self.z)
        self.check()
        if p['idbg'] >= 1:
            self.dbg += int_block(' Current  histogram above', self.cura[1:])
            self.dbg += int_block(' Required histogram above', self.reqa[1:])
            self.dbg += int_block(' Current  histogram below', self.curb[1:])
            self.dbg += int_block(' Required histogram below', self.reqb[1:])
            if self.version == 5:
                self.dbg += int_block(' Position', self.pos[1:])
        if p['idbg'] >= 3:
            self.dbg.append(free(('t', 'maxl='), ('i', self.maxl)))
        self.prob = [None] + [0.0] * n
        thr = f32(p['thr'])
        if self.version == 4:
            counts = [nint(((1 - thr) + thr / 2) * n), nint(thr * 3 / 4 * n), nint(thr * 3 / 8 * n),
                      nint(thr * 3 / 16 * n), nint(thr / 16 * n)]
            for phase in range(1, 6):
                self.both(free(('t', ' Alternating'), ('i', phase)))
                if phase > 1:
                    self.swap()
                made = 0
                while True:
                    self.switch(phase)
                    made += 1
                    if made >= counts[phase - 1]:
                        break
        else:
            pmin = f32(min(thr, f32(1 - thr)))
            for phase in range(1, 10):
                self.both(free(('t', ' Alternating'), ('i', phase)))
                if phase == 1:
                    ntreq = nint((4 * pmin / 5 + (1 - thr)) * n)
                else:
                    self.swap()
                    ntreq = nint((10 - phase) * pmin / 5 * n)
                self.console.append(free(('t', 'ntreq'), ('i', ntreq)))
                iswitch = 1
                while True:
                    self.switch(phase)
                    iswitch += 1
                    if ntreq <= iswitch:
                        break
        top = self.top
        for target in (self.dbg, self.console):
            target += int_block(' Current histogram above', self.cura[1:top + 1])
            target += int_block(' Current histogram below', self.curb[1:top + 1])
            target += int_block(' Required histogram above', self.reqa[1:top + 1])
            target += int_block(' Required histogram below', self.reqb[1:top + 1])
        for l in range(1, top + 1):
            self.expruns.append(iw(l, 5) + iw(self.cura[l], 5) + iw(self.curb[l], 5))
        for i in range(1, n + 1):
            self.output.append(free(('i', self.z[i])))
        self.finals.append(list(self.z[1:]))

    def swap(self):
        n = self.n
        for i in range(1, n + 1):
            self.z[i] = 1 - self.z[i]
            self.ind[i] = -self.ind[i]
        self.reqa, self.reqb = self.reqb, self.reqa
        self.cura, self.curb = self.curb, self.cura
        self.runs_a, self.runs_b = self.runs_b, self.runs_a
        self.nruna, self.nrunb = -self.nrunb, -self.nruna

    # -- one switch
    def switch(self, phase):
        p, n, top = self.p, self.n, self.top
        # scores by flipping each class-A node and recounting
        for i in range(1, n + 1):
            if self.z[i] != 0:
                continue
            z2 = list(self.z)
            z2[i] = 1
            ca, cb = self.counts(z2)
            prob = 1.0
            for l in range(2, top + 1):
                prob = prob * self.penalty(ca[l] - self.reqa[l])
                prob = prob * self.penalty(self.reqb[l] - cb[l])
            self.prob[i] = prob
        if p['idbg'] >= 2:
            w, d = (8, 5) if self.version == 4 else (12, 8)
            self.dbg += block(' Probabilities', self.prob[1:], 10, lambda v: fw(v, w, d))
        # the first class-A node of largest probability (the first node of largest probability
        # whenever a score is positive), then later class-A nodes of exactly that value
        class_a = [i for i in range(1, n + 1) if self.z[i] == 0]
        j = class_a[0]
        for i in class_a:
            if self.prob[i] > self.prob[j]:
                j = i
        cand = [j] + [i for i in range(j + 1, n + 1) if self.prob[i] == self.prob[j] and self.z[i] == 0]
        if p['idbg'] >= 2:
            self.dbg.append(free(('t', ' Nodes with max prob')))
            self.dbg.append(free(*[('i', c) for c in cand]))
        r = self.rng.draw()
        node = cand[int(len(cand) * r)]
        if p['idbg'] >= 1:
            self.console.append(free(('t', ' Node switched '), ('i', node)))
            self.dbg.append(free(('t', ' Rand, Node switched '), ('s', r), ('i', node)))
        if self.version == 4:
            self.update_straight(node)
        else:
            self.update_circle(node)
        self.z[node] = 1
        self.cura, self.curb = self.counts(self.z)
        self.check()
        thr = f32(p['thr'])
        swapped = phase % 2 == 0
        above, below = (self.curb, self.cura) if swapped else (self.cura, self.curb)
        if below[1] == nint(n * thr):
            self.console += int_block(' Current  histogram above', above[1:top + 1])
            self.console += int_block(' Current  histogram below', below[1:top + 1])
        if p['idbg'] >= 1:
            self.dbg += int_block(' Current  histogram above', self.cura[1:])
            self.dbg += int_block(' Current  histogram below', self.curb[1:])
        if p['idbg'] >= 2:
            self.dbg += int_block(' Run number', self.ind[1:])
            self.dbg += int_block(' Indicators', self.z[1:])
            self.dbg += int_block(' Position', self.pos[1:])
            rows = max(self.rows, self.nruna, -self.nrunb)
            col1 = [self.runs_a.get(k, 0) for k in range(1, rows + 1)]
            col2 = [self.runs_b.get(k, 0) for k in range(1, rows + 1)]
            self.dbg += int_block(' Runs array', col1 + col2)
            self.dbg += [free(('t', ' nruna')), free(('i', self.nruna)),
                         free(('t', ' nrunb')), free(('i', self.nrunb))]
        for i in range(1, n + 1):
            self.debug_out.append(free(('i', self.z[i]), ('d', self.prob[i])))
        self.prob = [None] + [0.0] * n

    # -- the documented run bookkeeping, straight string
    def update_straight(self, node):
        n = self.n
        Z, IND, POS, RA, RB = self.z, self.ind, self.pos, self.runs_a, self.runs_b
        k = IND[node]
        m = RA[k]
        p = POS[node]
        if p != 1 and p != m:
            self.nruna += 1
            self.nrunb -= 1
            for j in range(node + 1, node + m - p + 1):
                POS[j] -= p
                IND[j] = self.nruna
            IND[node] = self.nrunb
            RA[self.nruna] = m - p
            RA[k] = p - 1
            RB[-self.nrunb] = 1
            POS[node] = 1
        elif m == 1 and 1 < node < n:
            bl = RB[-IND[node - 1]]
            br = RB[-IND[node + 1]]
            POS[node] = bl + 1
            for j in range(node + 1, node + br + 1):
                POS[j] += bl + 1
                IND[j] = IND[node - 1]
            RA[k] = 0
            IND[node] = IND[node - 1]
            RB[-IND[node - 1]] = bl + br + 1
        elif m == 1 and node == 1:
            mb = RB[-IND[2]]
            POS[1] = 1
            for j in range(2, mb + 2):
                POS[j] += 1
            RA[k] = 0
            IND[1] = IND[2]
            RB[-IND[1]] = mb + 1
        elif m == 1:
            mb = RB[-IND[n - 1]]
            POS[n] = mb + 1
            RA[k] = 0
            RB[-IND[n - 1]] = mb + 1
            IND[n] = IND[n - 1]
        elif p == 1 and node == 1:
            for j in range(2, m + 1):
                POS[j] -= 1
            self.nrunb -= 1
            IND[1] = self.nrunb
            RB[-self.nrunb] = 1
            RA[k] = m - 1
        elif p == 1:
            mb = RB[-IND[node - 1]]
            POS[node] = mb + 1
            for j in range(node + 1, node + m):
                POS[j] -= 1
            IND[node] = IND[node - 1]
            RB[-IND[node]] = mb + 1
            RA[k] = m - 1
        elif node == n:
            POS[n] = 1
            self.nrunb -= 1
            IND[n] = self.nrunb
            RA[k] = m - 1
            RB[-self.nrunb] = 1
        else:
            mb = RB[-IND[node + 1]]
            POS[node] = 1
            for j in range(node + 1, node + mb + 1):
                POS[j] += 1
            RA[k] = m - 1
            IND[node] = IND[node + 1]
            RB[-IND[node]] = mb + 1

    # -- the documented run bookkeeping on the circle
    def update_circle(self, node):
        n = self.n
        IND, POS, RA, RB = self.ind, self.pos, self.runs_a, self.runs_b

        def after(c):
            """The c nodes after the switched node, going round."""
            return [(node + t - 1) % n + 1 for t in range(1, c + 1)]
        k = IND[node]
        lena = RA[k]
        p = POS[node]
        left = n if node == 1 else node - 1
        right = 1 if node == n else node + 1
        if lena == 1:
            rl, rr = IND[left], IND[right]
            bl, br = RB[-rl], RB[-rr]
            assert rl != rr, 'merge of a run with itself'
            POS[node] = bl + 1
            for j in after(br):
                POS[j] += bl + 1
                IND[j] = rl
            RA[k] = 0
            RB[-rr] = 0
            RB[-rl] = bl + br + 1
            IND[node] = rl
        elif p == lena:
            rr = IND[right]
            br = RB[-rr]
            POS[node] = 1
            RA[k] -= 1
            RB[-rr] = br + 1
            IND[node] = rr
            for j in after(br):
                POS[j] += 1
        elif p == 1:
            rl = IND[left]
            bl = RB[-rl]
            POS[node] = bl + 1
            RA[k] -= 1
            RB[-rl] = bl + 1
            IND[node] = rl
            for j in after(lena - 1):
                POS[j] -= 1
        else:
            self.nrunb -= 1
            self.nruna += 1
            b = lena - p
            for j in after(b):
                POS[j] -= p
                IND[j] = self.nruna
            RA[k] = p - 1
            RA[self.nruna] = b
            RB[-self.nrunb] = 1
            IND[node] = self.nrunb
            POS[node] = 1

    def check(self):
        """The bookkeeping against the string: signs, positions and lengths of every live run."""
        n = self.n
        z = self.z
        for i in range(1, n + 1):
            assert (z[i] == 0) == (self.ind[i] > 0)
        members = {}
        for i in range(1, n + 1):
            members.setdefault(self.ind[i], []).append(i)
        for k, nodes in members.items():
            length = self.runs_a[k] if k > 0 else self.runs_b[-k]
            assert length == len(nodes), (k, length, nodes)
            by_pos = sorted(nodes, key=lambda i: self.pos[i])
            assert [self.pos[i] for i in by_pos] == list(range(1, length + 1))
            for a, b in zip(by_pos, by_pos[1:]):
                nxt = a + 1 if (self.version == 4 or a < n) else 1
                assert b == nxt, (k, by_pos)
        lengths_a = sorted(len(v) for k, v in members.items() if k > 0)
        if self.version == 4:
            assert lengths_a == sorted(runs_straight(0, z))
        else:
            assert lengths_a == sorted(runs_circle(0, z))


def version_rows(version):
    return 1 if version == 4 else 8


# ----------------------------------------------------------------------------------------------
# Parameter file, console and files of a whole run

LABELS = [
    ' cdf threshold                 = ',
    ' Hist. Runs Above Threshold    = ',
    ' Column for Length and Weights = ',
    ' Number of Nodes               = ',
    ' penalty parameters ww,aa      = ',
    ' Number of Realizations        = ',
    ' Random Number Seed            = ',
    ' Output File                   = ',
    ' Debugging File                = ',
    ' Debugging Level               = ',
]


def read_parameters(text):
    lines = text.split('\n')
    start = next(i for i, l in enumerate(lines) if l[:4] == 'STAR')
    v = [l.split() for l in lines[start + 1:start + 11]]
    return {
        'thr': f32(float(v[0][0])), 'hist': v[1][0],
        'icoll': int(v[2][0]), 'icolwa': int(v[2][1]), 'icolwb': int(v[2][2]),
        'nnodes': int(v[3][0]), 'ww': f32(float(v[4][0])), 'aa': f32(float(v[4][1])),
        'nreal': int(v[5][0]), 'seed': int(v[6][0]), 'out': v[7][0], 'dbg': v[8][0],
        'idbg': int(v[9][0]),
    }


def simulate(version, par_text, hist_text):
    p = read_parameters(par_text)
    m = Model(version, p, hist_text)
    console = ['', ' RUNS Version: %5.3f' % version, '']
    console.append(free(('t', LABELS[0]), ('s', p['thr'])))
    console.append(free(('t', LABELS[1]), ('t', p['hist'].ljust(40)[:40])))
    console.append(free(('t', LABELS[2]), ('i', p['icoll']), ('i', p['icolwa']), ('i', p['icolwb'])))
    console.append(free(('t', LABELS[3]), ('i', p['nnodes'])))
    console.append(free(('t', LABELS[4]), ('s', p['ww']), ('s', p['aa'])))
    console.append(free(('t', LABELS[5]), ('i', p['nreal'])))
    console.append(free(('t', LABELS[6]), ('i', p['seed'])))
    console.append(free(('t', LABELS[7]), ('t', p['out'].ljust(40)[:40])))
    console.append(free(('t', LABELS[8]), ('t', p['dbg'].ljust(40)[:40])))
    console.append(free(('t', LABELS[9]), ('i', p['idbg'])))
    m.run()
    console += m.console
    console += ['', ' RUNS Version: %5.3f Finished' % version, '', 'Stop - Program terminated.']
    files = {p['dbg']: m.dbg, 'debug.out': m.debug_out, p['out']: m.output, 'expruns.out': m.expruns}
    return console, files


def main():
    case = sys.argv[1]
    version = 4
    vf = os.path.join(case, 'version')
    if os.path.exists(vf):
        version = int(open(vf).read().split()[0])
    par_text = open(os.path.join(case, 'in', 'runs.par')).read()
    p = read_parameters(par_text)
    hist_text = open(os.path.join(case, 'in', p['hist'])).read()
    console, files = simulate(version, par_text, hist_text)
    with open(os.path.join(case, 'stdout'), 'w') as f:
        f.write('\n'.join(console) + '\n')
    os.makedirs(os.path.join(case, 'out'), exist_ok=True)
    for name, lines in files.items():
        with open(os.path.join(case, 'out', name), 'w') as f:
            f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
