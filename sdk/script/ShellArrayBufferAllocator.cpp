/*
 * Serves buffers from the C heap, zeroed or uninitialized, and releases both kinds the same way.
 */
#include "sdk/script/ShellArrayBufferAllocator.h"

#include <cstdlib>
#include <cstring>

void *ShellArrayBufferAllocator::Allocate(size_t length) {
  void *data = AllocateUninitialized(length);
  // A failed allocation is passed on as null.
  if (data != nullptr)
    std::memset(data, 0, length);
  return data;
}

void *ShellArrayBufferAllocator::AllocateUninitialized(size_t length) { return std::malloc(length); }

void ShellArrayBufferAllocator::Free(void *data, size_t) { std::free(data); }
