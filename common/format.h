// Output formatting shared by every program of the suite.
//
// Two styles of record exist:
//  * formatted records, built from edit descriptors (Iw, Fw.d, Ew.d, Aw, nX): each field is
//    right-aligned in exactly w characters, numbers are rounded to d decimals (round half to
//    even on the exact binary value), and a value that does not fit (or is not finite) fills its
//    field with w asterisks; a record ends at its last field;
//  * free-form records: one leading blank, then the items; a number that follows another item is
//    preceded by one blank, texts are written as they stand. Integers are plain decimal; reals
//    are the shortest text that reads back to the same value in their own precision and always
//    carry a decimal point or an exponent.
//
// All functions append to a std::string, so a caller builds a line and hands it to a writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace gs::fmt {

// Every field is exactly w characters; a width of 0 or below writes nothing.
//
// Iw: integer right-aligned in w characters.
inline void i(std::string& out, std::int64_t value, int w);

// Fw.d: fixed point with d decimals in w characters. A negative value that rounds to zero keeps
// its minus sign; the zero before the decimal point is dropped only when the field has no room.
inline void f(std::string& out, double value, int w, int d);

// Ew.d: [-]0.ddddE+xx in w characters (exponent of three digits written as +xxx without the
// letter); the leading zero is dropped only when there is no room for it.
void e(std::string& out, double value, int w, int d);

// Iw and Fw.d written in place, the writers of both forms: the field goes into exactly w
// characters at `field` (nothing for w <= 0), the text that i() and f() append (they append
// through these). The caller provides the room; the return value is field + w (or field).
// Writers of long records of fixed layout build each record in place with them.
inline char* i_into(char* field, std::int64_t value, int w);
inline char* f_into(char* field, double value, int w, int d);

// Aw: the text in w characters: right-aligned behind blanks when shorter, its first w characters
// when longer.
void a(std::string& out, std::string_view text, int w);

// nX: n blanks before a field that follows. A record ends at its last transmitted character:
// a position edit after the last field writes nothing, so a record never ends with x() (blanks
// that an Aw field or a text holds stay).
inline void x(std::string& out, int n) { out.append(static_cast<std::size_t>(n), ' '); }

// Shortest round-trip text of a real in its own precision, with ".0" added when the shortest
// text has neither a decimal point nor an exponent.
void real_text(std::string& out, float value);
void real_text(std::string& out, double value);

// Plain decimal text of an integer, as a free-form record writes it. With real_text, it lets a
// program that writes millions of free-form records build each one straight into a writer's
// buffer.
void int_text(std::string& out, std::int64_t value);

// The texts of int_text and real_text written into a character buffer with room for
// kNumberChars characters; each returns the end of what it wrote. A program that writes
// millions of free-form records can build a record in a local buffer and hand it to the
// writer's buffer in one piece.
inline constexpr std::size_t kNumberChars = 32;
char* int_chars(char* out, std::int64_t value);
char* real_chars(char* out, float value);
char* real_chars(char* out, double value);

// Builder of one free-form record: Free().text("n =").num(4).str() gives " n = 4". A record
// with no items is an empty line; an empty text item still makes the record " ".
class Free {
 public:
  Free() : line_(" ") {}

  Free& text(std::string_view t) {
    line_.append(t);
    any_ = true;
    return *this;
  }

  template <class T>
  Free& num(T value) {
    if (any_) line_.push_back(' ');
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
      real_text(line_, value);
    } else {
      static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>,
                    "free-form numbers are integers, float or double");
      append_int(static_cast<std::int64_t>(value));
    }
    any_ = true;
    return *this;
  }

  // Several numbers of one kind in a row.
  template <class T>
  Free& nums(const T* values, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) num(values[k]);
    return *this;
  }

  // The record as a line without its line end; an empty record is an empty line.
  std::string str() const { return any_ ? line_ : std::string(); }

 private:
  void append_int(std::int64_t v);
  std::string line_;
  bool any_ = false;
};

// ---- Iw and Fw.d ---------------------------------------------------------------------------

namespace detail {

// The four decimal digits of every n < 10^4, leading zeros included, as four bytes of values
// 0..9, the most significant digit in the lowest byte (the first character in memory).
struct FourDigitTable {
  std::uint32_t digits[10000];
};
extern const FourDigitTable kFourDigits;

// The eight decimal digits of n < 10^8 in the same form: two look-ups, whose short chain of
// dependent steps lets the fields of a record be built side by side.
inline std::uint64_t eight_digits(std::uint64_t n) {
  const std::uint64_t high = n / 10000;
  return kFourDigits.digits[high] | (std::uint64_t{kFourDigits.digits[n - high * 10000]} << 32);
}

inline constexpr std::uint64_t kAsciiZeros = 0x3030303030303030ULL;
inline constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
inline constexpr double kFieldPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Every Iw and Fw.d field the word-at-a-time forms below do not write: signs and asterisks,
// wide fields, many decimals, large and non-finite values.
char* i_general(char* field, std::int64_t value, int w);
char* f_general(char* field, double value, int w, int d);

// Iw of 0 <= value < 10^w with w up to 8, the digits built as one word without a branch on them.
[[gnu::always_inline]] inline void i_word(char* field, std::uint64_t value, int w) {
  const std::uint64_t digits = eight_digits(value);
  // The first significant digit (the units digit at the latest, byte 7), counted in the field,
  // whose w characters are the last w of the eight.
  const int first = __builtin_ctzll(digits | (std::uint64_t{1} << 56)) / 8 - (8 - w);
  std::uint64_t text = (digits + kAsciiZeros) >> (8 * (8 - w));
  const std::uint64_t blanks = (std::uint64_t{1} << (8 * first)) - 1;  // first <= w - 1 <= 7
  text = (text & ~blanks) | (kBlanks & blanks);
  __builtin_memcpy(field, &text, static_cast<std::size_t>(w));
}

// Fw.d with d up to 7 and k = w - d - 1 from 1 to 8 characters before the point, the digits
// built as one or two words without a branch on them. False, writing nothing, for a value it
// does not take: then the general form writes the field.
[[gnu::always_inline]] inline bool f_word(char* field, double value, int w, int d) {
  const int k = w - d - 1;  // characters before the point: blanks, sign, integer digits
  constexpr double kTwo52 = 4503599627370496.0;
  // The magnitude times 10^d, rounded: below 2^40, hi is within half an ulp (2^-14) of the exact
  // product, so the integer nearest to hi is the integer nearest to the exact product unless
  // hi lies within 2^-12 of a half; those values (exact ties among them) and the values too
  // large for the field go the general way.
  constexpr double kTwo40 = 1099511627776.0;
  const double limit = kFieldPow10[w - 1] < kTwo40 ? kFieldPow10[w - 1] : kTwo40;
  const double magnitude = __builtin_fabs(value);
  const double hi = magnitude * kFieldPow10[d];
  if (!(hi < limit)) return false;
  const double nearest = (hi + kTwo52) - kTwo52;  // ties to even, below 2^52
  if (!(__builtin_fabs(hi - nearest) < 0.5 - 1.0 / 4096)) return false;
  const auto n = static_cast<std::uint64_t>(static_cast<std::int64_t>(nearest));
  const int negative = __builtin_signbit(value) ? 1 : 0;
  if (w <= 8) {
    // The digits as eight bytes; the units digit is byte 7 - d, the field's integer part takes
    // the k bytes up to it, its decimals the d bytes after it.
    const std::uint64_t digits = eight_digits(n);
    const int first = __builtin_ctzll(digits | (std::uint64_t{1} << (8 * (7 - d)))) / 8 - (8 - d - k);
    const int lead = first - negative;  // blanks before the sign or the first digit
    if (lead < 0) return false;         // the lone zero may go, or asterisks
    const std::uint64_t ascii = digits + kAsciiZeros;
    std::uint64_t text = ((ascii >> (8 * (8 - d - k))) & ((std::uint64_t{1} << (8 * k)) - 1)) |
                         (std::uint64_t{'.'} << (8 * k));
    if (d > 0) text |= (ascii >> (8 * (8 - d))) << (8 * (k + 1));
    const std::uint64_t blanks = (std::uint64_t{1} << (8 * lead)) - 1;
    text = (text & ~blanks) | (kBlanks & blanks);
    // A sign takes the place of the zero just before the first digit.
    text ^= static_cast<std::uint64_t>(negative * ('0' ^ '-')) << (8 * lead);
    __builtin_memcpy(field, &text, static_cast<std::size_t>(w));
    return true;
  }
  if (n < 100000000) {
    // All the digits in one word, as above; the field holds them behind w - 9 blanks.
    const std::uint64_t digits = eight_digits(n);
    const int lead = __builtin_ctzll(digits | (std::uint64_t{1} << (8 * (7 - d)))) / 8 - negative;
    if (lead >= 0) {
      __extension__ typedef unsigned __int128 Wide;
      const std::uint64_t ascii = digits + kAsciiZeros;
      const std::uint64_t whole_bytes = d == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (8 - d))) - 1;
      std::uint64_t whole = ascii & whole_bytes;
      const std::uint64_t blanks = (std::uint64_t{1} << (8 * lead)) - 1;
      whole = (whole & ~blanks) | (kBlanks & blanks);
      whole ^= static_cast<std::uint64_t>(negative * ('0' ^ '-')) << (8 * lead);
      constexpr Wide kAllBlanks = (static_cast<Wide>(kBlanks) << 64) | kBlanks;
      // Bytes w - 9 to w - 1 take the digits and the point, the bytes before them blanks.
      const Wide filled = (~static_cast<Wide>(0) >> (8 * (16 - w))) & ~((static_cast<Wide>(1) << (8 * (w - 9))) - 1);
      Wide text = (kAllBlanks & ~filled) | (static_cast<Wide>(whole) << (8 * (w - 9))) |
                  (static_cast<Wide>('.') << (8 * k));
      if (d > 0) text |= static_cast<Wide>(ascii >> (8 * (8 - d))) << (8 * (k + 1));
      __builtin_memcpy(field, &text, static_cast<std::size_t>(w));
      return true;
    }
  }
  // The integer part and the decimals apart, each in one word.
  const auto unit = static_cast<std::uint64_t>(kFieldPow10[d]);
  const std::uint64_t whole = n / unit;
  if (!(whole < static_cast<std::uint64_t>(kFieldPow10[k]))) return false;
  const std::uint64_t digits = eight_digits(whole);
  const int first = __builtin_ctzll(digits | (std::uint64_t{1} << 56)) / 8 - (8 - k);
  const int lead = first - negative;
  if (lead < 0) return false;
  std::uint64_t text = (digits + kAsciiZeros) >> (8 * (8 - k));
  const std::uint64_t blanks = (std::uint64_t{1} << (8 * lead)) - 1;
  text = (text & ~blanks) | (kBlanks & blanks);
  text ^= static_cast<std::uint64_t>(negative * ('0' ^ '-')) << (8 * lead);
  __builtin_memcpy(field, &text, static_cast<std::size_t>(k));
  std::uint64_t decimals = '.';
  if (d > 0) {
    const std::uint64_t ascii = eight_digits(n - whole * unit) + kAsciiZeros;
    decimals |= (ascii >> (8 * (8 - d))) << 8;
  }
  __builtin_memcpy(field + k, &decimals, static_cast<std::size_t>(d + 1));
  return true;
}

}  // namespace detail

// The word-at-a-time forms are inline, so that a field whose w and d are constants at the call
// (every writer of long records) is built without a branch on its layout. Writing the fields of
// brixtol's files (10,000,000 each of F12.5 and F8.3 and 4,000,000 of I5 on its
// benchmark) through the general forms alone makes its whole run 1.17 times as long (word forms
// against general forms: min 0.64, median 0.85 of 11 paired runs; bench/README.md).
[[gnu::always_inline]] inline char* i_into(char* field, std::int64_t value, int w) {
  if (w >= 1 && w <= 8 && value >= 0 && value < static_cast<std::int64_t>(detail::kFieldPow10[w])) {
    detail::i_word(field, static_cast<std::uint64_t>(value), w);
    return field + w;
  }
  return detail::i_general(field, value, w);
}

[[gnu::always_inline]] inline char* f_into(char* field, double value, int w, int d) {
  if (d >= 0 && d <= 7 && w >= d + 2 && w - d - 1 <= 8 && detail::f_word(field, value, w, d)) return field + w;
  return detail::f_general(field, value, w, d);
}

inline void i(std::string& out, std::int64_t value, int w) {
  if (w <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w));
  i_into(out.data() + at, value, w);
}

inline void f(std::string& out, double value, int w, int d) {
  if (w <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w));
  f_into(out.data() + at, value, w, d);
}

}  // namespace gs::fmt
