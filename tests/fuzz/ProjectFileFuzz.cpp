// The project file reader: a project file read from the input is written, read again and
// written again; the two files must be the same bytes. An input that is no project file is
// not compared.
#include "platform/Ui.h"
#include "platform/Xml.h"
#include "sdk/project/QMRProject.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const qm::ScriptedAnswerer answers;
  const std::filesystem::path &scratch = qm::fuzz::ScratchFolder();
  const std::filesystem::path input = scratch / "input.qmrp";
  const std::filesystem::path first = scratch / "first.qmrp";
  const std::filesystem::path second = scratch / "second.qmrp";
  qm::fuzz::WriteFile(input, qm::fuzz::AsText(data, size));
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  {
    qm::XmlDocument document;
    if (document.LoadFile(qm::fuzz::PathText(input)) != qm::XmlLoadStatus::Ok)
      return 0;
    CQMRProject project;
    if (!project.ParseProjectFile(document.Root()) ||
        !project.SaveProject(qm::fuzz::PathText(first)))
      return 0;
  }
  qm::XmlDocument document;
  if (document.LoadFile(qm::fuzz::PathText(first)) != qm::XmlLoadStatus::Ok) {
    std::fprintf(stderr, "project file: a written file is no XML document\n");
    std::abort();
  }
  CQMRProject project;
  if (!project.ParseProjectFile(document.Root()) ||
      !project.SaveProject(qm::fuzz::PathText(second))) {
    std::fprintf(stderr, "project file: a written file does not read and write again\n");
    std::abort();
  }
  if (qm::fuzz::ReadFile(first) != qm::fuzz::ReadFile(second)) {
    std::fprintf(stderr, "project file: the second write differs from the first\n");
    std::abort();
  }
  return 0;
}
