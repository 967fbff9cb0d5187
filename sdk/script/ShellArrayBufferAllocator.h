#pragma once
// The array-buffer allocator of the JavaScript engine's isolate: new buffers start zero-filled,
// as scripts expect of new typed arrays.
#include <v8.h>

class ShellArrayBufferAllocator : public v8::ArrayBuffer::Allocator {
public:
  void *Allocate(size_t length) override;
  void *AllocateUninitialized(size_t length) override;
  void Free(void *data, size_t length) override;
};
