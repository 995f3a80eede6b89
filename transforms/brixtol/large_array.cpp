#include "transforms/brixtol/large_array.h"

#include <cstring>
#include <limits>
#include <new>

#include "common/populated.h"

namespace gs::brixtol::detail {

void* allocate_zeroed(std::size_t n, std::size_t size) {
  if (n > std::numeric_limits<std::size_t>::max() / size) throw std::bad_alloc();
  const std::size_t bytes = n * size;
  void* block = populated_allocate(bytes);
  // A large array is a fresh mapping, which the system hands out zeroed; a small one comes
  // from the heap.
  if (bytes < kPopulateThreshold) std::memset(block, 0, bytes);
  return block;
}

void release(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) populated_deallocate(block, bytes);
}

}  // namespace gs::brixtol::detail
