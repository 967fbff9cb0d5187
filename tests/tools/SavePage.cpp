// Reads a page file and saves it again, as the editor's save does:
//
//   save_page PAGE.svg SAVED.svg
//
// Exit code 0 when the page was read and saved.
#include "platform/String.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/tools/RenderTestTools.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: save_page PAGE.svg SAVED.svg\n");
    return 2;
  }
  CQMRProject project;
  CSvgHandler page;
  page.SetProjectClass(&project);
  int code = 0;
  if (!qm::test::LoadPageFile(page, argv[1])) {
    std::fprintf(stderr, "save_page: cannot read %s\n", argv[1]);
    code = 1;
  } else if (!page.SaveSvgFile(qm::FromUtf8(argv[2]))) {
    std::fprintf(stderr, "save_page: cannot save %s\n", argv[2]);
    code = 1;
  }
  page.SetProjectClass(nullptr);
  return code;
}
