#include "common/largepages.h"

#include <cerrno>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace gs {

namespace {

// A large page is 2 MiB on the common systems; a shorter range cannot use one.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t round_up(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

void advise_large_pages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (data == nullptr || bytes < kLargePage) return;
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (page_size <= 0) return;
  const auto page = static_cast<std::uintptr_t>(page_size);
  // madvise takes whole pages: the pages that lie entirely inside the range.
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t end = (begin + bytes) / page * page;
  if (end <= first) return;
  // A refusal (an old kernel, large pages switched off) leaves ordinary pages: ignored.
  (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// A large array gets a mapping of its own, aligned to 2 MiB and rounded up to a multiple of it
// so that the system may back it with large pages; then all its pages are mapped for writing.
void* populated_allocate(std::size_t bytes) {
#if defined(__linux__)
  if (bytes < kPopulateThreshold) return ::operator new(bytes);
  if (bytes > SIZE_MAX - 2 * kLargePage) throw std::bad_alloc();
  const std::size_t size = round_up(bytes, kLargePage);
  void* raw = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  // Keep the aligned part only.
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = round_up(start, kLargePage);
  if (aligned > start) ::munmap(raw, aligned - start);
  ::munmap(reinterpret_cast<void*>(aligned + size), kLargePage - (aligned - start));
  void* p = reinterpret_cast<void*>(aligned);
  advise_large_pages(p, size);
#ifdef MADV_POPULATE_WRITE
  // Memory that cannot be had now is refused here rather than failing at a later touch; a
  // system that does not know the request maps the pages on first touch instead.
  if (::madvise(p, size, MADV_POPULATE_WRITE) != 0 && errno == ENOMEM) {
    ::munmap(p, size);
    throw std::bad_alloc();
  }
#endif
  return p;
#else
  return ::operator new(bytes);
#endif
}

void populated_deallocate(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
#if defined(__linux__)
  if (bytes >= kPopulateThreshold) {
    ::munmap(p, round_up(bytes, kLargePage));
    return;
  }
#endif
  (void)bytes;
  ::operator delete(p);
}

}  // namespace gs
