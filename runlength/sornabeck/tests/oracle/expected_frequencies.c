/* Independent model of the expected run-length frequency table.
 *
 * Usage: expected_frequencies single|double
 *
 * Writes the whole frequency file to standard output: the three header lines, then for each
 * run length 1..1000 the 99 shares 1 % .. 99 % of nodes of the first kind, one value a line as
 * %8.3f. "single" keeps every intermediate result in a float, as the table is defined; "double"
 * does the same sums in double precision (used to show that the precision shows in the digits).
 * Plain C and the C library only: nothing is shared with the suite's own code. */
#include <stdio.h>
#include <string.h>

#define NODES 1000
#define SHARES 99

static float runs_single(int len, float na, float nb) {
  float chance = 1.0f;
  int j;
  if (nb - (float)len + 1.0f <= 0.0f) return 0.0f;
  for (j = 1; j <= len; j++) {
    float top = nb - (float)j + 1.0f;
    float prod = top * chance;
    chance = prod / (float)(NODES - j + 1);
  }
  chance = chance / (float)(NODES - len);
  if (chance == 0.0f) return 0.0f;
  {
    float pairs = (na + 1.0f) * na;
    return pairs * chance;
  }
}

static double runs_double(int len, double na, double nb) {
  double chance = 1.0;
  int j;
  if (nb - len + 1.0 <= 0.0) return 0.0;
  for (j = 1; j <= len; j++) chance = (nb - j + 1.0) * chance / (double)(NODES - j + 1);
  chance = chance / (double)(NODES - len);
  if (chance == 0.0) return 0.0;
  return (na + 1.0) * na * chance;
}

int main(int argc, char **argv) {
  int use_double, len, share;
  float step = 1.0f / 100.0f;
  if (argc != 2 || (strcmp(argv[1], "single") != 0 && strcmp(argv[1], "double") != 0)) {
    fprintf(stderr, "usage: expected_frequencies single|double\n");
    return 2;
  }
  use_double = strcmp(argv[1], "double") == 0;
  printf("  Expected frequency of lengths of runs\n");
  printf("  1\n");
  printf("  Frequency\n");
  for (len = 1; len <= NODES; len++) {
    for (share = 1; share <= SHARES; share++) {
      float na = (float)(share * NODES) * step;
      float nb = (float)NODES - na;
      double value = use_double ? runs_double(len, (double)na, (double)nb) : (double)runs_single(len, na, nb);
      if (value >= 9999.9995) {
        fprintf(stderr, "value %g does not fit F8.3\n", value);
        return 1;
      }
      printf("%8.3f\n", value);
    }
  }
  return 0;
}
