// The page reader: a page file (and side file) from the input, read against the symbol
// libraries, bound and deleted.
#include "platform/Ui.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/PageWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const qm::ScriptedAnswerer answers;
  qm::fuzz::PageWorld world;
  world.Read(world.WriteInput(qm::fuzz::ScratchFolder() / "in", qm::fuzz::AsText(data, size)));
  return 0;
}
