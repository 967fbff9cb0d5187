// The X3D reader: a 3D page read from the input is saved, read again and saved again; the two
// saves must be the same bytes. A page that does not load or cannot be saved is not compared.
#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/x3d/X3DHandler.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const qm::ScriptedAnswerer answers;
  const std::filesystem::path &scratch = qm::fuzz::ScratchFolder();
  const std::filesystem::path input = scratch / "page.x3d";
  const std::filesystem::path first = scratch / "first" / "page.x3d";
  const std::filesystem::path second = scratch / "second" / "page.x3d";
  std::filesystem::remove_all(first.parent_path());
  std::filesystem::remove_all(second.parent_path());
  std::filesystem::create_directories(first.parent_path());
  std::filesystem::create_directories(second.parent_path());
  qm::fuzz::WriteFile(input, qm::fuzz::AsText(data, size));
  CQMRProject project;
  project.SetProjectPath(qm::fuzz::PathText(scratch));
  {
    CX3DHandler page;
    page.SetProjectClass(&project);
    if (!page.LoadX3dFile(qm::fuzz::PathText(input), ProjectFileKind::Picture) ||
        !page.SaveX3DFile(qm::fuzz::PathText(first)))
      return 0;
  }
  CX3DHandler page;
  page.SetProjectClass(&project);
  if (!page.LoadX3dFile(qm::fuzz::PathText(first), ProjectFileKind::Picture) ||
      !page.SaveX3DFile(qm::fuzz::PathText(second))) {
    std::fprintf(stderr, "x3d round trip: a saved page does not load and save again\n");
    std::abort();
  }
  if (qm::fuzz::ReadFile(first) != qm::fuzz::ReadFile(second)) {
    std::fprintf(stderr, "x3d round trip: the second save differs from the first\n");
    std::abort();
  }
  return 0;
}
