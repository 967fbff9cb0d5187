/*
 * Checks how a command line is cut into arguments, against a table of lines and expected results,
 * then starts a recording program in a temporary folder to see which arguments and which folder
 * reach it. The second test feeds the splitter's result straight into the start call, so both are
 * covered as one path.
 */
#include "platform/Spawn.h"

#include "tests/support/RecordingProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::vector<std::string> Split(const char16_t *line) {
  std::vector<std::string> out;
  for (const CString &argument : qm::SplitCommandLine(line))
    out.push_back(qm::ToUtf8(argument));
  return out;
}

TEST(SpawnTest, CommandLinesSplitByTheWindowsRules) {
  using Args = std::vector<std::string>;
  const struct {
    const char16_t *line;
    Args arguments;
  } cases[] = {
      {u"", Args{}},
      {u"  a \t b  ", Args{"a", "b"}},
      {u"\"a b\" c", Args{"a b", "c"}},
      {u"\"\"", Args{""}},
      {u"a\"b c\"d", Args{"ab cd"}},
      {uR"(a\\b c\)", Args{R"(a\\b)", R"(c\)"}},
      {uR"(a\"b)", Args{R"(a"b)"}},
      {uR"(a\\"b c")", Args{R"(a\b c)"}},
      {uR"(a\\\"b)", Args{R"(a\"b)"}},
      {uR"("a""b" c)", Args{R"(a"b)", "c"}},
      {u"a; touch x", Args{"a;", "touch", "x"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Split(c.line), c.arguments) << qm::ToUtf8(CString(c.line));
}

TEST(SpawnTest, AProgramGetsItsArgumentsAndFolderWithoutAShell) {
  qm::test::TempFolder folder("qm_spawn");
  const auto program = qm::test::WriteRecordingProgram(folder.Path() / "rec");
  const auto work = folder.Path() / "work";
  std::filesystem::create_directory(work);
  EXPECT_TRUE(qm::IsExecutableFile(CString(program.u16string().c_str())));
  ASSERT_TRUE(qm::SpawnProgram(CString(program.u16string().c_str()),
                               qm::SplitCommandLine(u"one \"two words\" $HOME ;touch x"),
                               CString(work.u16string().c_str())));
  // The start call returns before the child has run, so the record has to be waited for.
  const std::vector<std::string> record = qm::test::WaitForRecord(folder.Path() / "rec");
  EXPECT_EQ(record,
            (std::vector<std::string>{work.string(), "one", "two words", "$HOME", ";touch", "x"}));
  // A shell would have taken the semicolon as the end of a command and run touch, leaving a file x
  // in the work folder, where the child was started.
  EXPECT_FALSE(std::filesystem::exists(work / "x"));
  EXPECT_FALSE(
      qm::SpawnProgram(CString((folder.Path() / "none").u16string().c_str()), {}, CString()));
  EXPECT_FALSE(qm::IsExecutableFile(CString((folder.Path() / "rec.txt").u16string().c_str())));
}

} // namespace
