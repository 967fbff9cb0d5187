#pragma once
// The library's project over a temporary copy of the fixture project, for the editor dialogs'
// tests: made and loaded as the program's project open does, destroyed with the test.
#include "platform/Utf.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qm::test {

class DialogProject : public ::testing::Test {
protected:
  void SetUp() override {
    m_project = qmrCreateProject(nullptr);
    ASSERT_TRUE(qmrLoadProjectFile(Text(m_fixture.File()).c_str()));
  }
  void TearDown() override { qmrDestoryProject(m_project); }

  static std::u16string Text(const std::filesystem::path &path) {
    return qm::Utf8ToUtf16(path.string());
  }
  // A file's text as UTF-8; a file of UTF-16 (with its byte-order mark) is converted.
  static std::string FileText(const std::filesystem::path &path) {
    const std::string bytes = ReadBytes(path);
    if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE')
      return bytes;
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += char16_t(static_cast<unsigned char>(bytes[i]) |
                       static_cast<unsigned char>(bytes[i + 1]) << 8);
    return qm::Utf16ToUtf8(text);
  }
  // The document saved in place (path relative to the project folder), read back as UTF-8.
  std::string Saved(CSvgHandler *page, const char *relativePath) {
    EXPECT_NE(page, nullptr);
    const std::filesystem::path path = m_fixture.Folder() / relativePath;
    EXPECT_TRUE(page != nullptr && qmrSaveSvgFile(page, Text(path).c_str()));
    return FileText(path);
  }

  ProjectFixture m_fixture;
  CQMRProject *m_project = nullptr;
};

} // namespace qm::test
