#pragma once
// Helpers the harnesses share: cutting one input into parts and writing them as files.
#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace qm::fuzz {

inline std::string_view AsText(const std::uint8_t *data, std::size_t size) {
  return {reinterpret_cast<const char *>(data), size};
}

// The parts of input between the marks (the whole input when it holds none).
std::vector<std::string_view> SplitAt(std::string_view input, std::string_view mark);

// Writes bytes to path, replacing the file; aborts when it cannot, as nothing can be checked.
void WriteFile(const std::filesystem::path &path, std::string_view bytes);

// The content of path; empty when there is no such file.
std::string ReadFile(const std::filesystem::path &path);

// The path as the system takes it.
CString PathText(const std::filesystem::path &path);

// A folder of its own for the process, removed at exit.
const std::filesystem::path &ScratchFolder();

} // namespace qm::fuzz
