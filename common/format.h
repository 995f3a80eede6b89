// Output formatting shared by every program of the suite.
//
// Two styles of record exist:
//  * formatted records, built from edit descriptors (Iw, Fw.d, Ew.d, Aw, nX): each field is
//    right-aligned in exactly w characters, numbers are rounded to d decimals (exact value of
//    the binary number, ties to even, as the usual run-time libraries do), and a value that does
//    not fit (or is not finite) fills its field with w asterisks;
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

// Iw: integer right-aligned in w characters.
void i(std::string& out, std::int64_t value, int w);

// Fw.d: fixed point with d decimals in w characters. A negative value that rounds to zero keeps
// its minus sign; the zero before the decimal point is dropped only when the field has no room.
void f(std::string& out, double value, int w, int d);

// Ew.d: [-]0.ddddE+xx in w characters (exponent of three digits written as +xxx without the
// letter); the leading zero is dropped only when there is no room for it.
void e(std::string& out, double value, int w, int d);

// Aw: the text in w characters: right-aligned behind blanks when shorter, its first w characters
// when longer.
void a(std::string& out, std::string_view text, int w);

// nX: n blanks.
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

}  // namespace gs::fmt
