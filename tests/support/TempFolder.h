#pragma once
// A folder of its own under the system's temporary folder, removed with its content when the
// object goes. ctest runs the cases of one test program as separate processes side by side, so
// a fixed folder name would let one case delete or overwrite the files of another.
//
//   qm::test::TempFolder folder("qm_http_handler");
//   std::ofstream(folder.Path() / "a.bin") << "x";
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace qm::test {

class TempFolder {
public:
  explicit TempFolder(const std::string &prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_path = pattern;
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }

  const std::filesystem::path &Path() const { return m_path; }

private:
  std::filesystem::path m_path;
};

} // namespace qm::test
