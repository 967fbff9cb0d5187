// The page window through the library's C API, as a host uses it: a project on a host frame,
// the fixture project loaded, a 2D view made on the frame showing picture\Main.svg, a shape
// dragged with the real pointer, the page saved, and the drag undone.
#include "platform/Utf.h"
#include "platform/gfx/FrontBuffer.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/view/DrawScrollView.h"
#include "sdk/view/ViewWindowFactory.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <filesystem>
#include <string>

namespace {

const wxSize kClient(480, 360);

// The saved page's text without the NULs of its UTF-16 units (its markup is ASCII).
std::string SavedText(const std::filesystem::path &file) {
  std::string text;
  for (char c : qm::test::ReadBytes(file))
    if (c != '\0')
      text += c;
  return text;
}

// The transform the page writes for the shape of that id.
std::string TransformOf(const std::string &saved, const std::string &id) {
  const std::size_t at = saved.find("id=\"" + id + "\"");
  if (at == std::string::npos)
    return "no " + id;
  const std::size_t start = saved.find("transform=\"", at);
  if (start == std::string::npos)
    return "no transform";
  const std::size_t from = start + 11;
  return saved.substr(from, saved.find('"', from) - from);
}

TEST(DrawScrollViewRoad, ADragThroughTheCApiIsSavedAndUndone) {
  const qm::test::ProjectFixture fixture;
  CViewWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  wxFrame *frame = qm::test::NewTestFrame(kClient);
  CQMRProject *project = qmrCreateProject(frame);
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(qmrLoadProjectFile(qm::Utf8ToUtf16(fixture.File().string()).c_str()));

  CQMRView *view = qmrCreateView(frame);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(qmrSetSvgPageView(view, u"picture\\Main.svg"));
  qmrSetEditOperationMode(view, true);
  qmrSetWindowPos(view, 0, 0, kClient.x, kClient.y);
  auto *window = dynamic_cast<CDrawScrollView *>(view->GetDrawScrollView());
  ASSERT_NE(window, nullptr);
  wxWindow *shown = window->GetWindow();
  // The page is on the screen: a frame of the window's client size (the page is larger than
  // the window: less its scroll bars) was painted.
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    const qm::gfx::SizeU size = window->GetFrontBuffer()->GetSize();
    const wxSize client = shown->GetClientSize();
    return shown->IsShownOnScreen() && shown->GetSize() == kClient &&
           window->GetPaintedFrame() > 0 && size.width == std::uint32_t(client.x) &&
           size.height == std::uint32_t(client.y);
  }));
  CSvgHandler *page = qmrGetSvgHandler(view);
  ASSERT_NE(page, nullptr);
  const std::filesystem::path savedFile = fixture.Folder() / "picture" / "Saved.svg";
  const std::u16string saved = qm::Utf8ToUtf16(savedFile.string());
  const auto savedTransform = [&] {
    project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(qmrSaveSvgFile(page, saved.c_str()));
    return TransformOf(SavedText(savedFile), "lamp");
  };
  const std::string before = savedTransform();
  ASSERT_EQ(before.rfind("translate(0,0)", 0), 0u) << before;

  // "lamp" is the square at 10,10 to 50,50: pressed inside and dragged 40 px to the right.
  qm::test::DragWith(shown, wxPoint(30, 30), wxPoint(70, 30), wxMOUSE_BTN_LEFT);
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    return savedTransform().rfind("translate(40,0)", 0) == 0;
  })) << savedTransform();

  qmrSetEditUndo(view);
  EXPECT_EQ(savedTransform(), before);

  qmrDestoryView(view);
  qmrDestoryProject(project);
  SetViewWindowFactory(previous);
}

} // namespace
