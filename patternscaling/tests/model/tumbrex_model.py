"""Independent model of quorvendale-tumbrex (version 2.001): console and output file of a run
that ends normally. Usage: tumbrex_model.py <case-folder> (writes stdout and out/ there)."""
import os
import sys

from model_common import Free, f32, fmt_f, fmt_i, parse_common, read_image, \
    read_parameter_lines, pattern_counts


def banner(finish):
    return ['', ' QUORVENDALE Version: 2.001' + (' Finished' if finish else ''), '']


def model(folder):
    args = open(os.path.join(folder, 'args')).read().split('\n')[0]
    inp = os.path.join(folder, 'in')
    p = parse_common(read_parameter_lines(os.path.join(inp, args)), tumbrex=True)
    con = banner(False)
    con += p['echo_head'] + [p['echo_codes'], p['echo_targets'], p['echo_output'], p['echo_niter']]
    title, nvar, classes = read_image(os.path.join(inp, p['image']), p)
    ncat = p['ncat']
    nxyz = p['nx'] * p['ny'] * p['nz']
    con.append(Free().text(' 1 ... reading training image').str())
    con.append(Free().text('   ... training image proportions').str())
    props = [classes.count(c) / nxyz for c in range(1, ncat + 1)]
    for c in range(1, ncat + 1):
        con.append(fmt_i(c, 8) + fmt_f(props[c - 1], 12, 8))
    con += [Free().text(t).str() for t in (' 2 ... calculating and storing indexes', ' 3 ... sorting',
                                           ' 4 ... calculating MP frequencies',
                                           ' 5 ... calculating 1P frequencies',
                                           ' 6 ... scaling frequencies')]
    counts, n1p, npat = pattern_counts(p, classes)
    order = sorted(counts)
    nmp = p['nmp_real']
    freq = {i: counts[i] / npat for i in order}
    current = props[:]
    for it in range(1, p['niter'] + 1):
        if it % 100 == 0:
            con.append(Free().text('   ... iteration').int(it).str())
        previous = current[:]
        current = [0.0] * ncat
        for i in order:
            for c in range(ncat):
                if previous[c] == 0.0:
                    factor = 1.0          # a class with no share left changes nothing
                else:
                    factor = (p['targets'][c] / previous[c]) ** f32(f32(n1p[i][c]) / nmp)
                freq[i] = factor * freq[i]
        for i in order:
            for c in range(ncat):
                current[c] = current[c] + n1p[i][c] * freq[i]
    con.append(Free().text(' 7 ... writting output').str())
    out = [title, '  3', ' Class', ' Frequency', ' Scaled']
    for idx in range(1, ncat ** int(nmp) + 1):
        if idx in counts:
            out.append(Free().int(idx).r32(counts[idx] / npat).r32(freq[idx] * nmp).str())
        else:
            out.append(Free().int(idx).text(' 0.0 0.0').str())
    for c in range(ncat):
        s = 0.0
        for i in order:
            s = f32(s + n1p[i][c] * freq[i])
        con.append(Free().int(c + 1).r32(s).str())
    con += banner(True) + ['Stop - Program terminated.']
    return con, {p['output']: out}


def write_case(folder, con, files):
    with open(os.path.join(folder, 'stdout'), 'w') as f:
        f.write('\n'.join(con) + '\n')
    os.makedirs(os.path.join(folder, 'out'), exist_ok=True)
    for name, lines in files.items():
        with open(os.path.join(folder, 'out', name), 'w') as f:
            f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    write_case(sys.argv[1], *model(sys.argv[1]))
