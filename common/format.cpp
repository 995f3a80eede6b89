#include "common/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>


namespace gs::fmt {
namespace {

void stars(std::string& out, int w) {
  if (w > 0) out.append(static_cast<std::size_t>(w), '*');
}

void pad_left(std::string& out, std::size_t len, int w) {
  if (static_cast<std::size_t>(w) > len) out.append(static_cast<std::size_t>(w) - len, ' ');
}

// The width rule of Fw.d and Ew.d: a field of `len` characters must fit in w; when it does not,
// the zero before the decimal point may go if `zero_optional`. Returns how many characters
// to leave out in front (0 or 1, and len shrinks with it), or -1 when the field takes
// asterisks.
int fit_field(std::size_t& len, int w, bool zero_optional) {
  if (len <= static_cast<std::size_t>(w)) return 0;
  if (zero_optional && len - 1 <= static_cast<std::size_t>(w)) {
    --len;
    return 1;
  }
  return -1;
}

// "00", "01", ..., "99": two digits at a time.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr double kTwo52 = 4503599627370496.0;

// The digits of Fw.d of a value that a float holds exactly, with d <= 12: value * 10^d is then
// exact in double precision (24 mantissa bits times 5^d < 2^28), so rounding that product to an
// integer, ties to even, gives the d-decimal digits directly. Returns false for any other
// value. The data written in single precision take this path.
bool scaled_single(double value, int d, std::uint64_t& n) {
  if (d < 0 || d > 12) return false;
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1.0e15)) return false;
  if (static_cast<double>(static_cast<float>(magnitude)) != magnitude) return false;
  const double scaled = magnitude * kPow10[d];
  // Below 2^52, adding and taking away 2^52 rounds to an integer, ties to even (the default
  // rounding of the arithmetic); no branch on the digits, which the data make unpredictable.
  if (!(scaled < kTwo52)) return false;
  const double rounded = (scaled + kTwo52) - kTwo52;
  n = static_cast<std::uint64_t>(rounded);
  return true;
}

// The digits of Fw.d of any double with d <= 12 and value * 10^d below 2^52 in magnitude. The
// exact product of the magnitude and 10^d is hi + lo, hi the rounded product and lo its rounding
// error (exact by a fused multiply-add); the digits are the integer nearest to hi + lo, ties to
// even, found by exact comparisons. Returns false for any other value.
bool scaled_double(double value, int d, std::uint64_t& n) {
  if (d < 0 || d > 12) return false;
  const double magnitude = std::fabs(value);
  const double scale = kPow10[d];
  const double hi = magnitude * scale;
  if (!(hi < kTwo52)) return false;
  const double lo = std::fma(magnitude, scale, -hi);
  n = 0;
  if (hi >= 1.0) {
    // r, the integer nearest to hi; t = hi - r is exact and lies in [-0.5, 0.5]. Both hi and r
    // are multiples of ulp(hi), which lies in [2^-52, 0.5], so 0.5 - t and -0.5 - t are exact.
    const double r = (hi + kTwo52) - kTwo52;
    const double t = hi - r;
    const double up = 0.5 - t;
    const double down = -0.5 - t;
    n = static_cast<std::uint64_t>(r);
    if (lo > up || (lo == up && (n & 1u) != 0)) {
      ++n;
    } else if (lo < down || (lo == down && (n & 1u) != 0)) {
      --n;
    }
  } else if (hi >= 0.25) {
    // The digits are 0 or 1; ulp(hi) >= 2^-54 makes 0.5 - hi exact. A tie rounds to 0.
    n = lo > 0.5 - hi ? 1u : 0u;
  }
  return true;
}

// The digits of Fw.d of a finite value by one of the two short cuts above; false when neither
// applies (d above 12, or a magnitude too large for them).
bool scaled_digits(double value, int d, std::uint64_t& n) {
  return scaled_single(value, d, n) || scaled_double(value, d, n);
}

// 10^k for k = 0..19.
constexpr std::uint64_t kPow10u[] = {
    1ull,                  10ull,                  100ull,                  1000ull,
    10000ull,              100000ull,              1000000ull,              10000000ull,
    100000000ull,          1000000000ull,          10000000000ull,          100000000000ull,
    1000000000000ull,      10000000000000ull,      100000000000000ull,      1000000000000000ull,
    10000000000000000ull,  100000000000000000ull,  1000000000000000000ull,  10000000000000000000ull};

// The number of decimal digits of n (1 for 0).
int digit_count(std::uint64_t n) {
  // log10(2) ~ 1233/4096 gives t from the bit length: n has t or t + 1 digits. 0 counts as 1,
  // which has as many digits (10^t is even for t > 0, so n | 1 < 10^t exactly when n < 10^t).
  const std::uint64_t m = n | 1u;
  const int bits = 64 - __builtin_clzll(m);
  const int t = (bits * 1233) >> 12;
  return t + 1 - (m < kPow10u[t] ? 1 : 0);
}

// Writes the digits of n right to left, ending just before p, at least one; returns the first.
char* digits_before(char* p, std::uint64_t n) {
  while (n >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (n >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * n, 2);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  return p;
}

// Fw.d into the w >= 1 characters at `field`, of a value whose magnitude rounded to d decimals
// is n / 10^d.
void place_fixed(char* field, std::uint64_t n, bool negative, int w, int d) {
  const int ndigits = digit_count(n);
  const bool lone_zero = ndigits <= d;  // the integer part is 0
  const int int_len = lone_zero ? 1 : ndigits - d;
  int len = (negative ? 1 : 0) + int_len + 1 + d;
  // Only an integer part of a lone zero may go, and only when decimals remain.
  bool drop = false;
  if (len > w) {
    if (!(lone_zero && d > 0 && len - 1 <= w)) {
      std::memset(field, '*', static_cast<std::size_t>(w));
      return;
    }
    drop = true;
  }
  char* p = field + w;
  int left = d;
  for (; left >= 2; left -= 2) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (left == 1) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  *--p = '.';
  if (!drop) p = digits_before(p, n);
  if (negative) *--p = '-';
  while (p > field) *--p = ' ';
}

}  // namespace

namespace detail {

namespace {
// Fw.d appended to `out` from the exact decimal digits of the value.
void fixed_text(std::string& out, double value, int w, int d) {
  if (!std::isfinite(value) || d < 0) {
    stars(out, w);
    return;
  }
  const bool negative = std::signbit(value);
  // The largest double has 309 integer digits; the buffer also holds the point and d decimals.
  char local[400];
  std::string heap;
  char* buf = local;
  std::size_t cap = sizeof local;
  if (static_cast<std::size_t>(d) + 320 > cap) {
    heap.resize(static_cast<std::size_t>(d) + 320);
    buf = heap.data();
    cap = heap.size();
  }
  auto r = std::to_chars(buf, buf + cap, std::fabs(value), std::chars_format::fixed, d);
  if (r.ec != std::errc()) {
    stars(out, w);
    return;
  }
  const std::size_t total = static_cast<std::size_t>(r.ptr - buf);
  // buf holds "I.F" (or "I" when d = 0); the integer part I is "0" for magnitudes below 1.
  const std::size_t int_len = d > 0 ? total - static_cast<std::size_t>(d) - 1 : total;
  std::size_t len = (negative ? 1u : 0u) + int_len + 1 + static_cast<std::size_t>(d);
  // Only an integer part of a lone zero may go, and only when decimals remain.
  const int drop = fit_field(len, w, int_len == 1 && buf[0] == '0' && d > 0);
  if (drop < 0) {
    stars(out, w);
    return;
  }
  const std::size_t skip = static_cast<std::size_t>(drop);
  pad_left(out, len, w);
  if (negative) out.push_back('-');
  out.append(buf + skip, int_len - skip);
  out.push_back('.');
  if (d > 0) out.append(buf + int_len + 1, static_cast<std::size_t>(d));
}

}  // namespace

char* f_general(char* field, double value, int w, int d) {
  if (w <= 0) return field;
  std::uint64_t n = 0;
  if (std::isfinite(value) && scaled_digits(value, d, n)) {
    place_fixed(field, n, std::signbit(value), w, d);
  } else {
    // Large magnitudes, many decimals, non-finite values: the general form, always w characters.
    std::string text;
    fixed_text(text, value, w, d);
    std::memcpy(field, text.data(), static_cast<std::size_t>(w));
  }
  return field + w;
}

char* i_general(char* field, std::int64_t value, int w) {
  if (w <= 0) return field;
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  const int len = digit_count(magnitude) + (negative ? 1 : 0);
  if (len > w) {
    std::memset(field, '*', static_cast<std::size_t>(w));
    return field + w;
  }
  char* p = digits_before(field + w, magnitude);
  if (negative) *--p = '-';
  while (p > field) *--p = ' ';
  return field + w;
}

}  // namespace detail

void e(std::string& out, double value, int w, int d) {
  if (w <= 0) return;  // a field of no characters
  if (!std::isfinite(value) || d < 1) {
    stars(out, w);
    return;
  }
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  std::string mantissa;
  int exponent = 0;
  if (magnitude == 0.0) {
    mantissa.assign(static_cast<std::size_t>(d), '0');
  } else {
    // d significant digits, correctly rounded: "D.DDDe+XX" -> 0.DDDD x 10^(XX+1).
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, d - 1);
    if (r.ec != std::errc()) {
      stars(out, w);
      return;
    }
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    std::size_t epos = text.find('e');
    for (char c : text.substr(0, epos))
      if (c != '.') mantissa.push_back(c);
    exponent = std::atoi(std::string(text.substr(epos + 1)).c_str()) + 1;
  }
  // E+xx for exponents up to 99, +xxx (no letter) up to 999.
  char exp_buf[5];
  std::size_t exp_len = 0;
  const int abs_exp = std::abs(exponent);
  if (abs_exp > 999) {
    stars(out, w);
    return;
  }
  if (abs_exp <= 99) exp_buf[exp_len++] = 'E';
  exp_buf[exp_len++] = exponent < 0 ? '-' : '+';
  if (abs_exp > 99) exp_buf[exp_len++] = static_cast<char>('0' + abs_exp / 100);
  exp_buf[exp_len++] = static_cast<char>('0' + abs_exp / 10 % 10);
  exp_buf[exp_len++] = static_cast<char>('0' + abs_exp % 10);
  const std::string_view exp_text(exp_buf, exp_len);
  std::size_t len = (negative ? 1u : 0u) + 2 + mantissa.size() + exp_text.size();
  const int drop = fit_field(len, w, true);
  if (drop < 0) {
    stars(out, w);
    return;
  }
  const bool drop_zero = drop == 1;
  pad_left(out, len, w);
  if (negative) out.push_back('-');
  if (!drop_zero) out.push_back('0');
  out.push_back('.');
  out.append(mantissa);
  out.append(exp_text);
}

void a(std::string& out, std::string_view text, int w) {
  if (w <= 0) return;
  if (text.size() >= static_cast<std::size_t>(w)) {
    out.append(text.substr(0, static_cast<std::size_t>(w)));
  } else {
    pad_left(out, text.size(), w);
    out.append(text);
  }
}

namespace {
// The shortest round-trip text of a real, with ".0" added when it has neither a decimal point
// nor an exponent; at most kNumberChars characters (a double takes up to 24, 26 with ".0").
template <class T>
char* shortest_chars(char* out, T value) {
  if (std::isnan(value)) {
    std::memcpy(out, "NaN", 3);
    return out + 3;
  }
  if (std::isinf(value)) {
    const std::string_view text = value < 0 ? "-Infinity" : "Infinity";
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  char* end = std::to_chars(out, out + kNumberChars, value).ptr;
  // A text of a few characters: a plain loop costs less than two library searches.
  bool plain = true;
  for (const char* p = out; p < end; ++p) {
    if (*p == '.' || *p == 'e') plain = false;
  }
  if (plain) {
    *end++ = '.';
    *end++ = '0';
  }
  return end;
}
}  // namespace

void real_text(std::string& out, float value) {
  char buf[kNumberChars];
  out.append(buf, static_cast<std::size_t>(real_chars(buf, value) - buf));
}
void real_text(std::string& out, double value) {
  char buf[kNumberChars];
  out.append(buf, static_cast<std::size_t>(shortest_chars(buf, value) - buf));
}

void int_text(std::string& out, std::int64_t value) {
  char buf[kNumberChars];
  out.append(buf, static_cast<std::size_t>(int_chars(buf, value) - buf));
}

char* int_chars(char* out, std::int64_t value) { return std::to_chars(out, out + kNumberChars, value).ptr; }
char* real_chars(char* out, float value) { return shortest_chars(out, value); }

void Free::append_int(std::int64_t v) { int_text(line_, v); }

namespace detail {

namespace {
constexpr FourDigitTable four_digit_table() {
  FourDigitTable table{};
  for (std::uint32_t n = 0; n < 10000; ++n) {
    table.digits[n] = (n / 1000) | ((n / 100 % 10) << 8) | ((n / 10 % 10) << 16) | ((n % 10) << 24);
  }
  return table;
}
}  // namespace

// Built when the program is compiled.
alignas(64) constinit const FourDigitTable kFourDigits = four_digit_table();

}  // namespace detail

}  // namespace gs::fmt
