#include "common/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace gs::fmt {
namespace {

void stars(std::string& out, int w) {
  if (w > 0) out.append(static_cast<std::size_t>(w), '*');
}

void pad_left(std::string& out, std::size_t len, int w) {
  if (static_cast<std::size_t>(w) > len) out.append(static_cast<std::size_t>(w) - len, ' ');
}

}  // namespace

void i(std::string& out, std::int64_t value, int w) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::size_t len = static_cast<std::size_t>(r.ptr - buf);
  if (len > static_cast<std::size_t>(w)) {
    stars(out, w);
    return;
  }
  pad_left(out, len, w);
  out.append(buf, len);
}

void f(std::string& out, double value, int w, int d) {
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
  std::size_t skip = 0;
  std::size_t len = (negative ? 1u : 0u) + int_len + 1 + static_cast<std::size_t>(d);
  if (len > static_cast<std::size_t>(w)) {
    // Only an integer part of a lone zero may go, and only when decimals remain.
    if (int_len == 1 && buf[0] == '0' && d > 0 && len - 1 <= static_cast<std::size_t>(w)) {
      skip = 1;
      --len;
    } else {
      stars(out, w);
      return;
    }
  }
  pad_left(out, len, w);
  if (negative) out.push_back('-');
  out.append(buf + skip, int_len - skip);
  out.push_back('.');
  if (d > 0) out.append(buf + int_len + 1, static_cast<std::size_t>(d));
}

void e(std::string& out, double value, int w, int d) {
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
  bool drop_zero = false;
  if (len > static_cast<std::size_t>(w)) {
    if (len - 1 <= static_cast<std::size_t>(w)) {
      drop_zero = true;
      --len;
    } else {
      stars(out, w);
      return;
    }
  }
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
template <class T>
void shortest(std::string& out, T value) {
  if (std::isnan(value)) {
    out.append("NaN");
    return;
  }
  if (std::isinf(value)) {
    out.append(value < 0 ? "-Infinity" : "Infinity");
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  out.append(text);
  if (text.find_first_of(".e") == std::string_view::npos) out.append(".0");
}
}  // namespace

void real_text(std::string& out, float value) { shortest(out, value); }
void real_text(std::string& out, double value) { shortest(out, value); }

void Free::append_int(std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  line_.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

}  // namespace gs::fmt
