// The varix CSV reader: a value read from the input is saved, read again and saved again; the
// second read keeps the type and shape and the two saved files are the same bytes. An input
// that gives no value is not compared.
#include "platform/Ui.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/TextConvert.h"
#include "sdk/varix/VarixCsv.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Inputs stay small and each runs in a moment: a header naming more elements than this is
// skipped (the reader itself takes any shape an array value may have).
constexpr int kMostElements = 1 << 16;

// The element count of the input's header as the reader finds it; 0 when it finds none.
int HeaderCount(std::string_view input) {
  std::string first(input.substr(0, input.find('\n')));
  if (!first.empty() && first.back() == '\r')
    first.pop_back();
  const CString header = AnsiToWide(first.c_str());
  const int comma = header.Find(u',', 1);
  if (comma < 0)
    return 0;
  std::vector<int> shape;
  const int count = ParseArrayDimensions(header.Mid(comma + 1), shape);
  return count < 0 ? 0 : count;
}

[[noreturn]] void Fail(const char *what) {
  std::fprintf(stderr, "varix csv: %s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const qm::ScriptedAnswerer answers;
  const std::string_view text = qm::fuzz::AsText(data, size);
  if (HeaderCount(text) > kMostElements)
    return 0;
  const std::filesystem::path &scratch = qm::fuzz::ScratchFolder();
  const std::filesystem::path input = scratch / "input.csv";
  const std::filesystem::path first = scratch / "first.csv";
  const std::filesystem::path second = scratch / "second.csv";
  qm::fuzz::WriteFile(input, text);
  const VarixCsvRead read = VarixReadCsv(qm::fuzz::PathText(input));
  if (!read.value)
    return 0;
  if (!VarixSaveCsv(*read.value, qm::fuzz::PathText(first)))
    Fail("a value read does not save");
  const VarixCsvRead again = VarixReadCsv(qm::fuzz::PathText(first));
  if (!again.value)
    Fail("a saved file does not read back");
  if (again.value->GetType() != read.value->GetType() ||
      again.value->GetShape() != read.value->GetShape())
    Fail("a saved file reads back with another type or shape");
  if (!VarixSaveCsv(*again.value, qm::fuzz::PathText(second)))
    Fail("a value read back does not save");
  if (qm::fuzz::ReadFile(first) != qm::fuzz::ReadFile(second))
    Fail("the second save differs from the first");
  return 0;
}
