// The free-form reader on fuzzed text: reads of every kind of item, over several lines.
//
// The first bytes choose the reads: each byte is one read of up to eight items (integer,
// single, double, text of a chosen length), of a record of n values through the fast path, or a
// "(aN)" text read; the rest is the text read. Checked besides the absence of faults:
//   - a record read through read_values gives the same status and values as the same read of n
//     items through read_free;
//   - a text item ends up exactly its field length long;
//   - every real a read accepts is the value the C library reads from the same token (D and d
//     exponents and the exponent without its letter rewritten), and every integer is strtol's.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/freeform.h"
#include "common/textinput.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

// The token as the C library writes reals: "1.5d3" -> "1.5e3", "1.5+3" -> "1.5e+3".
std::string c_form(std::string_view token) {
  std::string s(token);
  for (std::size_t k = 1; k < s.size(); ++k) {
    char& c = s[k];
    if (c == 'd' || c == 'D' || c == 'E') c = 'e';
    if ((c == '+' || c == '-') && s[k - 1] != 'e') {
      s.insert(k, 1, 'e');
      break;
    }
  }
  return s;
}

template <class T>
void check_real(std::string_view token) {
  T value{};
  if (!gs::parse_real(token, value)) return;
  const std::string c = c_form(token);
  char* end = nullptr;
  errno = 0;
  const T expected = std::is_same_v<T, float> ? static_cast<T>(std::strtof(c.c_str(), &end))
                                              : static_cast<T>(std::strtod(c.c_str(), &end));
  check(end == c.c_str() + c.size(), "an accepted real is a whole C real");
  check(std::isfinite(value), "an accepted real is finite");
  // An underflow reads as zero (the C library may give a subnormal or zero): compare others.
  if (errno == ERANGE && std::fabs(expected) < 1) return;
  check(std::memcmp(&value, &expected, sizeof value) == 0 || (value == 0 && expected == 0), "real as strtod");
}

void check_tokens(std::string_view text) {
  std::size_t k = 0;
  while (k < text.size()) {
    while (k < text.size() && std::strchr(" \t,/\n\r", text[k]) != nullptr) ++k;
    std::size_t start = k;
    while (k < text.size() && std::strchr(" \t,/\n\r", text[k]) == nullptr) ++k;
    const std::string_view token = text.substr(start, k - start);
    if (token.empty() || token.size() > 400) continue;
    check_real<float>(token);
    check_real<double>(token);
    int i = 0;
    if (gs::parse_int(token, i)) {
      const std::string s(token);
      check(std::strtol(s.c_str(), nullptr, 10) == i, "integer as strtol");
    }
  }
}

struct Reader {
  std::istringstream stream;
  gs::TextInput input;
  explicit Reader(const std::string& text) : stream(text), input(gs::TextInput::from_stream(stream, "fuzz")) {}
};

template <class T>
void compare_record(const std::string& text, std::size_t n, long skip_reads) {
  Reader fast(text);
  Reader items(text);
  for (long r = 0; r < skip_reads; ++r) {
    gs::read_free(fast.input);
    gs::read_free(items.input);
  }
  std::vector<T> a(n, T(7)), b(n, T(7));
  std::vector<gs::ReadItem> list;
  for (std::size_t k = 0; k < n; ++k) list.push_back(gs::read_item(b[k]));
  const gs::ReadStatus sa = gs::read_values(fast.input, a.data(), n);
  const gs::ReadStatus sb = gs::read_items(items.input, list.data(), n);
  check(sa == sb, "read_values and read_free agree on the status");
  if (sa == gs::ReadStatus::ok) {
    check(std::memcmp(a.data(), b.data(), n * sizeof(T)) == 0, "read_values and read_free agree on the values");
    check(fast.input.line_number() == items.input.line_number(), "read_values and read_free end on one line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t nplan = std::min<std::size_t>(data[0] % 8 + 1, size - 1);
  const std::uint8_t* plan = data + 1;
  const std::string text(reinterpret_cast<const char*>(data + 1 + nplan), size - 1 - nplan);
  check_tokens(text);

  Reader reader(text);
  for (std::size_t r = 0; r < nplan; ++r) {
    const std::uint8_t b = plan[r];
    switch (b >> 6) {
      case 0: {  // up to eight items of mixed kinds
        int ints[8] = {};
        float floats[8] = {};
        double doubles[8] = {};
        std::string texts[8];
        const int count = (b & 7) + 1;
        std::vector<gs::ReadItem> items;
        for (int k = 0; k < count; ++k) {
          switch ((b >> 3 ^ k) & 3) {
            case 0: items.push_back(gs::read_item(ints[k])); break;
            case 1: items.push_back(gs::read_item(floats[k])); break;
            case 2: items.push_back(gs::read_item(doubles[k])); break;
            default: items.push_back(gs::read_item(gs::text_field(texts[k], 1 + (k * 13 + b) % 60))); break;
          }
        }
        gs::read_items(reader.input, items.data(), items.size());
        for (int k = 0; k < count; ++k) {
          if (items[k].kind == gs::ReadItem::Kind::text) {
            check(texts[k].size() == static_cast<std::size_t>(items[k].length) || texts[k].empty(),
                  "a text item has its field length");
          }
        }
        break;
      }
      case 1: {  // one record through the fast path against the same read through read_free
        const std::size_t n = (b & 15) + 1;
        const long skip = static_cast<long>(reader.input.line_number());
        if ((b & 48) == 0) compare_record<float>(text, n, skip);
        else if ((b & 48) == 16) compare_record<double>(text, n, skip);
        else compare_record<int>(text, n, skip);
        gs::read_free(reader.input);
        break;
      }
      case 2: {  // "(aN)" into a field
        std::string field;
        const int width = (b & 31) + 1;
        const int length = width + (b >> 5 & 1) * 7;
        if (gs::read_text(reader.input, field, width, length) == gs::ReadStatus::ok) {
          check(field.size() == static_cast<std::size_t>(length), "a text read has its field length");
        }
        break;
      }
      default:
        gs::read_free(reader.input);
        break;
    }
  }
  return 0;
}
