// Writes the web export of the fixture page tests/fixtures/pages/web_export.svg into the
// folder given (as <folder>/web/web_export.svg) for the browser check, and prints its path.
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/TreePaths.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_export_page <folder>\n");
    return 2;
  }
  const qm::ScriptedAnswerer answers;
  const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(folder);
  CQMRProject project;
  project.SetProjectPath(qm::FromUtf8(folder.string()));
  SetActiveProject(&project);
  int result = 1;
  {
    CSvgHandler page;
    page.SetProjectClass(&project);
    const CString fixture = qm::FromUtf8(std::string(QM_FIXTURES_DIR) + "/pages/web_export.svg");
    if (page.LoadSvgFile(fixture, ProjectFileKind::Picture) &&
        page.ExportWebStyleSvg(u"web_export.svg")) {
      std::printf("%s\n", (folder / "web" / "web_export.svg").string().c_str());
      result = 0;
    }
    page.DestorySvgHandler();
  }
  SetActiveProject(nullptr);
  return result;
}
