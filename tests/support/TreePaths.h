#pragma once
// The tree's folders for the tests and tools that read its files. They are found when first
// asked, from the running program's place: its build folder is the nearest folder above it that
// holds CMake's cache, whose CMAKE_HOME_DIRECTORY names the source tree. No compile line or
// header names a folder, so a clone in another folder reuses the compiler cache for every file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qm::test::tree {

inline const std::string &BinaryDir() {
  static const std::string dir = [] {
    std::error_code error;
    std::filesystem::path at = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (; !at.empty() && at != at.root_path(); at = at.parent_path())
      if (std::filesystem::exists(at / "CMakeCache.txt"))
        return at.string();
    std::fputs("the program runs outside a build folder: no CMakeCache.txt above it\n", stderr);
    std::abort();
  }();
  return dir;
}

inline const std::string &SourceDir() {
  static const std::string dir = [] {
    std::ifstream cache(BinaryDir() + "/CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
      if (line.compare(0, key.size(), key) == 0)
        return line.substr(key.size());
    std::fputs("CMakeCache.txt names no source folder\n", stderr);
    std::abort();
  }();
  return dir;
}

inline const std::string &FixturesDir() {
  static const std::string dir = SourceDir() + "/tests/fixtures";
  return dir;
}

// The task modules the test build makes (tests/fixtures/taskmodules).
inline const std::string &TaskModulesDir() {
  static const std::string dir = BinaryDir() + "/tests/fixtures/taskmodules";
  return dir;
}

} // namespace qm::test::tree

#define QM_SOURCE_DIR (::qm::test::tree::SourceDir())
#define QM_FIXTURES_DIR (::qm::test::tree::FixturesDir())
#define QM_BINARY_DIR (::qm::test::tree::BinaryDir())
#define QM_TASKMODULES_DIR (::qm::test::tree::TaskModulesDir())
