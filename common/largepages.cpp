#include "common/largepages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gs {

void* large_page_allocate(std::size_t bytes) {
  if (bytes < kLargePage) return ::operator new(bytes);
  // Whole large pages, aligned to their size, asked for before the memory is first touched.
  if (bytes > static_cast<std::size_t>(-1) - kLargePage) throw std::bad_alloc();
  const std::size_t size = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* p = std::aligned_alloc(kLargePage, size);
  if (p == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only a request: where the system has no large pages, ordinary pages serve.
  (void)::madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

void large_page_deallocate(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes < kLargePage) {
    ::operator delete(p);
  } else {
    std::free(p);
  }
}

}  // namespace gs
