// The formatter on fuzzed values: Iw, Fw.d and Ew.d of arbitrary doubles and integers.
//
// Input: 8 bytes of a double (any bit pattern: infinities, not-a-numbers, subnormals), 8 bytes
// of an integer, then a width and a number of decimals. Checked:
//   - every field is exactly w characters (nothing for w <= 0);
//   - Fw.d and Iw: the writers (a field built as one or two words where it allows) and their
//     general forms write the same text, at the layouts the programs use as constants too;
//   - against the C library's correctly rounded conversions ("%.*f", "%.*e", "%lld"): the digits,
//     the sign (a negative value that rounds to zero keeps it), the dropped leading zero when
//     the field has no room for it, and asterisks when the value does not fit or is not finite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/format.h"

namespace {

void check(bool ok, const char* what, const std::string& a, const std::string& b) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s: [%s] [%s]\n", what, a.c_str(), b.c_str());
    std::abort();
  }
}

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

// The field of a number text `body` (without sign) in w characters; `lead_zero` when body
// starts with a zero that may go for lack of room.
std::string fit(const std::string& body, bool negative, int w, bool lead_zero) {
  std::string text = (negative ? "-" : "") + body;
  if (text.size() > static_cast<std::size_t>(w) && lead_zero) text = (negative ? "-" : "") + body.substr(1);
  if (text.size() > static_cast<std::size_t>(w)) return stars(w);
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

std::string reference_f(double v, int w, int d) {
  if (w <= 0) return "";
  if (!std::isfinite(v) || d < 0) return stars(w);
  std::string digits(400 + static_cast<std::size_t>(d), '\0');
  const int n = std::snprintf(digits.data(), digits.size(), "%.*f", d, std::fabs(v));
  digits.resize(static_cast<std::size_t>(n));
  if (d == 0) digits.push_back('.');
  return fit(digits, std::signbit(v), w, digits[0] == '0' && d > 0);
}

std::string reference_e(double v, int w, int d) {
  if (w <= 0) return "";
  if (!std::isfinite(v) || d < 1) return stars(w);
  std::string mantissa(static_cast<std::size_t>(d), '0');
  int exponent = 0;
  if (v != 0) {
    char buf[600];
    std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(v));  // D.DDDe+XX
    const std::string text(buf);
    const std::size_t e = text.find('e');
    mantissa.clear();
    for (std::size_t k = 0; k < e; ++k) {
      if (text[k] != '.') mantissa.push_back(text[k]);
    }
    exponent = std::atoi(text.c_str() + e + 1) + 1;
  }
  if (std::abs(exponent) > 999) return stars(w);
  char exp[8];
  if (std::abs(exponent) <= 99) {
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  } else {
    std::snprintf(exp, sizeof exp, "%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  }
  return fit("0." + mantissa + exp, std::signbit(v), w, true);
}

std::string reference_i(std::int64_t v, int w) {
  if (w <= 0) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  std::string body(buf);
  const bool negative = body[0] == '-';
  if (negative) body.erase(0, 1);
  return fit(body, negative, w, false);
}

template <int W, int D>
void check_f_layout(double v) {
  char field[W], general[W];
  gs::fmt::f_into(field, v, W, D);
  gs::fmt::detail::f_general(general, v, W, D);
  check(std::string(field, W) == std::string(general, W), "constant Fw.d", std::string(field, W),
        std::string(general, W));
}

template <int W>
void check_i_layout(std::int64_t v) {
  char field[W], general[W];
  gs::fmt::i_into(field, v, W);
  gs::fmt::detail::i_general(general, v, W);
  check(std::string(field, W) == std::string(general, W), "constant Iw", std::string(field, W),
        std::string(general, W));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 18) return 0;
  double v;
  std::int64_t n;
  std::memcpy(&v, data, 8);
  std::memcpy(&n, data + 8, 8);
  const int w = static_cast<int>(data[16] % 72) - 2;  // -2 .. 69
  const int d = static_cast<int>(data[17] % 40) - 1;  // -1 .. 38
  // Single-precision data and small magnitudes are what the programs write most: half the time
  // the value is taken through float, or scaled into the range of the fields.
  if (size > 18 && data[18] % 3 == 1) v = static_cast<double>(static_cast<float>(v));
  if (size > 18 && data[18] % 3 == 2 && std::isfinite(v)) v = std::fmod(v, 1e6);

  std::string f;
  gs::fmt::f(f, v, w, d);
  check(f == reference_f(v, w, d), "Fw.d", f, reference_f(v, w, d));
  if (w > 0) {
    std::string into(static_cast<std::size_t>(w), '?');
    gs::fmt::detail::f_general(into.data(), v, w, d);
    check(into == f, "general Fw.d", into, f);
  }
  std::string e;
  gs::fmt::e(e, v, w, d);
  check(e == reference_e(v, w, d), "Ew.d", e, reference_e(v, w, d));
  std::string i;
  gs::fmt::i(i, n, w);
  check(i == reference_i(n, w), "Iw", i, reference_i(n, w));
  if (w > 0) {
    std::string into(static_cast<std::size_t>(w), '?');
    gs::fmt::detail::i_general(into.data(), n, w);
    check(into == i, "general Iw", into, i);
  }
  const std::int64_t small = n % 200000000;
  check_f_layout<8, 3>(v);
  check_f_layout<12, 5>(v);
  check_f_layout<10, 4>(v);
  check_f_layout<16, 7>(v);
  check_f_layout<9, 0>(v);
  check_i_layout<5>(n);
  check_i_layout<5>(small);
  check_i_layout<8>(small);
  check_i_layout<1>(small % 20);
  return 0;
}
