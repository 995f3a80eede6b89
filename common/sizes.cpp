#include "common/sizes.h"

#include <unistd.h>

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

}  // namespace gs
