/*
 * Checks the path tests on literal Windows paths and the deletion on real files in a temporary
 * folder.
 */
#include "sdk/core/FilePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(FilePath, DrivesAndExtensions) {
  EXPECT_TRUE(PathHasDrive(u"C:\\project\\a.svg"));
  // A drive without a backslash after it still counts as a drive.
  EXPECT_TRUE(PathHasDrive(u"d:x.txt"));
  EXPECT_FALSE(PathHasDrive(u"picture\\a.svg"));
  EXPECT_FALSE(PathHasDrive(u"\\rooted\\a.svg"));
  EXPECT_FALSE(PathHasDrive(u"\\\\server\\share\\a.svg"));
  EXPECT_EQ(GetPathExtension(u"C:\\p\\page.svg"), u".svg");
  // The dot belongs to a folder, not to the last component.
  EXPECT_EQ(GetPathExtension(u"C:\\p.d\\name"), u"");
  EXPECT_EQ(GetPathExtension(u"archive.tar.gz"), u".gz");
}

TEST(FilePath, DeletesMatchingFilesOnly) {
  const std::string folder = testing::TempDir() + "qm_core_delete/";
  // Clears what an interrupted earlier run may have left.
  std::filesystem::remove_all(folder);
  // A folder whose name matches the pattern, to show that it is skipped.
  std::filesystem::create_directories(folder + "sub.json");
  for (const char *name : {"a.json", "b.json", "keep.txt"})
    std::ofstream(folder + name) << "x";
  // The folder already ends in a slash, so the pattern brings none.
  DeleteMatchingFiles(qm::FromUtf8(folder), u"*.json");
  EXPECT_FALSE(std::filesystem::exists(folder + "a.json"));
  EXPECT_FALSE(std::filesystem::exists(folder + "b.json"));
  EXPECT_TRUE(std::filesystem::exists(folder + "keep.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder + "sub.json"));
  std::filesystem::remove_all(folder);
}

} // namespace
