#include "common/sizes.h"

#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/failure.h"
#include "common/format.h"

namespace gs {

namespace {

// The limit a test has set, if any.
struct SetLimit {
  std::uint64_t bytes = 0;
  bool set = false;
};
SetLimit& set_limit() {
  static SetLimit limit;
  return limit;
}

std::uint64_t physical_memory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return std::numeric_limits<std::uint64_t>::max();
  const CheckedSize bytes = CheckedSize(pages) * page_size;
  return bytes.bounded() ? bytes.value() : std::numeric_limits<std::uint64_t>::max();
}

// The refusal of a value outside its range: " ERROR: <name> <value> is outside <range>", then
// `where`.
template <class T>
[[noreturn]] void stop_outside(std::string_view name, T value, const std::string& range, std::string_view where = {}) {
  stop_with(fmt::Free().text("ERROR: ").text(name).num(value).text(" is outside " + range).text(where).str());
}

// A bound of a range of reals as the range is written: a whole number without a decimal point,
// any other value in its shortest form.
std::string bound_text(float bound) {
  constexpr float kWholeLimit = 1.0e15f;  // whole numbers below it fit an integer exactly
  std::string text;
  if (std::trunc(bound) == bound && std::fabs(bound) < kWholeLimit) {
    fmt::int_text(text, static_cast<std::int64_t>(bound));
  } else {
    fmt::real_text(text, bound);
  }
  return text;
}

}  // namespace

std::uint64_t memory_limit() {
  if (set_limit().set) return set_limit().bytes;
  static const std::uint64_t physical = physical_memory();
  return physical;
}

ScopedMemoryLimit::ScopedMemoryLimit(std::uint64_t bytes)
    : previous_(set_limit().bytes), previous_set_(set_limit().set) {
  set_limit() = {bytes, true};
}

ScopedMemoryLimit::~ScopedMemoryLimit() { set_limit() = {previous_, previous_set_}; }

void require_at_least(std::string_view name, std::int64_t value, std::int64_t minimum) {
  if (value >= minimum) return;
  stop_with(fmt::Free().text("ERROR: ").text(name).num(value).text(" is below " + std::to_string(minimum)).str());
}

void require_within(std::string_view name, std::int64_t value, std::int64_t lowest, std::int64_t highest,
                    std::string_view where) {
  if (value >= lowest && value <= highest) return;
  stop_outside(name, value, std::to_string(lowest) + ".." + std::to_string(highest), where);
}

void require_real_within(std::string_view name, float value, float lowest, float highest) {
  if (value >= lowest && value <= highest) return;
  stop_outside(name, value, bound_text(lowest) + ".." + bound_text(highest));
}

}  // namespace gs
