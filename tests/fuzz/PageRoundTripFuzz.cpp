// Page round trip: a page read from the input is saved, read again and saved again; the two
// saves must be the same bytes, page file and side file alike. A page that does not load, or
// that cannot be saved the first time, is not compared.
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/PageWorld.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char *what) {
  std::fprintf(stderr, "page round trip: %s\n", what);
  std::abort();
}

// A saved page file (UTF-16 after its byte order mark) as UTF-8, for showing; other files as
// they are.
std::string Shown(const std::string &bytes) {
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0)
    return bytes;
  std::u16string units((bytes.size() - 2) / 2, u'\0');
  std::memcpy(units.data(), bytes.data() + 2, units.size() * 2);
  return qm::Utf16ToUtf8(units);
}

// Aborts, showing where they part, when the files differ (a missing file reads as empty).
void ExpectSameFile(const std::filesystem::path &first, const std::filesystem::path &second) {
  const std::string a = qm::fuzz::ReadFile(first);
  const std::string b = qm::fuzz::ReadFile(second);
  if (a == b)
    return;
  const std::string shownA = Shown(a);
  const std::string shownB = Shown(b);
  const std::size_t at =
      std::mismatch(shownA.begin(), shownA.begin() + std::min(shownA.size(), shownB.size()),
                    shownB.begin())
          .first -
      shownA.begin();
  const std::size_t from = at < 80 ? 0 : at - 80;
  std::fprintf(stderr, "%s: %zu bytes, second save %zu bytes; from character %zu:\n",
               first.filename().c_str(), a.size(), b.size(), from);
  std::fprintf(stderr, "first:  %s\n", shownA.substr(from, 200).c_str());
  std::fprintf(stderr, "second: %s\n", shownB.substr(from, 200).c_str());
  Fail("the second save differs from the first");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const qm::ScriptedAnswerer answers;
  qm::fuzz::PageWorld world;
  const std::filesystem::path &scratch = qm::fuzz::ScratchFolder();
  // Both saves have the same file name, so that nothing derived from it can differ.
  const std::filesystem::path first = scratch / "first" / "page.svg";
  const std::filesystem::path second = scratch / "second" / "page.svg";
  std::filesystem::remove_all(first.parent_path());
  std::filesystem::remove_all(second.parent_path());

  auto page = world.Read(world.WriteInput(scratch / "in", qm::fuzz::AsText(data, size)));
  if (page == nullptr || !page->SaveSvgFile(qm::fuzz::PathText(first)))
    return 0;
  page = world.Read(first);
  if (page == nullptr)
    Fail("a saved page does not load again");
  if (!page->SaveSvgFile(qm::fuzz::PathText(second)))
    Fail("a saved page, read again, cannot be saved");
  page.reset();
  ExpectSameFile(first, second);
  ExpectSameFile(first.parent_path() / "page.dat", second.parent_path() / "page.dat");
  return 0;
}
