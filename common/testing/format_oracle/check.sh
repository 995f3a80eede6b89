#!/usr/bin/env bash
# Compares the suite's formatter with a Fortran compiler's edit descriptors on many cases.
# Usage: check.sh <gfortran> <format_oracle> <oracle.f90> <work-folder>
set -euo pipefail
fortran=$1 tool=$2 source=$3 work=$4
mkdir -p "$work"
"$fortran" -O0 -o "$work/oracle" "$source"
"$tool" cases > "$work/cases.txt"
"$work/oracle" < "$work/cases.txt" > "$work/expected.txt"
for mode in format in-place; do
  "$tool" "$mode" < "$work/cases.txt" > "$work/actual.txt"
  if ! cmp -s "$work/expected.txt" "$work/actual.txt"; then
    echo "formatter ($mode) differs from the Fortran compiler:"
    paste -d'|' "$work/expected.txt" "$work/actual.txt" | awk -F'|' '$1 != $2 {print NR": expected ["$1"] actual ["$2"]"}' | head -20
    exit 1
  fi
done
echo "$(wc -l < "$work/cases.txt") lines of cases agree"
