"""Independent model of quorvendale (version 3.000): console and output file of a run that
ends normally. Usage: quorvendale_model.py <case-folder> (writes stdout and out/ there).

Random numbers, normal quantiles, rotations, covariances and the Cholesky factor are all
computed here from their definitions; single precision is modelled by rounding to binary32.
Exponential, Gaussian, power and hole-effect structures take their single-precision
exp, cos and pow from the C library through ctypes."""
import ctypes
import math
import os
import sys

from model_common import Free, f32, fmt_f, fmt_i, parse_common, read_image, \
    read_parameter_lines, pattern_counts

_libm = ctypes.CDLL('libm.so.6')
for _name in ('expf', 'cosf'):
    getattr(_libm, _name).restype = ctypes.c_float
    getattr(_libm, _name).argtypes = [ctypes.c_float]
_libm.powf.restype = ctypes.c_float
_libm.powf.argtypes = [ctypes.c_float, ctypes.c_float]


class Acorn:
    def __init__(self, seed):
        self.s = [seed] + [0] * 12

    def draw(self):
        s = self.s
        for i in range(12):
            s[i + 1] += s[i]
            if s[i + 1] >= 2 ** 30:
                s[i + 1] -= 2 ** 30
        return s[12] / 2 ** 30


A = [-0.3222324252128601, -1.0, -0.3422420918941498, -0.020423121750354767, -4.536422056844458e-05]
B = [0.09934846311807632, 0.5885815620422363, 0.5311034917831421, 0.10353775322437286,
     0.0038560701068490744]
LIMIT = f32(1.0e-10)


def quantile(p):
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
    z = f32(y + num / den)
    return -z if p <= 0.5 else z


def rotation(a1, a2, a3, r1, r2):
    d = f32(math.pi / 180.0)
    alpha = f32(f32(90.0 - a1) * d) if 0.0 <= a1 < 270.0 else f32(f32(450.0 - a1) * d)
    beta = f32(-a2 * d)
    theta = f32(a3 * d)
    sa, ca, sb, cb, st, ct = (math.sin(alpha), math.cos(alpha), math.sin(beta), math.cos(beta),
                              math.sin(theta), math.cos(theta))
    e = f32(1.0e-20)
    f1 = 1.0 / max(r1, e)
    f2 = 1.0 / max(r2, e)
    return [[cb * ca, cb * sa, -sb],
            [f1 * (-ct * sa + st * sb * ca), f1 * (ct * ca + st * sb * sa), f1 * (st * cb)],
            [f2 * (st * sa + ct * sb * ca), f2 * (-st * ca + ct * sb * sa), f2 * (ct * cb)]]


def sqdist(p1, p2, m):
    dx, dy, dz = p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]
    total = 0.0
    for row in m:
        c = row[0] * dx + row[1] * dy + row[2] * dz
        total = total + c * c
    return total


def covariance(p1, p2, v, rot):
    sill = f32(v['c0'])
    for s in v['structures']:
        sill = f32(sill + (999.0 if s['it'] == 4 else s['cc']))
    h2 = sqdist(p1, p2, rot[0])
    if h2 < f32(1.0e-10):
        return sill
    cova = 0.0
    for k, s in enumerate(v['structures']):
        if k > 0:
            h2 = sqdist(p1, p2, rot[min(k, 3)])
        h = f32(math.sqrt(h2))
        c, a = s['cc'], s['a_hmax']
        if s['it'] == 1:
            r = f32(h / a)
            if r < 1.0:
                cova = f32(cova + f32(c * f32(1.0 - f32(r * f32(1.5 - f32(f32(0.5 * r) * r))))))
        elif s['it'] == 2:
            cova = f32(cova + f32(c * _libm.expf(f32(f32(-3.0 * h) / a))))
        elif s['it'] == 3:
            r = f32(h / a)
            cova = f32(cova + f32(c * _libm.expf(f32(-3.0 * f32(r * r)))))
        elif s['it'] == 4:
            cova = f32(cova + f32(sill - f32(c * _libm.powf(h, a))))
        elif s['it'] == 5:
            cova = f32(cova + f32(c * _libm.cosf(f32(f32(f32(math.pi) * h) / a))))
    return cova


def banner(finish):
    return ['', ' QUORVENDALE Version: 3.000' + (' Finished' if finish else ''), '']


def i5_lines(values):
    return [''.join(fmt_i(v, 5) for v in values[k:k + 50]) for k in range(0, len(values), 50)]


def model(folder):
    args = open(os.path.join(folder, 'args')).read().split('\n')[0]
    inp = os.path.join(folder, 'in')
    p = parse_common(read_parameter_lines(os.path.join(inp, args)), tumbrex=False)
    ncat = p['ncat']
    mincode, maxcode = min(p['codes']), max(p['codes'])
    table = [0] * (maxcode - mincode + 1)
    for i, code in enumerate(p['codes'], start=1):
        table[code - mincode] = i
    con = banner(False) + p['echo_head'] + [p['echo_codes']]
    con += [Free().text('codes').str()] + i5_lines(p['codes'])
    con += [Free().text('cod').str()] + i5_lines(table)
    con += [p['echo_targets'], p['echo_output'], p['echo_niter']]
    # Variogram lines.
    rest = p['rest']
    nst, c0 = rest[0].split()[:2]
    v = {'c0': f32(float(c0)), 'structures': []}
    con.append(Free().text(' nst, c0 = ').int(int(nst)).r32(v['c0']).str())
    for m in range(int(nst)):
        a = rest[1 + 2 * m].split()
        b = rest[2 + 2 * m].split()
        s = {'it': int(a[0])}
        s['cc'], s['ang1'], s['ang2'], s['ang3'] = [f32(float(x)) for x in a[1:5]]
        s['a_hmax'], s['a_hmin'], s['a_vert'] = [f32(float(x)) for x in b[:3]]
        v['structures'].append(s)
        con.append(Free().text(' it,cc,ang[1,2,3]; ').int(s['it']).r32(s['cc']).r32(s['ang1'])
                   .r32(s['ang2']).r32(s['ang3']).str())
        con.append(Free().text(' a1 a2 a3: ').r32(s['a_hmax']).r32(s['a_hmin']).r32(s['a_vert']).str())
    con.append(Free().text(' 1 ... open files').str())
    title, nvar, classes = read_image(os.path.join(inp, p['image']), p)
    con.append(Free().text(' 2 ... reading training image').str())
    nxyz = p['nx'] * p['ny'] * p['nz']
    props = [classes.count(c) / nxyz for c in range(1, ncat + 1)]
    con.append(Free().text('Setting up rotation matrices for variogram and search').str())
    rot = [[[0.0] * 3 for _ in range(3)] for _ in range(4)]
    for m, s in enumerate(v['structures']):
        rot[m] = rotation(s['ang1'], s['ang2'], s['ang3'], f32(s['a_hmin'] / s['a_hmax']),
                          f32(s['a_vert'] / s['a_hmax']))
    con += [Free().text(t).str() for t in (' 3 ... calculating indexes', ' 4 ... sorting indexes',
                                           ' 3 ... sorting', ' 5 ... calculating MP frequencies',
                                           ' 6 ... calculating 1P frequencies', 'ccf')]
    counts, n1p, npat = pattern_counts(p, classes)
    uniq = sorted(counts)
    # Template nodes, covariance, Cholesky factor.
    mx, my, mz = p['mx'], p['my'], p['mz']
    nmp = mx * my * mz
    con.append(Free().text(' 71 ... Get locations of points in pattern').str())
    nodes = [(f32(jx * p['xsiz']), f32(jy * p['ysiz']), f32(jz * p['zsiz']))
             for jz in range(mz) for jy in range(my) for jx in range(mx)]
    con.append(Free().text(' 72 ... Get covariance matrix').str())
    C = [[float(covariance(nodes[i], nodes[j], v, rot)) if j >= i else 0.0 for j in range(nmp)]
         for i in range(nmp)]
    for i in range(nmp):
        for j in range(i):
            C[i][j] = C[j][i]
    con.append(Free().text(' 73 ... Choleski decomposition').str())
    Aw = [row[:] for row in C]
    L = [[0.0] * nmp for _ in range(nmp)]
    for i in range(nmp):
        if not Aw[i][i] > 0.0:
            con.append('WARNING: chol - not positive definite')
            continue
        L[i][i] = math.sqrt(Aw[i][i])
        for k in range(i + 1, nmp):
            L[k][i] = Aw[i][k] / L[i][i]
        for j in range(i + 1, nmp):
            for k in range(j, nmp):
                Aw[j][k] = Aw[j][k] - L[j][i] * L[k][i]
    con.append(Free().text(' 74 ... Calculate thresholds to match proportions').str())
    tti, tt = [], []
    s1 = s2 = 0.0
    for k in range(ncat - 1):
        s1 = s1 + props[k]
        s2 = s2 + p['targets'][k]
        tti.append(quantile(s1))
        tt.append(quantile(s2))
    con.append(Free().text('thresholds TI, target').str())
    for k in range(ncat - 1):
        con.append(fmt_f(tti[k], 8, 3) + fmt_f(tt[k], 8, 3))
    # Monte Carlo.
    con.append(Free().text(' 75 ... Simulate MG vectors').str())
    acorn = Acorn(6784585)
    for _ in range(50000):
        acorn.draw()
    cnt_ti = {i: 0 for i in uniq}
    cnt_t = {i: 0 for i in uniq}

    def index_of(y, t):
        idx = 1
        for n, value in enumerate(y):
            cls = ncat
            for k in range(ncat - 1):
                if value < t[k]:
                    cls = k + 1
                    break
            idx += (cls - 1) * ncat ** n
        return idx

    for r in range(1, p['nreal'] + 1):
        if r % 10000 == 0:
            con.append(Free().text('      ... random vector').int(r).str())
        w = [quantile(f32(acorn.draw())) for _ in range(nmp)]
        y = []
        for i in range(nmp):
            s = 0.0
            for j in range(i + 1):
                s = f32(s + L[i][j] * w[j])
            y.append(s)
        i1, i2 = index_of(y, tti), index_of(y, tt)
        if i1 in cnt_ti:
            cnt_ti[i1] += 1
        if i2 in cnt_t:
            cnt_t[i2] += 1
    scaled = {}
    total = 0.0
    for i in uniq:
        ratio = f32(cnt_t[i] / cnt_ti[i]) if cnt_ti[i] >= 1 else 1.0
        scaled[i] = (counts[i] / npat) * ratio
        total = f32(total + scaled[i])
    assert total != 0.0
    for i in uniq:
        scaled[i] = scaled[i] / total / nmp
    con.append(Free().text(' 8 ... writting output').str())
    out = [title, ' 3', ' MP index', ' Original Frequency', ' Scaled Frequency']
    for i in uniq:
        out.append(Free().int(i).r32(counts[i] / (nmp * npat)).r32(scaled[i]).str())
    for c in range(ncat):
        s = 0.0
        for i in uniq:
            s = f32(s + n1p[i][c] * scaled[i])
        con.append(Free().int(c + 1).r32(s).str())
    con += banner(True) + ['Stop - Program terminated.']
    return con, {p['output']: out}


if __name__ == '__main__':
    from tumbrex_model import write_case
    write_case(sys.argv[1], *model(sys.argv[1]))
