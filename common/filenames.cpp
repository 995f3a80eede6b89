/*
 * Normalizes fixed-length, blank-padded name fields in place and converts between such fields and
 * plain names. Both in-place functions first force the field to exactly len characters, cutting it
 * or padding it with spaces, and do nothing for len 0 or below.
 */
#include "common/filenames.h"

namespace gs {

void clean_file_name(std::string& field, int len) {
  if (len <= 0) return;
  const std::size_t n = static_cast<std::size_t>(len);
  field.resize(n, ' ');
  // Left-justify: the first non-blank among positions 1..len-1.
  std::size_t first = n;
  // The last position is never searched. Example: with len 8, "  ab cd" becomes "ab cd   ", and
  // the cut below makes it "ab      ".
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (field[k] != ' ') {
      first = k;
      break;
    }
  }
  if (first != n && first > 0) {
    for (std::size_t k = 0; k + first < n; ++k) field[k] = field[k + first];
    for (std::size_t k = n - first; k < n; ++k) field[k] = ' ';
  }
  // Cut after the first blank among positions 1..len-1.
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (field[k] == ' ') {
      for (std::size_t m = k + 1; m < n; ++m) field[m] = ' ';
      break;
    }
  }
}

void trim_file_name(std::string& field, int len) {
  if (len <= 0) return;
  const std::size_t n = static_cast<std::size_t>(len);
  field.resize(n, ' ');
  // Example: with len 16, "data.dat -file" keeps all up to its closing double blank, then the
  // "-fi" at index 9 clears the rest, leaving "data.dat".
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (field[k] == ' ' && field[k + 1] == ' ') {
      for (std::size_t m = k + 1; m < n; ++m) field[m] = ' ';
      break;
    }
  }
  // For each mark, only its first match counts, and only when both following letters lie inside
  // the field.
  for (char mark : {'-', '\\'}) {
    for (std::size_t k = 0; k + 2 < n; ++k) {
      if (field[k] == mark && field[k + 1] == 'f' && field[k + 2] == 'i') {
        for (std::size_t m = k; m < n; ++m) field[m] = ' ';
        break;
      }
    }
  }
}

std::string field_name(std::string_view field) {
  // An empty or all-blank field gives the empty name.
  std::size_t end = field.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(field.substr(0, end + 1));
}

std::string make_field(std::string_view text, int len) {
  std::string f(text.substr(0, static_cast<std::size_t>(len)));
  f.resize(static_cast<std::size_t>(len), ' ');
  return f;
}

}  // namespace gs
