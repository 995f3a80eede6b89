# Sourced by the benchmark scripts: min_median prints "min/median" of the numbers on standard
# input (one a line), each with DIGITS decimals (default 3).
min_median() {
  sort -g | awk -v digits="${1:-3}" '{ v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.*f/%.*f", digits, v[1], digits, m }'
}
