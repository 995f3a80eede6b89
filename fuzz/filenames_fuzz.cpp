// The two file-name clean-ups on fuzzed fields of every length.
//
// The first byte chooses the field length (1 to 512, or a length of 0 or below); the rest is the
// text put in the field (cut or blank-padded, or handed as it stands). Checked besides the
// absence of faults, against the rules themselves:
//   - the field keeps its length (a length of 0 or below leaves the text untouched);
//   - clean_file_name: the result is the first blank-delimited word of the field, moved to its
//     start, and cleaning it again changes nothing;
//   - trim_file_name: the result is a prefix of the field followed by blanks, holding no double
//     blank and no "-fi" or "\fi" mark, and trimming it again changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/filenames.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

bool blanks_from(const std::string& s, std::size_t k) { return s.find_first_not_of(' ', k) == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int len = data[0] >= 250 ? 250 - static_cast<int>(data[0]) : 1 + (data[0] * 2 + data[1] % 2) % 512;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string field = data[1] % 4 == 0 ? text : len > 0 ? gs::make_field(text, len) : text;

  std::string cleaned = field;
  gs::clean_file_name(cleaned, len);
  std::string trimmed = field;
  gs::trim_file_name(trimmed, len);
  if (len <= 0) {
    check(cleaned == field && trimmed == field, "a length of 0 or below changes nothing");
    return 0;
  }
  const std::size_t n = static_cast<std::size_t>(len);
  check(cleaned.size() == n && trimmed.size() == n, "the field keeps its length");

  // The field as the clean-ups see it: cut or padded to its length.
  std::string padded = field;
  padded.resize(n, ' ');
  std::string again = cleaned;
  gs::clean_file_name(again, len);
  check(again == cleaned, "cleaning twice changes nothing");
  const std::size_t word_end = cleaned.find(' ');
  if (word_end != std::string::npos) check(blanks_from(cleaned, word_end), "one word, then blanks");
  const std::string word = cleaned.substr(0, word_end);
  if (!word.empty()) check(padded.find(word) != std::string::npos, "the word comes from the field");

  again = trimmed;
  gs::trim_file_name(again, len);
  check(again == trimmed, "trimming twice changes nothing");
  std::size_t kept = trimmed.size();
  while (kept > 0 && trimmed[kept - 1] == ' ') --kept;
  check(padded.compare(0, kept, trimmed, 0, kept) == 0, "a prefix of the field is kept");
  const std::string name = trimmed.substr(0, kept);
  check(name.find("  ") == std::string::npos, "no double blank is kept");
  check(name.find("-fi") == std::string::npos && name.find("\\fi") == std::string::npos, "no mark is kept");
  return 0;
}
