#include "common/freeform.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace gs {
namespace {

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
inline bool ends_item(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

// Powers of ten that are exact in each precision (Clinger's fast path).
constexpr float kPow10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr double kPow10d[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

template <class T>
bool parse_real_t(std::string_view text, T& value) {
  const char* p = text.data();
  const char* const e = p + text.size();
  const char* number = p;  // where from_chars starts: after a '+', at a '-'
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) {
    negative = (*p == '-');
    if (*p == '+') number = p + 1;
    ++p;
  }
  // Syntax check, gathering the decimal digits as an integer and a power of ten on the way.
  std::uint64_t mantissa = 0;
  int significant = 0;  // digits gathered into the mantissa after leading zeros
  int scale = 0;        // power of ten of the mantissa's last digit
  bool exact = true;    // all digits fit the mantissa
  std::size_t mantissa_digits = 0;
  auto take = [&](char c, bool fraction) {
    if (significant < 19) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (mantissa != 0) ++significant;
      if (fraction) --scale;
    } else {
      exact = false;
    }
  };
  while (p < e && is_digit(*p)) take(*p++, false), ++mantissa_digits;
  if (p < e && *p == '.') {
    ++p;
    while (p < e && is_digit(*p)) take(*p++, true), ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  const char* exponent_at = p;
  bool rewrite = false;  // D exponent or exponent without letter: not in from_chars's language
  int exponent = 0;
  if (p < e) {
    if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
      rewrite = (*p == 'd' || *p == 'D');
      ++p;
    } else if (*p == '+' || *p == '-') {
      rewrite = true;
    } else {
      return false;
    }
    bool exp_negative = false;
    if (p < e && (*p == '+' || *p == '-')) exp_negative = (*p++ == '-');
    const char* digits = p;
    while (p < e && is_digit(*p)) {
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    if (p == digits || p != e) return false;
    if (exp_negative) exponent = -exponent;
  }
  // Fast path: a mantissa and a power of ten both exact in T give a correctly rounded result.
  if (exact) {
    const int power = scale + exponent;
    if (mantissa == 0) {
      value = negative ? -T(0) : T(0);
      return true;
    }
    if constexpr (std::is_same_v<T, float>) {
      if (mantissa <= (1u << 24) && power >= -10 && power <= 10) {
        float m = static_cast<float>(mantissa);
        float r = power < 0 ? m / kPow10f[-power] : m * kPow10f[power];
        value = negative ? -r : r;
        return true;
      }
      // Through double: the correctly rounded double rounds to the correctly rounded float
      // unless it lies exactly halfway between two floats (then the slow path decides).
      if (mantissa <= (1ull << 53) && power >= -22 && power <= 22) {
        double m = static_cast<double>(mantissa);
        double d = power < 0 ? m / kPow10d[-power] : m * kPow10d[power];
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        if ((bits & ((1ull << 29) - 1)) != (1ull << 28)) {
          float r = static_cast<float>(d);
          value = negative ? -r : r;
          return true;
        }
      }
    } else {
      if (mantissa <= (1ull << 53) && power >= -22 && power <= 22) {
        double m = static_cast<double>(mantissa);
        double r = power < 0 ? m / kPow10d[-power] : m * kPow10d[power];
        value = negative ? -r : r;
        return true;
      }
    }
  }
  std::string copy;
  const char* first = number;
  const char* last = e;
  if (rewrite) {
    copy.assign(number, exponent_at);
    copy.push_back('e');
    const char* rest = exponent_at;
    if (*rest != '+' && *rest != '-') ++rest;  // drop the letter
    copy.append(rest, e);
    first = copy.data();
    last = first + copy.size();
  }
  T result{};
  auto r = std::from_chars(first, last, result, std::chars_format::general);
  if (r.ptr != last) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow is a failure; a value too small for the type reads as a signed zero.
    std::string z(first, last);
    double magnitude = std::fabs(std::strtod(z.c_str(), nullptr));
    if (magnitude >= 1.0) return false;
    result = negative ? -T(0) : T(0);
  } else if (r.ec != std::errc()) {
    return false;
  }
  value = result;
  return true;
}

// Assigns one item of a generic read.
struct ItemSink {
  const ReadItem* items;
  bool assign(std::size_t k, std::string_view token, bool quoted) const {
    const ReadItem& it = items[k];
    switch (it.kind) {
      case ReadItem::Kind::i32:
        return !quoted && parse_int(token, *static_cast<int*>(it.target));
      case ReadItem::Kind::f32:
        return !quoted && parse_real(token, *static_cast<float*>(it.target));
      case ReadItem::Kind::f64:
        return !quoted && parse_real(token, *static_cast<double*>(it.target));
      case ReadItem::Kind::text: {
        auto* s = static_cast<std::string*>(it.target);
        std::size_t len = static_cast<std::size_t>(it.length);
        s->assign(token.substr(0, len));
        s->resize(len, ' ');
        return true;
      }
    }
    return false;
  }
};

template <class T>
struct ValueSink {
  T* values;
  bool assign(std::size_t k, std::string_view token, bool quoted) const {
    if (quoted) return false;
    if constexpr (std::is_same_v<T, int>) {
      return parse_int(token, values[k]);
    } else {
      return parse_real(token, values[k]);
    }
  }
};

// The free-form read itself, shared by all forms.
template <class Sink>
ReadStatus parse_list(TextInput& in, std::size_t count, const Sink& sink) {
  std::string_view line;
  if (!in.next_line(line)) return ReadStatus::end;
  const char* p = line.data();
  const char* e = p + line.size();
  std::size_t k = 0;
  bool after_comma = true;  // the start of a read counts as just after a separator comma
  std::string unquoted;     // scratch for quoted texts with doubled quotes
  while (k < count) {
    for (;;) {
      while (p < e && is_blank(*p)) ++p;
      if (p < e) break;
      if (!in.next_line(line)) return ReadStatus::end;
      p = line.data();
      e = p + line.size();
    }
    const char c = *p;
    if (c == ',') {
      ++p;
      if (after_comma) ++k;  // empty value: the variable keeps its contents
      after_comma = true;
      continue;
    }
    if (c == '/') return ReadStatus::ok;

    // Optional repeat count "r*".
    std::size_t repeat = 1;
    const char* q = p;
    while (q < e && is_digit(*q)) ++q;
    if (q > p && q < e && *q == '*') {
      std::int64_t r = 0;
      for (const char* d = p; d < q; ++d) {
        r = r * 10 + (*d - '0');
        if (r > 2147483647) return ReadStatus::error;
      }
      if (r == 0) return ReadStatus::error;
      repeat = static_cast<std::size_t>(r);
      p = q + 1;
    }

    std::string_view token;
    bool quoted = false;
    bool empty = false;
    if (p < e && (*p == '\'' || *p == '"')) {
      const char quote = *p++;
      const char* start = p;
      bool doubled = false;
      while (p < e) {
        if (*p == quote) {
          if (p + 1 < e && p[1] == quote) {
            doubled = true;
            p += 2;
            continue;
          }
          break;
        }
        ++p;
      }
      if (doubled) {
        unquoted.clear();
        for (const char* s = start; s < p; ++s) {
          unquoted.push_back(*s);
          if (*s == quote) ++s;
        }
        token = unquoted;
      } else {
        token = std::string_view(start, static_cast<std::size_t>(p - start));
      }
      if (p < e) ++p;  // closing quote
      if (p < e && !ends_item(*p)) return ReadStatus::error;
      quoted = true;
    } else {
      const char* start = p;
      while (p < e && !ends_item(*p)) ++p;
      token = std::string_view(start, static_cast<std::size_t>(p - start));
      empty = token.empty();  // "r*" followed by a separator: r empty values
    }
    for (std::size_t n = 0; n < repeat && k < count; ++n, ++k) {
      if (!empty && !sink.assign(k, token, quoted)) return ReadStatus::error;
    }
    after_comma = false;
  }
  return ReadStatus::ok;
}

}  // namespace

bool parse_int(std::string_view text, int& value) {
  const char* p = text.data();
  const char* const e = p + text.size();
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  if (p == e) return false;
  std::int64_t v = 0;
  for (; p < e; ++p) {
    if (!is_digit(*p)) return false;
    v = v * 10 + (*p - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  value = static_cast<int>(v);
  return true;
}

bool parse_real(std::string_view text, float& value) { return parse_real_t(text, value); }
bool parse_real(std::string_view text, double& value) { return parse_real_t(text, value); }

ReadStatus read_items(TextInput& in, const ReadItem* items, std::size_t count) {
  return parse_list(in, count, ItemSink{items});
}

ReadStatus read_values(TextInput& in, float* values, std::size_t n) {
  return parse_list(in, n, ValueSink<float>{values});
}
ReadStatus read_values(TextInput& in, double* values, std::size_t n) {
  return parse_list(in, n, ValueSink<double>{values});
}
ReadStatus read_values(TextInput& in, int* values, std::size_t n) {
  return parse_list(in, n, ValueSink<int>{values});
}

ReadStatus read_text(TextInput& in, std::string& field, int width, int length) {
  std::string_view line;
  if (!in.next_line(line)) return ReadStatus::end;
  field.assign(line.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(length), ' ');
  return ReadStatus::ok;
}

}  // namespace gs
