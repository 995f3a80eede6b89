/*
 * Hands out zeroed blocks: under 2 MB from calloc; otherwise rounded up to whole 2 MB units,
 * aligned to 2 MB, advised for huge pages and zeroed here. Both kinds go back through free.
 */
#include "transforms/brixtol/large_array.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace gs::brixtol::detail {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

void* allocate_zeroed(std::size_t bytes) {
  if (bytes < kHugePage) {
    void* block = std::calloc(1, bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  // Refuses sizes whose rounding up to 2 MB would overflow.
  if (bytes > std::numeric_limits<std::size_t>::max() - kHugePage) throw std::bad_alloc();
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Only advice: where huge pages are not available the array works the same.
  (void)::madvise(block, rounded, MADV_HUGEPAGE);
#endif
  // aligned_alloc leaves its memory unset, so the whole rounded block is zeroed here.
  std::memset(block, 0, rounded);
  return block;
}

void release(void* block) noexcept { std::free(block); }

}  // namespace gs::brixtol::detail
