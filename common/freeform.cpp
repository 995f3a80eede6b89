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

// The value of a decimal whose digits, all of them, form the integer `mantissa`, times 10^power
// (Clinger's fast path): when both are exact in T (or, for float, in double, the result then
// not lying halfway between two floats) one multiplication or division rounds correctly.
// False when the value needs the general conversion. The data of a data file nearly always
// take it: with every value converted by the general conversion instead, the reader benchmark
// takes 1.9 times as long (new/without, min 0.45, median 0.52 of 9 paired runs;
// bench/README.md).
template <class T>
[[gnu::always_inline]] inline bool exact_value(std::uint64_t mantissa, int power, bool negative, T& value) {
  if (mantissa == 0) {
    value = negative ? -T(0) : T(0);
    return true;
  }
  if constexpr (std::is_same_v<T, float>) {
    if (mantissa <= (1u << 24) && power >= -10 && power <= 10) {
      const float m = static_cast<float>(mantissa);
      const float r = power < 0 ? m / kPow10f[-power] : m * kPow10f[power];
      value = negative ? -r : r;
      return true;
    }
    // Through double: the correctly rounded double rounds to the correctly rounded float
    // unless it lies exactly halfway between two floats.
    if (mantissa <= (1ull << 53) && power >= -22 && power <= 22) {
      const double m = static_cast<double>(mantissa);
      const double d = power < 0 ? m / kPow10d[-power] : m * kPow10d[power];
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      if ((bits & ((1ull << 29) - 1)) != (1ull << 28)) {
        const float r = static_cast<float>(d);
        value = negative ? -r : r;
        return true;
      }
    }
  } else {
    if (mantissa <= (1ull << 53) && power >= -22 && power <= 22) {
      const double m = static_cast<double>(mantissa);
      const double r = power < 0 ? m / kPow10d[-power] : m * kPow10d[power];
      value = negative ? -r : r;
      return true;
    }
  }
  return false;
}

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
  // A mantissa and a power of ten both exact in T give a correctly rounded result directly.
  if (exact && exact_value(mantissa, scale + exponent, negative, value)) return true;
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
ReadStatus parse_list(TextInput& in, std::string_view line, std::size_t count, const Sink& sink) {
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

// A record of plain numbers on one line: its n values first on the line, separated by blanks
// or tabs, each an optionally signed decimal of at most 19 digits (for reals with a point
// and an exponent E, e, D or d if any; for integers digits only). Most data files hold nothing
// else, and such a line is read here in one pass over its characters. False when the line
// holds anything else (fewer values, a comma, a slash, a repeat count, a quote, a value of
// another form or one that is not valid): the general read then reads the record from the same
// line. The values this path stores are those the general read stores for the same line.
template <class T>
bool read_plain_record(std::string_view line, T* values, std::size_t n) {
  const char* p = line.data();
  const char* const e = p + line.size();
  for (std::size_t k = 0; k < n; ++k) {
    while (p < e && is_blank(*p)) ++p;
    if (p == e) return false;
    const char* const start = p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = (*p++ == '-');
    // The digits, gathered into the mantissa while it has room for them (19 digits); a value
    // of more digits goes the general way.
    std::uint64_t mantissa = 0;
    int count = 0;
    auto take = [&](char c) {
      if (count < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (count < 20) ++count;  // 20: more than the mantissa holds
    };
    while (p < e && is_digit(*p)) take(*p++);
    if constexpr (std::is_same_v<T, int>) {
      if (count == 0 || count > 10 || (p < e && !is_blank(*p))) return false;
      const std::int64_t v = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
      if (v < INT32_MIN || v > INT32_MAX) return false;
      values[k] = static_cast<int>(v);
    } else {
      const char* decimals = p;
      if (p < e && *p == '.') {
        decimals = ++p;
        while (p < e && is_digit(*p)) take(*p++);
      }
      if (count == 0 || count > 19) return false;
      int power = -static_cast<int>(p - decimals);  // at most 19 decimals
      if (p < e && !is_blank(*p)) {
        if (*p != 'e' && *p != 'E' && *p != 'd' && *p != 'D') return false;
        ++p;
        bool exp_negative = false;
        if (p < e && (*p == '+' || *p == '-')) exp_negative = (*p++ == '-');
        const char* const exp_digits = p;
        int exponent = 0;
        while (p < e && is_digit(*p) && p - exp_digits < 4) exponent = exponent * 10 + (*p++ - '0');
        if (p == exp_digits || (p < e && !is_blank(*p))) return false;
        power += exp_negative ? -exponent : exponent;
      }
      if (!exact_value(mantissa, power, negative, values[k]) &&
          !parse_real_t(std::string_view(start, static_cast<std::size_t>(p - start)), values[k])) {
        return false;
      }
    }
  }
  return true;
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
  std::string_view line;
  if (!in.next_line(line)) return ReadStatus::end;
  return parse_list(in, line, count, ItemSink{items});
}

namespace {
// A record of plain numbers is read in one pass; any other goes the general way. On the reader
// benchmark (1,000,000 records of 5 values into single precision) the plain pass reads the
// file in 0.57 times the general read's time (min 0.54, median 0.57 of 9 paired runs of the
// whole process; bench/README.md).
template <class T>
ReadStatus read_record(TextInput& in, T* values, std::size_t n) {
  std::string_view line;
  if (!in.next_line(line)) return ReadStatus::end;
  if (read_plain_record(line, values, n)) return ReadStatus::ok;
  return parse_list(in, line, n, ValueSink<T>{values});
}
}  // namespace

ReadStatus read_values(TextInput& in, float* values, std::size_t n) { return read_record(in, values, n); }
ReadStatus read_values(TextInput& in, double* values, std::size_t n) { return read_record(in, values, n); }
ReadStatus read_values(TextInput& in, int* values, std::size_t n) { return read_record(in, values, n); }

ReadStatus read_text(TextInput& in, std::string& field, int width, int length) {
  std::string_view line;
  if (!in.next_line(line)) return ReadStatus::end;
  field.assign(line.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(length), ' ');
  return ReadStatus::ok;
}

}  // namespace gs
