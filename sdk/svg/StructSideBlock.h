#pragma once
// Structure values in a page's side file. A string member holds an address that means nothing
// outside the process that wrote it, so string slots are written as zeros and made empty again
// when a block is read back; every other byte is kept as it lies in memory.
#include <cstdint>
#include <vector>

struct StructItem;

// A copy of the first `size` bytes of count values of item at value, string slots zeroed.
std::vector<unsigned char> StructBlockForFile(const void *value, std::int64_t size,
                                              const StructItem *item, int count);
// Copies `size` bytes read from a file into block (count values of item made by
// AllocateValueMemory), leaving block's string slots as they are: empty texts.
void LoadStructBlockFromFile(void *block, std::vector<unsigned char> bytes, const StructItem *item,
                             int count);
