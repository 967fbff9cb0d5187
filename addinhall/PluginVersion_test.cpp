/*
 * Checks the name rule, the tag parser and the install-or-update decision, the last against real
 * module files. The first two run tables of inputs through one function each. The InstalledVersion
 * fixture gives every test its own temporary folder, which Install fills with copies of prebuilt
 * modules under the names the test wants, and Module hands that folder to CheckInstalledVersion in
 * the form it expects.
 */
#include "addinhall/PluginVersion.h"
#include "tests/support/TreePaths.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace qm::addin {
namespace {

namespace fs = std::filesystem;

TEST(PlainName, RefusesNamesThatLeaveTheirFolder) {
  struct Case {
    CString name;
    bool plain;
  };
  // "..." is plain because only the exact names "." and ".." are refused. The NUL case passes its
  // length, 3, explicitly, since a literal without it would end at the NUL and test just "a".
  const Case cases[] = {
      {u"valve", true}, {u"밸브", true},   {u"a.b", true},   {u"...", true},
      {u"", false},     {u".", false},     {u"..", false},   {u"a\\b", false},
      {u"a/b", false},  {u"c:x", false},   {u"../x", false}, {CString(u"a\0b", 3), false},
      {u"a\nb", false}, {u"a\x7f", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsPlainName(c.name), c.plain) << ToUtf8(c.name);
}

TEST(TagNumbers, ReadsUpToFourNumbers) {
  struct Case {
    const char16_t *tag;
    std::array<std::uint32_t, 4> numbers;
  };
  // "R1.2" starts with 0 because only lower-case r is dropped and "R1" has no leading digit.
  // "..1,,2" shows that a run of separators makes no empty piece, and " 3 . 4x" that pieces are
  // trimmed and read up to the first non-digit.
  const Case cases[] = {
      {u"v1.0.0.2", {1, 0, 0, 2}}, {u"1.2.3.4.5", {1, 2, 3, 4}},
      {u"r1.2", {1, 2, 0, 0}},     {u"R1.2", {0, 2, 0, 0}},
      {u"1.5", {1, 5, 0, 0}},      {u"..1,,2", {1, 2, 0, 0}},
      {u" 3 . 4x", {3, 4, 0, 0}},  {u"", {0, 0, 0, 0}},
      {u"beta", {0, 0, 0, 0}},     {u"v99999999999.1", {4294967295u, 1, 0, 0}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TagNumbers(c.tag), c.numbers) << ToUtf8(c.tag);
}

class InstalledVersion : public ::testing::Test {
protected:
  test::TempFolder folder{"qm_addin_version"};
  // Appending an empty component makes the path end with a separator, which the functions under
  // test require of a module folder.
  CString Module() const { return FromUtf8((folder.Path() / "").string()); }
  // The copy takes the plug-in's name, because the module is looked up as <name>/<name>.so.
  // copy_file throws if the target exists, so a name can be installed just once per test.
  void Install(const char *name, const char *fixture) {
    const fs::path target = folder.Path() / "plugin" / name;
    fs::create_directories(target);
    fs::copy_file(fs::path(QM_TASKMODULES_DIR) / fixture, target / (std::string(name) + ".so"));
  }
};

TEST_F(InstalledVersion, OffersInstallOrUpdateAsTheTagSays) {
  Install("one", "version1001.so");
  Install("two", "version2000.so");
  Install("bare", "recorder.so");
  // A plug-in folder without a module in it must still count as not installed.
  fs::create_directories(folder.Path() / "plugin" / "empty");
  struct Case {
    const char16_t *name;
    const char16_t *tag;
    bool install, update;
  };
  const Case cases[] = {
      {u"one", u"v1.0.0.2", false, true}, {u"one", u"1.0.0.1", false, false},
      {u"one", u"1.0", false, false},     {u"two", u"1.5", false, true},
      {u"two", u"2.0.0.0", false, false}, {u"bare", u"0.0.0.1", false, true},
      {u"bare", u"0", false, false},      {u"empty", u"1.0", true, false},
      {u"missing", u"1.0", true, false},  {u"a\\b", u"1.0", false, false},
      {u"..", u"1.0", false, false},
  };
  for (const Case &c : cases) {
    const Availability got = CheckInstalledVersion(Module(), c.name, c.tag);
    EXPECT_EQ(got.install, c.install) << ToUtf8(c.name) << " " << ToUtf8(c.tag);
    EXPECT_EQ(got.update, c.update) << ToUtf8(c.name) << " " << ToUtf8(c.tag);
  }
  const Availability none = CheckInstalledVersion(u"", u"one", u"9");
  EXPECT_FALSE(none.install || none.update);
}

// A folder whose name differs only in case is another plug-in's: it is never taken for this one.
TEST_F(InstalledVersion, AFolderDifferingInCaseIsAnotherPlugin) {
  Install("Demo", "version1001.so");
  // The tag v9 would be an update for the installed "Demo", so a lookup that ignored case would
  // show up as update instead of install.
  const Availability got = CheckInstalledVersion(Module(), u"demo", u"v9");
  EXPECT_TRUE(got.install);
  EXPECT_FALSE(got.update);
  EXPECT_TRUE(CheckInstalledVersion(Module(), u"Demo", u"v9").update);
}

// Here not even "plugin" exists, so the check stops at the first directory test.
TEST_F(InstalledVersion, WithoutAPluginFolderOffersInstall) {
  const Availability got = CheckInstalledVersion(Module(), u"one", u"1.0");
  EXPECT_TRUE(got.install);
  EXPECT_FALSE(got.update);
}

} // namespace
} // namespace qm::addin
