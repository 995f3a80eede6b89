// Writes a set of formatting cases ("cases"), or formats the cases read from standard input with
// the suite's formatter ("format", or "in-place" for the Iw and Fw.d fields written in place);
// the test compares both with a Fortran compiler's output.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "common/format.h"
#include "common/testing/xorshift.h"

namespace {

gs::testing::Xorshift rng(88172645463325252ULL);
std::uint64_t next() { return rng.next(); }
int pick(int lo, int hi) { return rng.pick(lo, hi); }

double random_value() {
  switch (pick(0, 4)) {
    case 0:  // exact binary ties at some decimal
      return static_cast<double>(pick(-4000, 4000)) / static_cast<double>(1 << pick(0, 10));
    case 1:  // near round numbers
      return std::pow(10.0, pick(-3, 6)) * (1.0 - std::ldexp(1.0, -pick(1, 40)));
    default: {
      double mantissa = static_cast<double>(next() % 1000000007ULL) / 1000000007.0;
      double v = mantissa * std::pow(10.0, pick(-9, 12));
      return pick(0, 1) ? -v : v;
    }
  }
}

void write_cases() {
  for (int k = 0; k < 20000; ++k) {
    int kind = pick(0, 4);
    if (kind == 0) {
      long long v = static_cast<long long>(next() % 4294967296ULL) - 2147483648LL;
      if (pick(0, 1)) v /= static_cast<long long>(std::pow(10.0, pick(0, 9)));
      std::printf("I %d 0\n%lld\n", pick(1, 12), v);
      continue;
    }
    double v = random_value();
    int d = pick(0, 9);
    bool e_form = (kind == 3 || kind == 4);
    if (e_form) d = pick(1, 9);
    int w = d + pick(e_form ? 4 : 1, 16);
    if (kind == 1 || kind == 3) {
      float f = static_cast<float>(v);
      std::printf("%s %d %d\n%.9g\n", kind == 1 ? "F4" : "E4", w, d, static_cast<double>(f));
    } else {
      if (kind == 4 && pick(0, 3) == 0) v *= std::pow(10.0, pick(-250, 250));
      std::printf("%s %d %d\n%.17g\n", kind == 2 ? "F8" : "E8", w, d, v);
    }
  }
  // The layouts of the long record files, many times: values around ties at the last decimal
  // and around the largest magnitude that fits, in single and double precision.
  const int layouts[][2] = {{8, 3}, {12, 5}};
  for (const auto& layout : layouts) {
    const int w = layout[0], d = layout[1];
    const double unit = std::pow(10.0, -d);
    for (int k = 0; k < 3000; ++k) {
      double v = random_value();
      if (k % 3 == 1) v = (static_cast<double>(pick(-99999, 99999)) + 0.5) * unit;
      if (k % 3 == 2) {
        v = (pick(0, 1) ? 1.0 : -1.0) * (std::pow(10.0, w - d - 1 - pick(0, 1)) - unit * 0.5 * pick(0, 2));
      }
      for (int step = pick(-2, 2); step != 0; step += step > 0 ? -1 : 1) {
        v = std::nextafter(v, step > 0 ? 1e300 : -1e300);
      }
      if (k % 2 == 0) {
        std::printf("F4 %d %d\n%.9g\n", w, d, static_cast<double>(static_cast<float>(v)));
      } else {
        std::printf("F8 %d %d\n%.17g\n", w, d, v);
      }
    }
  }
  for (int k = 0; k < 1000; ++k) std::printf("I 5 0\n%lld\n", static_cast<long long>(pick(-9999, 120000)));
}

// Iw and Fw.d into a field of w characters, as the writers of long records do.
void in_place_i(std::string& out, long long v, int w) {
  out.assign(static_cast<std::size_t>(w > 0 ? w : 0), '?');
  gs::fmt::i_into(out.data(), v, w);
}
void in_place_f(std::string& out, double v, int w, int d) {
  out.assign(static_cast<std::size_t>(w > 0 ? w : 0), '?');
  gs::fmt::f_into(out.data(), v, w, d);
}

void format_cases(bool in_place) {
  std::string kind;
  int w, d;
  while (std::cin >> kind >> w >> d) {
    std::string out;
    if (kind == "I") {
      long long v;
      std::cin >> v;
      if (in_place) in_place_i(out, v, w); else gs::fmt::i(out, v, w);
    } else if (kind[1] == '4') {
      std::string text;
      std::cin >> text;
      float v = std::strtof(text.c_str(), nullptr);
      if (kind[0] == 'F') {
        if (in_place) in_place_f(out, v, w, d); else gs::fmt::f(out, v, w, d);
      } else {
        gs::fmt::e(out, v, w, d);
      }
    } else {
      std::string text;
      std::cin >> text;
      double v = std::strtod(text.c_str(), nullptr);
      if (kind[0] == 'F') {
        if (in_place) in_place_f(out, v, w, d); else gs::fmt::f(out, v, w, d);
      } else {
        gs::fmt::e(out, v, w, d);
      }
    }
    std::cout << out << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "cases") {
    write_cases();
    return 0;
  }
  if (mode == "format" || mode == "in-place") {
    format_cases(mode == "in-place");
    return 0;
  }
  std::cerr << "usage: format_oracle cases|format|in-place\n";
  return 2;
}
