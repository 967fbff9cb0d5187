// The C header parser: the input holds up to kMaxFiles headers, cut at kFileMark and written
// as a.h, b.h, ... in one folder (so they can include each other); a.h is parsed into a fresh
// registry.
#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/HeaderParser.h"
#include "sdk/svg/StructRegistry.h"
#include "tests/fuzz/FuzzInput.h"

#include <string>
#include <vector>

namespace {

constexpr std::string_view kFileMark = "\n--next-file--\n";
constexpr std::size_t kMaxFiles = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const qm::ScriptedAnswerer answers;
  CQMRProject project;
  const std::filesystem::path folder = qm::fuzz::ScratchFolder() / "headers";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::vector<std::string_view> files =
      qm::fuzz::SplitAt(qm::fuzz::AsText(data, size), kFileMark);
  for (std::size_t i = 0; i < files.size() && i < kMaxFiles; ++i)
    qm::fuzz::WriteFile(folder / (std::string(1, static_cast<char>('a' + i)) + ".h"), files[i]);

  CStructRegistry registry(&project);
  CHeaderParser parser(&project);
  parser.LoadHeaderFile(qm::fuzz::PathText(folder / "a.h"), u"task\\fuzz\\a.h", registry);
  return 0;
}
