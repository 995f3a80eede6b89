#!/usr/bin/env python3
"""Writes the end-to-end cases of runs and runs5 under tests/e2e/ (and the release-only cases
under tests/e2e_memory/), the runs of the shipped examples (examples/runs, examples/runs5) among
them. The expected console and files of every run that reaches its realizations come from the
independent model (runs_model.py); the others are the documented messages written out here.

Usage: make_cases.py   (rewrites the case folders it knows, leaves others alone)
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runs_model as m  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, '..', 'e2e')
MEMORY = os.path.join(HERE, '..', 'e2e_memory')
EXAMPLES = os.path.join(HERE, '..', '..', '..', '..', 'examples')

DEFAULT_PAR = ''.join(line + '\n' for line in [
    '                  Parameters for runs',
    '                  *******************',
    '',
    'START OF PARAMETERS:',
    '0.5                                 - cdf threshold',
    'vemto.out                           - Input histogram of runs above and below threshold',
    '1   2   3                           - Col. number for length, weight above, and weight below',
    '1000                                - Number of nodes',
    '1.4   10.0                          - power and scale parameters for penalty',
    '10                                  - number of realizations',
    '69069                               - random number seed',
    'runs.out                            - Output file',
    'runs.dbg                            - Debugging file',
    '1                                   - Debugging level',
])


def par(thr='0.5', hist='hist.dat', cols='1   2   3', nnodes='10', penalty='1.4   10.0', nreal='2',
        seed='69069', out='runs.out', dbg='runs.dbg', idbg='0'):
    values = [thr, hist, cols, nnodes, penalty, nreal, seed, out, dbg, idbg]
    notes = ['- cdf threshold', '- Input histogram of runs above and below threshold',
             '- Col. number for length, weight above, and weight below', '- Number of nodes',
             '- power and scale parameters for penalty', '- number of realizations',
             '- random number seed', '- Output file', '- Debugging file', '- Debugging level']
    text = '                  Parameters for runs\n                  *******************\n\n'
    text += 'START OF PARAMETERS:\n'
    for v, d in zip(values, notes):
        text += v.ljust(36) + d + '\n'
    return text


def hist(rows, title='Histogram of runs above and below the threshold'):
    return title + '\n3\nlength\nabove\nbelow\n' + ''.join(r + '\n' for r in rows)


SMALL_HIST = hist(['1 0.5 0.5', '2 0.3 0.3', '3 0.15 0.12'])


def banner(version, finish=False):
    return ['', ' RUNS Version: %5.3f%s' % (version, ' Finished' if finish else ''), '']


def echoes(text, upto=10):
    """The echo lines of the first `upto` parameter lines of a parameter file."""
    p = m.read_parameters(text)
    lines = [
        m.free(('t', m.LABELS[0]), ('s', p['thr'])),
        m.free(('t', m.LABELS[1]), ('t', p['hist'].ljust(40)[:40])),
        m.free(('t', m.LABELS[2]), ('i', p['icoll']), ('i', p['icolwa']), ('i', p['icolwb'])),
        m.free(('t', m.LABELS[3]), ('i', p['nnodes'])),
        m.free(('t', m.LABELS[4]), ('s', p['ww']), ('s', p['aa'])),
        m.free(('t', m.LABELS[5]), ('i', p['nreal'])),
        m.free(('t', m.LABELS[6]), ('i', p['seed'])),
        m.free(('t', m.LABELS[7]), ('t', p['out'].ljust(40)[:40])),
        m.free(('t', m.LABELS[8]), ('t', p['dbg'].ljust(40)[:40])),
        m.free(('t', m.LABELS[9]), ('i', p['idbg'])),
    ]
    return lines[:upto]


def write_case(root, name, files_in, stdout, out=None, args=None, stdin=None, stderr=None, status=0,
               ignore=()):
    d = os.path.join(root, name)
    if os.path.exists(d):
        shutil.rmtree(d)
    os.makedirs(d)
    if files_in:
        os.makedirs(os.path.join(d, 'in'))
        for fname, text in files_in.items():
            with open(os.path.join(d, 'in', fname), 'w') as f:
                f.write(text)
    if args is not None:
        with open(os.path.join(d, 'args'), 'w') as f:
            f.write(''.join(a + '\n' for a in args))
    if stdin is not None:
        with open(os.path.join(d, 'stdin'), 'w') as f:
            f.write(stdin)
    with open(os.path.join(d, 'stdout'), 'w') as f:
        f.write(''.join(line + '\n' for line in stdout))
    if stderr is not None:
        with open(os.path.join(d, 'stderr'), 'w') as f:
            f.write(stderr)
    if status:
        with open(os.path.join(d, 'status'), 'w') as f:
            f.write('%d\n' % status)
    if ignore:
        with open(os.path.join(d, 'ignore'), 'w') as f:
            f.write(''.join(name + '\n' for name in ignore))
    os.makedirs(os.path.join(d, 'out'))
    for fname, text in (out or {}).items():
        with open(os.path.join(d, 'out', fname), 'w') as f:
            f.write(text)


def model_case(root, version, name, par_text, hist_text, hist_name='hist.dat', args=('runs.par',),
               stdin=None):
    console, files = m.simulate(version, par_text, hist_text)
    out = {fname: ''.join(line + '\n' for line in lines) for fname, lines in files.items()}
    if stdin is not None:
        console = console[:3] + [' Which parameter file do you want to use?'] + console[3:]
    write_case(root, name, {'runs.par': par_text, hist_name: hist_text}, console, out,
               args=list(args) if args else None, stdin=stdin)


def refusal(root, version, name, par_text, hist_text, message, upto=10, dbg=None, extra=()):
    """A run that stops with `message` after the echo of parameter line `upto`."""
    stdout = banner(version) + echoes(par_text, upto) + list(extra) + [message]
    out = {}
    if dbg is not None:
        out[m.read_parameters(par_text)['dbg']] = ''.join(line + '\n' for line in dbg)
    write_case(root, name, {'runs.par': par_text, 'hist.dat': hist_text}, stdout, out,
               args=['runs.par'], status=1)


PREP = [' ' + ' Allocating memory...', ' ' + ' Reading required histogram...']


def common_cases(root, version):
    """The cases whose console differs between the versions only in the banner."""
    missing = [' ERROR - the parameter file does not exist,',
               ' ' + '        check for the file and try again  ', '']
    write_case(root, 'default_file_created', {}, banner(version) +
               [' Which parameter file do you want to use?'] + missing +
               [' ' + '        creating a blank parameter file', '', 'Stop - Program terminated.'],
               {'runs.par': DEFAULT_PAR}, stdin='\n', status=1)
    write_case(root, 'default_name_given_missing', {}, banner(version) + missing +
               [' ' + '        creating a blank parameter file', '', 'Stop - Program terminated.'],
               {'runs.par': DEFAULT_PAR}, args=['runs.par'], status=1)
    write_case(root, 'missing_named_file', {}, banner(version) + missing + ['Stop - Program terminated.'],
               args=['other.par'], status=1)
    write_case(root, 'end_of_input_at_prompt', {}, banner(version) +
               [' Which parameter file do you want to use?'],
               stderr='Run-time error: end of file on standard input\n', status=1)

    ok = par(nnodes='10')
    refusal(root, version, 'nodes_below_two', par(nnodes='1'), SMALL_HIST,
            ' ERROR: Number of Nodes 1 is below 2', upto=4)
    refusal(root, version, 'penalty_scale_zero', par(penalty='1.4   0.0'), SMALL_HIST,
            ' ERROR: penalty parameters ww,aa must be above 0, not 1.4 0.0', upto=5)
    refusal(root, version, 'penalty_power_negative', par(penalty='-1.4   10.0'), SMALL_HIST,
            ' ERROR: penalty parameters ww,aa must be above 0, not -1.4 10.0', upto=5)
    refusal(root, version, 'seed_above_range', par(seed='1073741824'), SMALL_HIST,
            ' ERROR: Random Number Seed 1073741824 is outside 0..1073741823', upto=7)
    refusal(root, version, 'seed_negative', par(seed='-5'), SMALL_HIST,
            ' ERROR: Random Number Seed -5 is outside 0..1073741823', upto=7)
    refusal(root, version, 'column_outside_row', par(cols='1   2   4'), SMALL_HIST,
            ' ERROR: column 4 is outside 1..3 in file hist.dat', dbg=[])
    refusal(root, version, 'too_many_rows', ok,
            hist(['1 0.5 0.5', '2 0.3 0.3', '3 0.1 0.1', '4 0.05 0.05', '5 0.01 0.01', '6 0.0 0.0']),
            ' ERROR: file hist.dat has 6 rows; twice that is more than the 10 nodes', dbg=[])
    refusal(root, version, 'length_below_one', ok, hist(['1 0.5 0.5', '0.5 0.3 0.3']),
            ' ERROR: run length 0.5 in line 7 of file hist.dat is outside 1..10', dbg=PREP, extra=PREP)
    refusal(root, version, 'length_above_nodes', ok, hist(['11 0.5 0.5']),
            ' ERROR: run length 11.0 in line 6 of file hist.dat is outside 1..10', dbg=PREP, extra=PREP)
    refusal(root, version, 'frequency_beyond_integers', ok, hist(['1 0.5 3.0e9']),
            ' ERROR: frequency 3e+09 in line 6 of file hist.dat gives a target outside the integer range',
            dbg=PREP, extra=PREP)
    refusal(root, version, 'output_is_histogram', par(out='hist.dat'), SMALL_HIST,
            ' ERROR: output file hist.dat is the input file hist.dat')
    refusal(root, version, 'debugging_file_is_parameter_file', par(dbg='./runs.par'), SMALL_HIST,
            ' ERROR: output file ./runs.par is the input file runs.par')
    refusal(root, version, 'outputs_share_a_name', par(out='debug.out'), SMALL_HIST,
            ' ERROR: output file debug.out is also output file debug.out')

    # Failures the program has no branch for: a message on standard error, exit status 1.
    for name, files, err in [
        ('missing_histogram', {'runs.par': ok},
         'Run-time error: file hist.dat: unexpected end of file after line 0\n'),
        ('non_numeric_histogram', {'runs.par': ok, 'hist.dat': hist(['1 0.5 0.5', '2 0.3 x'])},
         'Run-time error: file hist.dat, line 7: value cannot be read\n'),
        ('histogram_count_not_integer', {'runs.par': ok, 'hist.dat': 'title\n3.5\nl\na\nb\n1 0.5 0.5\n'},
         'Run-time error: file hist.dat, line 2: value cannot be read\n'),
    ]:
        write_case(root, name, files, banner(version) + echoes(ok), {'runs.dbg': ''},
                   args=['runs.par'], stderr=err, status=1)
    write_case(root, 'threshold_not_a_number', {'runs.par': par(thr='half')},
               banner(version) + ['ERROR in parameter file!'], args=['runs.par'], status=1)
    short = ''.join(line + '\n' for line in ok.split('\n')[:8])
    write_case(root, 'parameter_file_ends_early', {'runs.par': short},
               banner(version) + echoes(ok, 4) + ['ERROR in parameter file!'], args=['runs.par'], status=1)


def realizable(version, par_text, hist_text):
    """Whether a string of the run's length can meet the histogram's targets at every scored
    length: the counts of runs of each exact length are whole and not negative, the two classes
    fill the string, and their numbers of runs are at most one apart (equal on the circle), as on
    any string."""
    p = m.read_parameters(par_text)
    n = p['nnodes']
    lines = hist_text.split('\n')
    nvari = int(lines[1].split()[0])
    rows = [line.split() for line in lines[2 + nvari:] if line.split()]
    top = 2 * len(rows)
    req = [[0] * (top + 3) for _ in range(2)]
    for row in rows:
        length = int(m.f32(float(row[p['icoll'] - 1])))
        for c, col in enumerate((p['icolwa'], p['icolwb'])):
            req[c][length] = m.nint(m.f32(float(row[col - 1])) * n)
    runs = []
    for c in range(2):
        at_least = [req[c][l] - req[c][l + 1] for l in range(1, top + 2)]  # runs of length >= l
        exactly = [at_least[k] - at_least[k + 1] for k in range(top)]
        if min(exactly) < 0 or req[c][top + 1] != 0:
            return False
        runs.append(at_least[0])
    apart = abs(runs[0] - runs[1])
    return req[0][1] + req[1][1] == n and (apart <= 1 if version == 4 else apart == 0)


def example_case(root, version, program):
    """The shipped example, examples/<program>/, as scripts/examples.sh runs it. Its targets must
    be ones a string of its length can meet. "debug.out", a block of 300 lines after each of some
    thousand switches, is left uncompared."""
    folder = os.path.join(EXAMPLES, program)
    par_text = open(os.path.join(folder, 'runs.par')).read()
    hist_name = m.read_parameters(par_text)['hist']
    hist_text = open(os.path.join(folder, hist_name)).read()
    if not realizable(version, par_text, hist_text):
        sys.exit('examples/%s: no string of its length meets its targets' % program)
    console, files = m.simulate(version, par_text, hist_text)
    del files['debug.out']
    out = {fname: ''.join(line + '\n' for line in lines) for fname, lines in files.items()}
    args = open(os.path.join(folder, 'args')).read().split()
    write_case(root, 'shipped_example', {'runs.par': par_text, hist_name: hist_text}, console, out, args=args,
               ignore=['debug.out'])


def memory_case(root, version):
    """Arrays for the largest string a parameter can ask for cannot be had under a memory limit."""
    text = par(nnodes='2147483647')
    write_case(root, 'allocation_fails', {'runs.par': text, 'hist.dat': SMALL_HIST},
               banner(version) + echoes(text) + [PREP[0], 'Error in allocation'],
               {'runs.dbg': PREP[0] + '\n'}, args=['runs.par'], status=1)


def runs4_cases():
    root = os.path.join(E2E, 'runs')
    os.makedirs(root, exist_ok=True)
    common_cases(root, 4.0)
    refusal(root, 4.0, 'threshold_above_range', par(thr='0.9'), SMALL_HIST,
            ' ERROR: cdf threshold 0.9 is outside 0..0.8', upto=1)
    refusal(root, 4.0, 'threshold_below_range', par(thr='-0.1'), SMALL_HIST,
            ' ERROR: cdf threshold -0.1 is outside 0..0.8', upto=1)

    # An exact trajectory of two realizations of ten nodes at debugging levels 0 to 3 (the same
    # draws at every level: the levels only add lines); level 0 is asked at the prompt.
    model_case(root, 4, 'trajectory_level_0', par(idbg='0'), SMALL_HIST, args=None, stdin='runs.par\n')
    for level in ('1', '2', '3'):
        model_case(root, 4, 'trajectory_level_' + level, par(idbg=level), SMALL_HIST)

    # The targets: nint of the single-precision frequency times nnodes, formed in double
    # precision, a half going away from zero; lengths truncated; a repeated length replaces.
    targets = hist(['1 0.0625 -0.0625',      # 62.5 -> 63 and -62.5 -> -63
                    '2 0.0375 0.0375',       # replaced below
                    '3 0.0025 -0.0025',      # 2.4999999 -> 2 and -2 (single precision: 2.5)
                    '7.9 0.3 0.25',          # length 7
                    '2 0.1 0.2',             # replaces length 2: 100 and 200
                    '4 0.0124 0.0125',       # 12.4 -> 12; 12.5000002 -> 13
                    '5 0.0005 0.0015'])      # 0.500000024 -> 1; 1.50000001 -> 2
    model_case(root, 4, 'targets_rounding_and_truncation', par(nnodes='1000', nreal='0'), targets)

    # The phase schedules: how many nodes each phase turns, and when the counts are reported.
    for thr in ('0.3', '0.7', '0.8', '0.0'):
        model_case(root, 4, 'schedule_threshold_' + thr, par(thr=thr, nnodes='24', nreal='1'),
                   hist(['1 0.4 0.4', '2 0.2 0.2']))
    # No histogram rows: every class-A node scores 1; the reports hold no length.
    model_case(root, 4, 'no_histogram_rows', par(nnodes='6', nreal='1', idbg='2'), hist([]))
    # Run numbers pass the five rows of the table; the dump shows the rows in use.
    model_case(root, 4, 'run_table_grows', par(thr='0.8', nnodes='5', seed='1', idbg='2'),
               hist(['1 0.3 0.6']))
    example_case(root, 4, 'runs')
    memory_case(os.path.join(MEMORY, 'runs'), 4.0)


def runs5_cases():
    root = os.path.join(E2E, 'runs5')
    os.makedirs(root, exist_ok=True)
    common_cases(root, 5.0)
    refusal(root, 5.0, 'threshold_above_range', par(thr='1.5'), SMALL_HIST,
            ' ERROR: cdf threshold 1.5 is outside 0..1', upto=1)
    refusal(root, 5.0, 'threshold_below_range', par(thr='-0.1'), SMALL_HIST,
            ' ERROR: cdf threshold -0.1 is outside 0..1', upto=1)
    refusal(root, 5.0, 'threshold_zero_takes_every_node', par(thr='0.0'), SMALL_HIST,
            ' ERROR: with 10 nodes the cdf threshold 0.0 would switch every node above it in phase 1',
            upto=4)
    refusal(root, 5.0, 'threshold_small_for_nodes', par(thr='0.02', nnodes='20'), SMALL_HIST,
            ' ERROR: with 20 nodes the cdf threshold 0.02 would switch every node above it in phase 1',
            upto=4)
    refusal(root, 5.0, 'two_nodes', par(thr='1.0', nnodes='2'), SMALL_HIST,
            ' ERROR: with 2 nodes the cdf threshold 1.0 would switch every node above it in phase 1',
            upto=4)

    # Exact trajectories: seed 41 starts its realizations at node 1 (draw 0.106) and at node 10
    # (draw 0.036, which rounds to 0); seed 65 at node 9 (draw 0.997) and node 1; the final
    # strings hold runs across the end.
    model_case(root, 5, 'trajectory_first_nodes_one_and_last', par(seed='41', idbg='2'), SMALL_HIST)
    model_case(root, 5, 'trajectory_last_node_by_rounding_up', par(nnodes='9', seed='65', idbg='3'),
               SMALL_HIST)
    model_case(root, 5, 'trajectory_level_0', par(seed='41', idbg='0'), SMALL_HIST, args=None,
               stdin='runs.par\n')
    for thr in ('0.5', '0.3', '1.0'):
        model_case(root, 5, 'schedule_threshold_' + thr, par(thr=thr, nnodes='20', nreal='1', idbg='1'),
                   hist(['1 0.4 0.4', '2 0.2 0.2']))
    example_case(root, 5, 'runs5')
    memory_case(os.path.join(MEMORY, 'runs5'), 5.0)


if __name__ == '__main__':
    runs4_cases()
    runs5_cases()
