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
  std::string text;
  fixed_text(text, value, w, d);
  std::memcpy(field, text.data(), static_cast<std::size_t>(w));
  return field + w;
}

char* i_general(char* field, std::int64_t value, int w) {
  if (w <= 0) return field;
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  const auto len = static_cast<std::size_t>(r.ptr - buf);
  const auto width = static_cast<std::size_t>(w);
  if (len > width) {
    std::memset(field, '*', width);
  } else {
    std::memset(field, ' ', width - len);
    std::memcpy(field + (width - len), buf, len);
  }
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
  out.append(buf, static_cast<std::size_t>(real_chars(buf, value) - buf));
}

void int_text(std::string& out, std::int64_t value) {
  char buf[kNumberChars];
  out.append(buf, static_cast<std::size_t>(int_chars(buf, value) - buf));
}

char* int_chars(char* out, std::int64_t value) { return std::to_chars(out, out + kNumberChars, value).ptr; }
char* real_chars(char* out, float value) { return shortest_chars(out, value); }
char* real_chars(char* out, double value) { return shortest_chars(out, value); }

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
