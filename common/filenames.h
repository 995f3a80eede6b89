// File names read from parameter lines.
//
// A name field is a fixed-length text padded with blanks; the name is the field without its
// trailing blanks. Only the space counts as a blank here (a tab is an ordinary character).
#pragma once

#include <string>
#include <string_view>

namespace gs {

// Drops leading blanks and cuts the field after its first blank-delimited word.
void clean_file_name(std::string& field, int len);

// Cuts the field at its first double blank, then at a "-fi" mark, then at a backslash followed
// by "fi" (the mark goes with the cut). Leading blanks stay.
void trim_file_name(std::string& field, int len);

// The name held by a field: the field without its trailing blanks.
std::string field_name(std::string_view field);

// A field of `len` characters holding `text` (cut or blank-padded).
std::string make_field(std::string_view text, int len);

}  // namespace gs
