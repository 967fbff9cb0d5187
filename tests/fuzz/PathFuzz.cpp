// The path grammar and its rewrite: the input (UTF-8) is a "d" text. Its commands are read and
// drawn, and the records written back; that text must read back as the same commands (letters,
// records and the malformed rest), and a second rewrite must write the same text again.
#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/render2d/PathRewrite.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Read {
  PathData data;
  PathOutline outline;
};

Read ReadText(const CString &text) {
  Read read;
  SplitPathData(text.View(), read.data);
  BuildPathOutline(read.data.commands, {}, qm::gfx::Matrix3x2::Identity(), read.outline);
  return read;
}

[[noreturn]] void Fail(const char *what, const CString &first, const CString &second) {
  std::fprintf(stderr, "path rewrite: %s\nfirst:  %s\nsecond: %s\n", what,
               qm::ToUtf8(first).c_str(), qm::ToUtf8(second).c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const qm::ScriptedAnswerer answers;
  Read first = ReadText(qm::FromUtf8(qm::fuzz::AsText(data, size)));
  // Records that cannot be drawn keep their old texts; such a text is no rewrite to compare.
  if (first.outline.stoppedAt >= 0)
    return 0;
  const CString once =
      RewritePathText(first.data.commands, first.outline.segments, {}, first.data.tail);
  Read second = ReadText(once);
  if (second.data.commands.size() != first.data.commands.size())
    Fail("the rewrite reads back as another number of commands", once, CString());
  for (std::size_t i = 0; i < first.data.commands.size(); ++i)
    if (second.data.commands[i].letter != first.data.commands[i].letter)
      Fail("the rewrite reads back with another command letter", once, CString());
  if (second.outline.segments.size() != first.outline.segments.size())
    Fail("the rewrite reads back as another number of records", once, CString());
  const CString twice =
      RewritePathText(second.data.commands, second.outline.segments, {}, second.data.tail);
  if (twice != once)
    Fail("a second rewrite writes another text", once, twice);
  return 0;
}
