"""Writes the end-to-end cases of quorvendale-tumbrex and quorvendale.

Inputs are our own small training images and parameter files. Expected console lines and
files come from three sources, never from a run of the programs:
  * the independent models tumbrex_model.py and quorvendale_model.py (normal runs);
  * hand calculation (the cases named hand_*, whose expected texts are written out below);
  * the documented texts of the default files, echoes and stops (the error cases).

Usage: make_cases.py [root]   root defaults to the patternscaling folder of the repository.
       make_cases.py --check  regenerates into a temporary folder and compares with the
                              committed cases (exit status 1 on any difference).
"""
import filecmp
import os
import shutil
import sys
import tempfile

from model_common import Free, fmt_f, fmt_i
import tumbrex_model
import quorvendale_model

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

TUMBREX = 'quorvendale-tumbrex'
QUORV = 'quorvendale'
CASES = []


def case(program, name, **setup):
    CASES.append((program, name, setup))


def banner(program, finish=False):
    version = '2.001' if program == TUMBREX else '3.000'
    return ['', ' QUORVENDALE Version: ' + version + (' Finished' if finish else ''), '']


def lines_text(lines):
    return '\n'.join(lines) + '\n'


# ------------------------------------------------------------------ parameter files

def parfile(image='ti.dat', icol=1, nreal=1, grid=(4, 3, 1), template='2 2 1', ncat=2,
            codes='1 2', targets='0.3 0.7', output='scaled.out', niter=5, variogram=None,
            start='START OF PARAMETERS:'):
    nx, ny, nz = grid
    lines = ['                  Parameters for QUORVENDALE', '', start,
             image + '                 - file with training image data',
             '%d                               - column for variable' % icol,
             '%d                               - realizations' % nreal,
             '%d   0.5   1.0                  - nx,xmn,xsiz' % nx,
             '%d   0.5   1.0                  - ny,ymn,ysiz' % ny,
             '%d   0.5   1.0                  - nz,zmn,zsiz' % nz,
             template + '                         - dimensions of MP pattern',
             '%d                               - number of classes' % ncat,
             codes + '                      - class codes',
             targets + '                - target proportions',
             output + '                  - output file',
             '%d                               - iterations' % niter]
    if variogram is not None:
        lines += variogram
    return lines_text(lines)


SPHERICAL = ['1    0.1                      -nst, nugget effect',
             '1    0.9  0.0   0.0   0.0     -it,cc,ang1,ang2,ang3',
             '         10.0  10.0  10.0     -a_hmax, a_hmin, a_vert']


def image(title, names, rows):
    return lines_text([title, str(len(names))] + names + rows)


def grid_rows(values):
    return [str(v) for v in values]


# Echo lines of the shared parameter lines, for the error cases (labels and values as the
# parameter lines hold them).
def echoes(program, upto, image='ti.dat', icol=1, nreal=1, grid=(4, 3, 1), template=(2, 2, 1),
           ncat=2, codes=(1, 2), targets=(0.3, 0.7), output='scaled.out', niter=5):
    e = [Free().text(' input file = ').text((image + ' ' * 40)[:40]).str(),
         Free().text(' column for variable = ').int(icol).str(),
         Free().text(' realizations for numerical integration= ').int(nreal).str()]
    for axis, n in zip('XYZ', grid):
        e.append(Free().text(' %s grid specification = ' % axis).int(n).r32(0.5).r32(1.0).str())
    r = Free().text(' MPS dimension = ')
    for m in template:
        if program == TUMBREX:
            r.r32(float(m))
        else:
            r.int(m)
    e.append(r.str())
    e.append(Free().text(' number of classes = ').int(ncat).str())
    r = Free().text(' class codes = ')
    for c in codes:
        r.int(c)
    e.append(r.str())
    if program == QUORV:
        lo, hi = min(codes), max(codes)
        table = [0] * (hi - lo + 1)
        for i, c in enumerate(codes, start=1):
            table[c - lo] = i
        e.append(' codes')
        e.append(''.join(fmt_i(c, 5) for c in codes))
        e.append(' cod')
        e.append(''.join(fmt_i(c, 5) for c in table))
    r = Free().text(' target proportions = ')
    for t in targets:
        r.r64(t)
    e.append(r.str())
    e.append(Free().text(' output file = ').text((output + ' ' * 40)[:40]).str())
    e.append(Free().text(' iterations = ').int(niter).str())
    # quorvendale prints its four lookup lines between the echoes of lines 9 and 10
    cut = upto + (4 if program == QUORV and upto >= 10 else 0)
    return banner(program) + e[:cut]


DEFAULT_HEAD = ['               Parameters for QUORVENDALE',
                '               **************************',
                '',
                'START OF PARAMETERS:',
                'training.dat                    - file with training image data',
                '1                               - column for variable',
                '1                               -realizations for numerical intergration',
                '50    0.5    1.0                -nx,xmn,xsiz',
                '50    0.5    1.0                -ny,ymn,ysiz',
                '1     0.5    1.0                -nz,zmn,zsiz',
                '3  3   1                        - dimensions of MP pattern',
                '10                              - number of classes',
                ' 1  2  3  4  5  6  7  8  9  10  - class codes',
                '.1 .1 .1 .1 .1 .1 .1 .1 .1 .1   - target proportions',
                'quorvendale.out                 - output file ',
                '50                              - iterations']
DEFAULT_VARIOGRAM = ['1    0.1                      -nst, nugget effect',
                     '1    0.9  0.0   0.0   0.0     -it,cc,ang1,ang2,ang3',
                     '         10.0  10.0  10.0     -a_hmax, a_hmin, a_vert']
MISSING = [' ERROR - the parameter file does not exist,', '         check for the file and try again  ', '']
STOP = 'Stop - Program terminated.'


def tumbrex_steps(proportions, class_sums):
    """The console of quorvendale-tumbrex's seven steps: the image's proportions after step 1,
    the class sums of the written table after step 7."""
    return (['  1 ... reading training image', '    ... training image proportions'] + proportions +
            ['  2 ... calculating and storing indexes', '  3 ... sorting', '  4 ... calculating MP frequencies',
             '  5 ... calculating 1P frequencies', '  6 ... scaling frequencies', '  7 ... writting output'] +
            class_sums)


# ------------------------------------------------------------------ training images

# 5 x 4 nodes of two classes.
TI_SMALL = image('small two-class image', ['facies'], grid_rows([
    1, 1, 2, 2, 1,
    1, 2, 2, 1, 1,
    2, 2, 1, 1, 2,
    2, 1, 1, 2, 2,
    # records beyond the 20 nodes are never read
    2, 2]))

# ------------------------------------------------------------------ the cases of both programs

for program in (TUMBREX, QUORV):
    head = DEFAULT_HEAD + (DEFAULT_VARIOGRAM if program == QUORV else [])
    case(program, 'default_file_created', stdin='\n', status=1,
         stdout=banner(program) + [' Which parameter file do you want to use?'] + MISSING +
         ['         creating a blank parameter file', '', STOP],
         out={'quorvendale.par': lines_text(head)})
    # The default file read back by the program: every parameter is read, then the missing
    # training image stops the run after the output file has been created empty.
    run_lines = echoes(program, 12, image='training.dat', nreal=1, grid=(50, 50, 1),
                       template=(3, 3, 1), ncat=10, codes=tuple(range(1, 11)),
                       targets=(0.1,) * 10, output='quorvendale.out', niter=50)
    if program == QUORV:
        run_lines += [Free().text(' nst, c0 = ').int(1).r32(0.1).str(),
                      '  it,cc,ang[1,2,3];  1 0.9 0.0 0.0 0.0',
                      '  a1 a2 a3:  10.0 10.0 10.0',
                      '  1 ... open files']
    case(program, 'default_file_run', steps=[
        ('01_create', dict(stdin='\n', status=1,
                           stdout=banner(program) + [' Which parameter file do you want to use?'] +
                           MISSING + ['         creating a blank parameter file', '', STOP])),
        ('02_run', dict(args=['quorvendale.par'], status=1,
                        stdout=run_lines + ['ERROR in the data file'])),
    ], out={'quorvendale.par': lines_text(head), 'quorvendale.out': ''})

    variogram = SPHERICAL if program == QUORV else None
    vario_echo = ([Free().text(' nst, c0 = ').int(1).r32(0.1).str(), '  it,cc,ang[1,2,3];  1 0.9 0.0 0.0 0.0',
                   '  a1 a2 a3:  10.0 10.0 10.0', '  1 ... open files'] if program == QUORV else [])
    reading = '  1 ... reading training image' if program == TUMBREX else '  2 ... reading training image'
    header2 = ['  3'] if program == TUMBREX else [' 3', ' MP index', ' Original Frequency', ' Scaled Frequency']
    title40 = ('small two-class image' + ' ' * 40)[:40]

    case(program, 'wrong_column_number', args=['run.par'], status=1,
         files={'run.par': parfile(icol=2, variogram=variogram), 'ti.dat': TI_SMALL},
         stdout=echoes(program, 12, icol=2) + vario_echo + ['wrong column number'],
         out={'scaled.out': lines_text([title40] + header2)})
    case(program, 'missing_image', args=['run.par'], status=1,
         files={'run.par': parfile(image='absent.dat', variogram=variogram)},
         stdout=echoes(program, 12, image='absent.dat') + vario_echo + ['ERROR in the data file'],
         out={'scaled.out': ''})
    case(program, 'short_image', args=['run.par'], status=1,
         files={'run.par': parfile(grid=(5, 5, 1), variogram=variogram), 'ti.dat': TI_SMALL},
         stdout=echoes(program, 12, grid=(5, 5, 1)) + vario_echo + [reading, 'ERROR in the data file'],
         out={'scaled.out': lines_text([title40] + header2)})
    case(program, 'non_numeric_value', args=['run.par'], status=1,
         files={'run.par': parfile(variogram=variogram),
                'ti.dat': image('small two-class image', ['facies'], ['1', '2', 'two', '1'])},
         stdout=echoes(program, 12) + vario_echo + [reading],
         stderr='Run-time error: file ti.dat, line 6: value cannot be read\n',
         out={'scaled.out': lines_text([title40] + header2)})
    case(program, 'too_many_pattern_indexes', args=['run.par'], status=1,
         files={'run.par': parfile(grid=(8, 4, 1), template='8 4 1', variogram=variogram)},
         stdout=echoes(program, 8, grid=(8, 4, 1), template=(8, 4, 1)) +
         [' ERROR: 2 classes and 32' + ('.0' if program == TUMBREX else '') +
          ' template nodes give more than 2147483647 pattern indexes'])
    case(program, 'template_larger_than_grid', args=['run.par'], status=1,
         files={'run.par': parfile(template='5 2 1', variogram=variogram)},
         stdout=echoes(program, 7, template=(5, 2, 1)) +
         [' ERROR: MPS dimension ' + ('5.0 2.0 1.0' if program == TUMBREX else '5 2 1') +
          ' does not fit in the grid 4 3 1'])
    case(program, 'no_classes', args=['run.par'], status=1,
         files={'run.par': parfile(ncat=0, variogram=variogram)},
         stdout=echoes(program, 8, ncat=0) + [' ERROR: number of classes 0 is below 1'])
    case(program, 'column_zero', args=['run.par'], status=1,
         files={'run.par': parfile(icol=0, variogram=variogram)},
         stdout=echoes(program, 2, icol=0) + [' ERROR: column for variable 0 is below 1'])
    case(program, 'output_is_image', args=['run.par'], status=1,
         files={'run.par': parfile(output='ti.dat', variogram=variogram), 'ti.dat': TI_SMALL},
         stdout=echoes(program, 12, output='ti.dat') + vario_echo +
         [' ERROR: output file ti.dat is the input file ti.dat'])
    case(program, 'output_is_parameter_file', args=['run.par'], status=1,
         files={'run.par': parfile(output='run.par', variogram=variogram), 'ti.dat': TI_SMALL},
         stdout=echoes(program, 12, output='run.par') + vario_echo +
         [' ERROR: output file run.par is the input file run.par'])
    case(program, 'lower_case_start_line', args=['run.par'], status=1,
         files={'run.par': parfile(start='start of parameters:', variogram=variogram)},
         stdout=banner(program) + ['ERROR in parameter file!'])
    case(program, 'parameter_file_ends_early', args=['run.par'], status=1,
         files={'run.par': ''.join(parfile(variogram=variogram).splitlines(True)[:11])},
         stdout=echoes(program, 8) + ['ERROR in parameter file!'])
    # A value between two codes, and one outside the code range, have no class.
    case(program, 'value_not_a_class', args=['run.par'], status=1,
         files={'run.par': parfile(codes='1 3', variogram=variogram),
                'ti.dat': image('small two-class image', ['facies'], ['1', '3', '2.5', '1'])},
         stdout=echoes(program, 12, codes=(1, 3)) + vario_echo + [reading,
                 ' ERROR: value 2.5 in record 3 of file ti.dat is not a class code'],
         out={'scaled.out': lines_text([title40] + header2)})
    case(program, 'value_outside_codes', args=['run.par'], status=1,
         files={'run.par': parfile(variogram=variogram),
                'ti.dat': image('small two-class image', ['facies'], ['1', '2', '3.0', '1'])},
         stdout=echoes(program, 12) + vario_echo + [reading,
                 ' ERROR: value 3.0 in record 3 of file ti.dat is not a class code'],
         out={'scaled.out': lines_text([title40] + header2)})

# ------------------------------------------------------------------ quorvendale-tumbrex only

case(TUMBREX, 'two_classes_small', model='tumbrex', args=['run.par'],
     files={'run.par': parfile(grid=(5, 4, 1)), 'ti.dat': TI_SMALL})

# Codes -2, 0 and 3 with gaps between them; reals truncated toward zero after the smallest
# code is taken off (-1.5 is code -2, 0.7 is code 0, 3.9 is code 3); the codes in column 2;
# a record split over two lines and one with a comment after its values.
case(TUMBREX, 'codes_with_gaps_negative', model='tumbrex', args=['run.par'],
     files={'run.par': parfile(icol=2, grid=(4, 2, 1), template='2 1 1', ncat=3, codes='-2 0 3',
                               targets='0.2 0.3 0.5', niter=3),
            'ti.dat': image('gaps and negative codes', ['x', 'code'],
                            ['1 -2', '2 0.7', '3 3.9', '4', '-1.5', '1 0  comment', '2 3', '3 -2',
                             '4 3'])})

case(TUMBREX, 'three_d_template', model='tumbrex', args=['run.par'],
     files={'run.par': parfile(grid=(3, 3, 3), template='2 2 2', targets='0.4 0.6', niter=2),
            'ti.dat': image('three-dimensional image', ['facies'], grid_rows([
                1, 2, 2, 1, 1, 2, 2, 2, 1,
                2, 1, 1, 1, 2, 2, 1, 2, 1,
                1, 1, 2, 2, 2, 1, 1, 1, 2]))})

# A present class with a target of 0: its patterns go to 0 in the first iteration, and from
# then on the class leaves every frequency as it is. 250 iterations show two progress lines.
case(TUMBREX, 'zero_target_many_iterations', model='tumbrex', args=['run.par'],
     files={'run.par': parfile(grid=(4, 4, 1), template='2 1 1', ncat=3, codes='1 2 3',
                               targets='0.0 0.5 0.5', niter=250),
            'ti.dat': image('three classes', ['facies'], grid_rows([
                1, 2, 3, 3, 2, 2, 1, 3, 3, 1, 2, 2, 1, 1, 3, 2]))})

# Code 2 listed for classes 2 and 3: its nodes count for class 3, class 2 stays absent
# (proportion 0, no division by it).
case(TUMBREX, 'code_listed_twice', model='tumbrex', args=['run.par'],
     files={'run.par': parfile(grid=(3, 3, 1), template='1 2 1', ncat=3, codes='1 2 2',
                               targets='0.2 0.3 0.5', niter=4),
            'ti.dat': image('code listed twice', ['facies'], grid_rows([1, 2, 2, 1, 1, 2, 2, 1, 2]))})

# Hand calculation: nodes 1 1 2, a one-node template, targets 0.5 0.5, one iteration.
# Frequencies 2/3 and 1/3; the factors (0.5/(2/3))^1 and (0.5/(1/3))^1 bring both to 0.5;
# the new proportions are 0.5 and 0.5.
case(TUMBREX, 'hand_one_iteration', args=['run.par'],
     files={'run.par': parfile(grid=(3, 1, 1), template='1 1 1', targets='0.5 0.5', niter=1),
            'ti.dat': image('hand', ['facies'], ['1', '1', '2'])},
     stdout=echoes(TUMBREX, 12, grid=(3, 1, 1), template=(1, 1, 1), targets=(0.5, 0.5), niter=1) +
     tumbrex_steps(['       1  0.66666667', '       2  0.33333333'], [' 1 0.5', ' 2 0.5']) +
     banner(TUMBREX, True) + [STOP],
     out={'scaled.out': lines_text([('hand' + ' ' * 40)[:40], '  3', ' Class', ' Frequency', ' Scaled',
                                    ' 1 0.6666667 0.5', ' 2 0.33333334 0.5'])})

# Hand calculation: nodes 1 2 2 1 2 and a 2 x 1 x 1 template give the positions (1,2), (2,2),
# (2,1), (1,2): indexes 3, 4, 2, 3 (node 1 the least significant digit). Frequencies 1/4, 2/4,
# 1/4 for indexes 2, 3, 4; no iteration, so Scaled = 2 x Frequency; the console sums are
# class 1: 1 x 0.25 + 1 x 0.5 = 0.75 and class 2: 0.25 + 0.5 + 2 x 0.25 = 1.25.
case(TUMBREX, 'hand_no_iteration', args=['run.par'],
     files={'run.par': parfile(grid=(5, 1, 1), template='2 1 1', niter=0),
            'ti.dat': image('hand', ['facies'], ['1', '2', '2', '1', '2'])},
     stdout=echoes(TUMBREX, 12, grid=(5, 1, 1), template=(2, 1, 1), niter=0) +
     tumbrex_steps(['       1  0.40000000', '       2  0.60000000'], [' 1 0.75', ' 2 1.25']) +
     banner(TUMBREX, True) + [STOP],
     out={'scaled.out': lines_text([('hand' + ' ' * 40)[:40], '  3', ' Class', ' Frequency', ' Scaled',
                                    ' 1 0.0 0.0', ' 2 0.25 0.5', ' 3 0.5 1.0', ' 4 0.25 0.5'])})

case(TUMBREX, 'negative_target', args=['run.par'], status=1,
     files={'run.par': parfile(targets='1.1 -0.1')},
     stdout=echoes(TUMBREX, 10, targets=(1.1, -0.1)) +
     [' ERROR: target proportion -0.1 of class 2 is negative'])

# ------------------------------------------------------------------ quorvendale only

case(QUORV, 'tiny_image', model='quorvendale', args=['run.par'],
     files={'run.par': parfile(grid=(5, 4, 1), nreal=3000, variogram=SPHERICAL), 'ti.dat': TI_SMALL})

# Two nested structures, each with its own rotation and anisotropy; unequal spacings.
case(QUORV, 'two_structures_rotation', model='quorvendale', args=['run.par'],
     files={'run.par': parfile(grid=(6, 5, 1), nreal=4000, ncat=3, codes='1 2 3', targets='0.2 0.3 0.5',
                               variogram=['2    0.1                      -nst, nugget effect',
                                          '1    0.6  30.0  10.0  0.0     -it,cc,ang1,ang2,ang3',
                                          '          4.0   2.0   1.0     -a_hmax, a_hmin, a_vert',
                                          '2    0.3  120.0  0.0  15.0    -it,cc,ang1,ang2,ang3',
                                          '          3.0   1.5   1.5     -a_hmax, a_hmin, a_vert']
                               ).replace('5   0.5   1.0', '5   0.5   2.0'),
            'ti.dat': image('three classes', ['facies'], grid_rows([
                1, 1, 2, 3, 3, 2,
                1, 2, 2, 3, 2, 2,
                3, 3, 1, 1, 2, 1,
                3, 2, 1, 1, 1, 2,
                2, 2, 3, 1, 3, 3]))})

# Nugget only: every covariance is c0 = 1, so only the first pivot is positive and the three
# others warn; the run still ends with finite numbers. 20000 vectors show two progress lines.
case(QUORV, 'nugget_only', model='quorvendale', args=['run.par'],
     files={'run.par': parfile(grid=(5, 4, 1), nreal=20000,
                               variogram=['0    1.0                      -nst, nugget effect']),
            'ti.dat': TI_SMALL})

# Class 1 absent from the image: its training-image threshold is -1e10, shown as asterisks.
case(QUORV, 'absent_class', model='quorvendale', args=['run.par'],
     files={'run.par': parfile(grid=(4, 3, 1), template='2 1 1', nreal=2000, ncat=3, codes='1 2 3',
                               targets='0.2 0.3 0.5', variogram=SPHERICAL),
            'ti.dat': image('class 1 absent', ['facies'], grid_rows([2, 3, 3, 2, 2, 2, 3, 3, 3, 2, 3, 2]))})

# Ten classes and a 3 x 3 template: indexes near 1e9 that differ only in their first node
# (weight 1) stay two distinct patterns.
case(QUORV, 'large_indexes', model='quorvendale', args=['run.par'],
     files={'run.par': parfile(grid=(4, 3, 1), template='3 3 1', nreal=50, ncat=10,
                               codes='1 2 3 4 5 6 7 8 9 10', targets='.1 .1 .1 .1 .1 .1 .1 .1 .1 .1',
                               variogram=SPHERICAL),
            'ti.dat': image('large indexes', ['facies'], grid_rows([
                1, 10, 10, 10,
                7, 7, 7, 7,
                10, 10, 10, 10]))})

# No vectors at all: no pattern is reached, every ratio is 1 and the output reproduces the
# observed frequencies (normalised).
case(QUORV, 'no_vectors', model='quorvendale', args=['run.par'],
     files={'run.par': parfile(grid=(5, 4, 1), nreal=0, variogram=SPHERICAL), 'ti.dat': TI_SMALL})

# One class: every index is 1, every vector matches it, ratio 1.
case(QUORV, 'one_class', model='quorvendale', args=['run.par'],
     files={'run.par': parfile(grid=(3, 3, 1), nreal=100, ncat=1, codes='5', targets='1.0',
                               variogram=SPHERICAL),
            'ti.dat': image('one class', ['facies'], grid_rows([5] * 9))})

vario_echo = [Free().text(' nst, c0 = ').int(1).r32(0.1).str(), '  it,cc,ang[1,2,3];  1 0.9 0.0 0.0 0.0',
              '  a1 a2 a3:  10.0 10.0 10.0', '  1 ... open files']
case(QUORV, 'too_many_structures', args=['run.par'], status=1,
     files={'run.par': parfile(variogram=['5    0.1                      -nst, nugget effect'] + SPHERICAL[1:] * 5)},
     stdout=echoes(QUORV, 12) + ['  nst, c0 =  5 0.1', ' ERROR: nst 5 is above the 4 nested structures allowed'])
case(QUORV, 'a_hmax_zero', args=['run.par'], status=1,
     files={'run.par': parfile(variogram=SPHERICAL[:2] + ['          0.0   1.0   1.0     -a_hmax, a_hmin, a_vert'])},
     stdout=echoes(QUORV, 12) + ['  nst, c0 =  1 0.1', '  it,cc,ang[1,2,3];  1 0.9 0.0 0.0 0.0',
                                 '  a1 a2 a3:  0.0 1.0 1.0', ' ERROR: a_hmax 0.0 of structure 1 is not positive'])
case(QUORV, 'template_with_decimals', args=['run.par'], status=1,
     files={'run.par': parfile(template='2.0 2.0 1.0', variogram=SPHERICAL)},
     stdout=echoes(QUORV, 6) + ['ERROR in parameter file!'])
# Every node of class 1 and all the target share on class 2: the training-image thresholds
# put every vector in the one observed pattern, the target thresholds never do, so every
# ratio is 0 and the scaled frequencies cannot be normalised.
case(QUORV, 'scaled_sum_zero', args=['run.par'], status=1,
     files={'run.par': parfile(grid=(3, 2, 1), template='2 1 1', nreal=10, targets='0.0 1.0',
                               variogram=SPHERICAL),
            'ti.dat': image('one class present', ['facies'], grid_rows([1] * 6))},
     stdout=echoes(QUORV, 12, grid=(3, 2, 1), template=(2, 1, 1), nreal=10, targets=(0.0, 1.0)) +
     vario_echo + ['  2 ... reading training image', ' Setting up rotation matrices for variogram and search',
                   '  3 ... calculating indexes', '  4 ... sorting indexes', '  3 ... sorting',
                   '  5 ... calculating MP frequencies', '  6 ... calculating 1P frequencies', ' ccf',
                   '  71 ... Get locations of points in pattern', '  72 ... Get covariance matrix',
                   '  73 ... Choleski decomposition', '  74 ... Calculate thresholds to match proportions',
                   ' thresholds TI, target', fmt_f(1.0e10, 8, 3) + fmt_f(-1.0e10, 8, 3),
                   '  75 ... Simulate MG vectors',
                   ' ERROR: the scaled frequencies sum to 0 (no vector matched an observed pattern'
                   ' under the target thresholds)'],
     out={'scaled.out': lines_text([('one class present' + ' ' * 40)[:40], ' 3', ' MP index',
                                    ' Original Frequency', ' Scaled Frequency'])})


# ------------------------------------------------------------------ writing

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


def write_step(folder, setup):
    if 'args' in setup:
        write(os.path.join(folder, 'args'), lines_text(setup['args']))
    if 'stdin' in setup:
        write(os.path.join(folder, 'stdin'), setup['stdin'])
    if setup.get('status'):
        write(os.path.join(folder, 'status'), '%d\n' % setup['status'])
    if 'stderr' in setup:
        write(os.path.join(folder, 'stderr'), setup['stderr'])
    if 'stdout' in setup:
        write(os.path.join(folder, 'stdout'), lines_text(setup['stdout']))


def write_case(root, program, name, setup):
    folder = os.path.join(root, program, 'tests', 'e2e', name)
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    for fname, text in setup.get('files', {}).items():
        write(os.path.join(folder, 'in', fname), text)
    for step, s in setup.get('steps', []):
        write_step(os.path.join(folder, 'steps', step), s)
    write_step(folder, setup)
    for fname, text in setup.get('out', {}).items():
        write(os.path.join(folder, 'out', fname), text)
    if setup.get('model'):
        module = tumbrex_model if setup['model'] == 'tumbrex' else quorvendale_model
        con, files = module.model(folder)
        tumbrex_model.write_case(folder, con, files)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == '--check':
        tmp = tempfile.mkdtemp()
        try:
            bad = 0
            for program, name, setup in CASES:
                write_case(tmp, program, name, setup)
                mine = os.path.join(tmp, program, 'tests', 'e2e', name)
                theirs = os.path.join(ROOT, program, 'tests', 'e2e', name)
                for dirpath, _, files in os.walk(mine):
                    for f in files:
                        a = os.path.join(dirpath, f)
                        b = os.path.join(theirs, os.path.relpath(a, mine))
                        if not os.path.exists(b) or not filecmp.cmp(a, b, shallow=False):
                            print('differs or missing: %s/%s/%s' % (program, name, os.path.relpath(a, mine)))
                            bad += 1
            print('%d cases checked, %d differences' % (len(CASES), bad))
            sys.exit(1 if bad else 0)
        finally:
            shutil.rmtree(tmp)
    root = sys.argv[1] if len(sys.argv) > 1 else ROOT
    for program, name, setup in CASES:
        write_case(root, program, name, setup)
    print('%d cases written' % len(CASES))


if __name__ == '__main__':
    main()
