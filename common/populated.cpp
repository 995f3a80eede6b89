#include "common/populated.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

namespace gs {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t round_up(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

// A large array gets a mapping of its own, aligned to 2 MiB and rounded up to a multiple of it
// so that the system may back it with huge pages; then all its pages are mapped for writing.
// Where the system offers neither, the pages come on first touch as usual.
void* populated_allocate(std::size_t bytes) {
  if (bytes < kPopulateThreshold) return ::operator new(bytes);
  if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
  const std::size_t size = round_up(bytes, kHugePage);
  void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  // Keep the aligned part only.
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = round_up(start, kHugePage);
  if (aligned > start) ::munmap(raw, aligned - start);
  ::munmap(reinterpret_cast<void*>(aligned + size), kHugePage - (aligned - start));
  void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  ::madvise(p, size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  // Memory that cannot be had now is refused here rather than failing at a later touch; a
  // system that does not know the request maps the pages on first touch instead.
  if (::madvise(p, size, MADV_POPULATE_WRITE) != 0 && errno == ENOMEM) {
    ::munmap(p, size);
    throw std::bad_alloc();
  }
#endif
  return p;
}

void populated_deallocate(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes < kPopulateThreshold) {
    ::operator delete(p);
  } else {
    ::munmap(p, round_up(bytes, kHugePage));
  }
}

}  // namespace gs
