#pragma once
// Test helper: the shared project of tests/fixtures/project copied into a temporary folder of
// its own, so a test may load, save and change it freely.
//
//   const qm::test::ProjectFixture fixture;
//   project.LoadProject(PathOf(fixture.File()));
#include "tests/support/TempFolder.h"
#include "tests/support/TreePaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qm::test {

inline std::string ReadBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProjectFixture {
public:
  ProjectFixture() : m_folder("qm_project_fixture") {
    std::filesystem::copy(std::filesystem::path(QM_FIXTURES_DIR) / "project", m_folder.Path(),
                          std::filesystem::copy_options::recursive);
  }

  // The project folder.
  const std::filesystem::path &Folder() const { return m_folder.Path(); }
  // The project file.
  std::filesystem::path File() const { return m_folder.Path() / "Demo.qmrp"; }

private:
  TempFolder m_folder;
};

} // namespace qm::test
