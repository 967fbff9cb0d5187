#pragma once
// Test helper for page files on disk: the side file a page file names in its root.
//
//   const std::filesystem::path side = qm::test::SideFileOf(folder / "page.svg");
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qm::test {

// The side file the page file at path names (in the page's folder); the empty path when the
// page names none. The name is plain ASCII: the page's title and a digest.
inline std::filesystem::path SideFileOf(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string text; // the low bytes of the UTF-16 units after the byte order mark
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(bytes[i + 1] == '\0' ? bytes[i] : '?');
  const std::string key = "pg-side-file=\"";
  const std::size_t at = text.find(key);
  if (at == std::string::npos)
    return {};
  const std::size_t start = at + key.size();
  return path.parent_path() / text.substr(start, text.find('"', start) - start);
}

} // namespace qm::test
