// Free-form reading of parameter lines, data records and console answers.
//
// One read takes a fixed number of values:
//  * values are separated by blanks or tabs, or by a comma with optional blanks around it;
//  * when a line holds fewer values than asked, the read continues on the next lines;
//  * after the last value the rest of its line is skipped (text there is a comment), so the
//    next read starts on the next line;
//  * an integer is an optionally signed string of digits that fits 32 bits; a real may be
//    written as an integer, with a decimal point and/or an exponent (E, e, D or d, or a signed
//    exponent without letter as in 1.0+3); inf, nan and hexadecimal forms are not reals, and a
//    value that overflows its type is a read failure (one that underflows reads as zero);
//  * a text item is either quoted ('...' or "...", a doubled quote standing for one) or a run of
//    characters ended by a blank, a tab, a comma, a slash or the line end; it is cut to its
//    field length or padded with blanks;
//  * a slash ends the read: the variables not yet read keep their contents, as does a variable
//    whose value is empty (two commas in a row, or a comma at the start of the read);
//  * "r*v" stands for r copies of v and "r*" for r empty values;
//  * a read of no values consumes one line.
// A read returns ReadStatus::end when the input ends before the last value, and
// ReadStatus::error when a value cannot be read into its variable: programs branch differently
// on the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/textinput.h"

namespace gs {

enum class ReadStatus { ok, end, error };

// A character variable of fixed length: after a read it holds exactly `length` characters.
struct TextField {
  std::string* value;
  int length;
};
inline TextField text_field(std::string& value, int length) { return TextField{&value, length}; }

// One variable of a free-form read.
struct ReadItem {
  enum class Kind : std::uint8_t { i32, f32, f64, text };
  Kind kind;
  void* target;
  int length;  // text only
};
inline ReadItem read_item(int& v) { return {ReadItem::Kind::i32, &v, 0}; }
inline ReadItem read_item(float& v) { return {ReadItem::Kind::f32, &v, 0}; }
inline ReadItem read_item(double& v) { return {ReadItem::Kind::f64, &v, 0}; }
inline ReadItem read_item(TextField f) { return {ReadItem::Kind::text, f.value, f.length}; }

ReadStatus read_items(TextInput& in, const ReadItem* items, std::size_t count);

// read_free(in, a, b, text_field(name, 40), ...): one free-form read of the given variables.
// read_free(in) skips one line.
template <class... T>
ReadStatus read_free(TextInput& in, T&&... vars) {
  if constexpr (sizeof...(T) == 0) {
    return read_items(in, nullptr, 0);
  } else {
    const ReadItem items[] = {read_item(vars)...};
    return read_items(in, items, sizeof...(T));
  }
}

// One record of n values, as read_free of n variables of the kind reads it (the form of data
// files). A line that holds the n values alone, plain numbers separated by blanks or tabs, is
// read in one pass; every other line goes the general way.
ReadStatus read_values(TextInput& in, float* values, std::size_t n);
ReadStatus read_values(TextInput& in, double* values, std::size_t n);
ReadStatus read_values(TextInput& in, int* values, std::size_t n);

// Text read of one line: its first `width` characters into `field`, which ends up `length`
// characters long (blank-padded). read_text(in, f, n, n) is the read "(a)" of an n-character
// field; read_text(in, f, 20, 40) is "(a20)" into a 40-character field.
ReadStatus read_text(TextInput& in, std::string& field, int width, int length);

// Conversions of one item, exposed for the console dialogues and for tests.
bool parse_int(std::string_view text, int& value);
bool parse_real(std::string_view text, float& value);
bool parse_real(std::string_view text, double& value);

}  // namespace gs
