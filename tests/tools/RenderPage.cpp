// Renders a page file to a PNG at a client size and zoom, through the render engine and the
// test's fixed fonts:
//
//   render_page PAGE.svg OUT.png [WIDTH HEIGHT [ZOOM [PROJECT_FOLDER]]]
//
// Image references of the page resolve against the project folder (the page's folder when
// none is given). Exit code 0 when the frame was drawn and written.
#include "platform/String.h"
#include "platform/StringNumber.h"
#include "sdk/project/QMRProject.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "tests/tools/RenderTestTools.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: render_page PAGE.svg OUT.png [WIDTH HEIGHT [ZOOM [PROJECT]]]\n");
    return 2;
  }
  const std::filesystem::path pagePath = argv[1];
  const int width = argc > 4 ? std::stoi(argv[3]) : 1920;
  const int height = argc > 4 ? std::stoi(argv[4]) : 1080;
  const float zoom = argc > 5 ? std::stof(argv[5]) : 1.0f;
  const std::string folder = argc > 6 ? argv[6] : pagePath.parent_path().string();
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "render_page: the size must be above 0\n");
    return 2;
  }
  CQMRProject project;
  project.SetProjectPath(qm::FromUtf8(folder));
  CSvgHandler page;
  page.SetProjectClass(&project);
  int code = 0;
  {
    if (!qm::test::LoadPageFile(page, pagePath)) {
      std::fprintf(stderr, "render_page: cannot read %s\n", argv[1]);
      code = 1;
    } else {
      CDirect2DHandler engine{std::uint32_t(width), std::uint32_t(height)};
      engine.SetProject(&project);
      engine.SetSvgHandler(&page);
      if (!engine.SetZoomScale(zoom)) {
        std::fprintf(stderr, "render_page: the zoom must be a finite number above 0\n");
        code = 2;
      } else {
        int result = 0;
        const qm::test::Frame frame = qm::test::RenderFrame(engine, &result);
        if (result != 0 || !frame.Save(argv[2])) {
          std::fprintf(stderr, "render_page: frame %d not drawn or not written\n", result);
          code = 1;
        }
      }
    }
  }
  page.SetProjectClass(nullptr);
  return code;
}
