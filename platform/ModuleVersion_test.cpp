/*
 * Checks the ELF readers against real files: the running test program for the version note, a
 * built module and the C library for the task module check. The failing cases start mostly from
 * the bytes of a good file, cut short or with one field changed. Each is written to a temporary
 * folder and read back through the public functions.
 */
#include "platform/ModuleVersion.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qm {
namespace {

// This test program carries a version note of its own, laid out as modules carry theirs.
struct VersionNote {
  // The three words stand in the order of Elf64_Nhdr. The name and the numbers take 4 and 16
  // bytes, so no padding is needed between the parts.
  std::uint32_t nameSize, descSize, type;
  char name[4];
  std::uint32_t numbers[4];
};
// Nothing refers to the constant, so "used" keeps it in the object file. The reader selects
// sections by type SHT_NOTE and ignores their names.
__attribute__((section(".note.qmr.version"), used, aligned(4)))
const VersionNote kOwnVersion = {4, 16, kModuleVersionNoteType, "QMR", {3, 14, 15, 92}};

std::string ReadAll(const char *path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ModuleVersion, ReadsTheNoteFromTheFile) {
  // On Linux this path is the running executable, so the numbers expected are those of
  // kOwnVersion.
  const ModuleVersion version = ReadModuleVersion(u"/proc/self/exe");
  ASSERT_TRUE(version.found);
  EXPECT_EQ(version.numbers, (std::array<std::uint32_t, 4>{3, 14, 15, 92}));
  EXPECT_EQ(ModuleVersionText(version), u"3.14.15.92");
}

TEST(ModuleVersion, FilesWithoutAReadableNoteReadAsNone) {
  test::TempFolder folder("qm_module_version");
  const std::string self = ReadAll("/proc/self/exe");
  ASSERT_GT(self.size(), 64u);
  std::string farSections = self;
  // An offset of 2^40 bytes lies far past the end, so reading the section table is refused.
  const std::uint64_t far = 1ull << 40;
  std::memcpy(farSections.data() + offsetof(Elf64_Ehdr, e_shoff), &far, sizeof far);
  std::string noteRenamed = self;
  // The name is searched together with the first number, 3 in little-endian order, so a lone "QMR"
  // elsewhere does not match. The explicit lengths keep the zero bytes.
  const std::size_t at = noteRenamed.find(std::string("QMR\0", 4) + std::string("\3\0\0\0", 4));
  ASSERT_NE(at, std::string::npos);
  noteRenamed[at] = 'X';
  struct Case {
    const char *name;
    std::string bytes;
  };
  // The header-only file passes the header tests and fails at its section table, which lies past
  // the 64 bytes kept.
  const Case cases[] = {
      {"empty", ""},
      {"text", "not a module at all"},
      {"header only", self.substr(0, 64)},
      {"cut", self.substr(0, self.size() / 2)},
      {"sections beyond the end", farSections},
      {"other note name", noteRenamed},
  };
  for (const Case &c : cases) {
    const auto path = folder.Path() / c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    const ModuleVersion version = ReadModuleVersion(FromUtf8(path.string()));
    EXPECT_FALSE(version.found) << c.name;
    EXPECT_EQ(version.numbers, (std::array<std::uint32_t, 4>{})) << c.name;
    EXPECT_TRUE(ModuleVersionText(version).IsEmpty()) << c.name;
  }
  EXPECT_FALSE(ReadModuleVersion(FromUtf8((folder.Path() / "missing").string())).found);
  EXPECT_FALSE(ReadModuleVersion(FromUtf8(folder.Path().string())).found);
}

// A file offered as a task module is judged from its dynamic symbols, never loaded.
TEST(TaskModuleFile, AModuleIsAnX86SharedObjectThatDefinesOnTask) {
  test::TempFolder folder("qm_task_module_file");
  const std::string module = ReadAll((std::string(QM_TASKMODULES_DIR) + "/ontask_only.so").c_str());
  ASSERT_GT(module.size(), 64u);
  std::string thirtyTwoBit = module;
  thirtyTwoBit[EI_CLASS] = ELFCLASS32;
  std::string otherMachine = module;
  const std::uint16_t arm = EM_AARCH64;
  std::memcpy(otherMachine.data() + offsetof(Elf64_Ehdr, e_machine), &arm, sizeof arm);
  std::string renamed = module;
  // The seventh byte is the ending zero, so a longer name that merely begins with OnTask is not
  // taken. DefinesFunction compares the names directly, without the hash table, so changing one
  // letter is enough to hide the function.
  const std::size_t at = renamed.find(std::string("OnTask\0", 7));
  ASSERT_NE(at, std::string::npos);
  renamed[at] = 'X';
  // A shared object that defines functions, none of them OnTask: the C library.
  Dl_info libc{};
  // dladdr gives the file that holds qsort, so the test needs no fixed path to the C library.
  ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "qsort"), &libc), 0);
  struct Case {
    const char *name;
    std::string bytes;
    TaskModuleFile kind;
  };
  const Case cases[] = {
      {"module.so", module, TaskModuleFile::Module},
      {"text.so", "not a module at all", TaskModuleFile::NotModule},
      {"elf32.so", thirtyTwoBit, TaskModuleFile::NotModule},
      {"arm.so", otherMachine, TaskModuleFile::NotModule},
      {"cut.so", module.substr(0, 64), TaskModuleFile::NotModule},
      {"noentry.so", renamed, TaskModuleFile::NoOnTask},
      {"libc.so", ReadAll(libc.dli_fname), TaskModuleFile::NoOnTask},
  };
  for (const Case &c : cases) {
    const auto path = folder.Path() / c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_EQ(CheckTaskModuleFile(FromUtf8(path.string())), c.kind) << c.name;
  }
  EXPECT_EQ(CheckTaskModuleFile(FromUtf8((folder.Path() / "missing.so").string())),
            TaskModuleFile::Missing);
  // A directory exists but is no regular file, so it counts as missing.
  EXPECT_EQ(CheckTaskModuleFile(FromUtf8(folder.Path().string())), TaskModuleFile::Missing);
}

} // namespace
} // namespace qm
