/*
 * Helpers for fuzz targets: they cut an input into parts and pass bytes through files, with one
 * scratch folder kept for the whole process.
 */
#include "tests/fuzz/FuzzInput.h"

#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace qm::fuzz {

// The parts are views into the input, which must outlive them. "a|b|" cut at "|" gives "a", "b"
// and an empty part. The mark must not be empty: it would be found at 0 forever.
std::vector<std::string_view> SplitAt(std::string_view input, std::string_view mark) {
  std::vector<std::string_view> parts;
  for (std::size_t at = input.find(mark); at != std::string_view::npos; at = input.find(mark)) {
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + mark.size());
  }
  parts.push_back(input);
  return parts;
}

void WriteFile(const std::filesystem::path &path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  // Tested after close, since buffered bytes may fail only when flushed.
  if (!file) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

// A file that does not open reads as empty text.
std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

CString PathText(const std::filesystem::path &path) {
  return qm::FromUtf8(path.string());
}

const std::filesystem::path &ScratchFolder() {
  static const qm::test::TempFolder folder("qm-fuzz");
  return folder.Path();
}

} // namespace qm::fuzz
