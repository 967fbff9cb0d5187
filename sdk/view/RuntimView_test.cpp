// The runtime window as a real window over the fixture project: its child views built from
// the window records (a default one without any), scaled with the window, the toggles and
// keys, full screen, the page, open, close, move and size operations by name, and closing.
#include "sdk/view/RuntimView.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/TaskManager.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "sdk/view/Draw3DView.h"
#include "sdk/view/DrawScrollView.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/view/ViewWindowFactory.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/menu.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using qm::test::PumpUntil;

struct WindowRecord {
  const char16_t *id;
  float x, y, width, height;
  const char16_t *style;
  const char16_t *page;
};

// The library's windows, with a recording pop-up frame (the pop-up dialog is not the view
// layer's) around a real top-level window.
class RuntimeFactory : public CViewWindowFactory {
public:
  struct Popup : IPopupDialog {
    Popup(RuntimeFactory &owner, wxFrame *frame) : owner(owner), frame(frame) {}
    void PlaceWindow(int x, int y, int w, int h) override {
      owner.Add("PlaceWindow " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string(w) + " " + std::to_string(h));
    }
    void Hide() override { owner.Add("Hide"); }
    void *GetWindow() const override { return frame; }
    void SetTitle(const CString &title) override { owner.Add("SetTitle " + qm::ToUtf8(title)); }
    RuntimeFactory &owner;
    wxFrame *frame;
  };
  std::unique_ptr<IPopupDialog> CreatePopupDialog(void *) override {
    return std::make_unique<Popup>(*this, qm::test::NewTestFrame(wxSize(300, 200)));
  }
  void Add(const std::string &call) {
    std::lock_guard lock(mutex);
    calls.push_back(call);
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
  std::mutex mutex;
  std::vector<std::string> calls;
};

// The fixture project, loaded with a worker, with its window records replaced by the test's.
struct RuntimeWindow {
  RuntimeFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  qm::test::ProjectFixture fixture;
  std::unique_ptr<CQMRProject> project = std::make_unique<CQMRProject>(nullptr, true);
  CRuntimView *runtime = nullptr;

  explicit RuntimeWindow(const std::vector<WindowRecord> &records) {
    SetActiveProject(project.get());
    // A picture under a 3D page's extension in upper case is an SVG file.
    std::filesystem::copy_file(fixture.Folder() / "picture" / "Second.svg",
                               fixture.Folder() / "picture" / "Extra.X3D");
    EXPECT_TRUE(project->LoadProject(CString(qm::Utf8ToUtf16(fixture.File().string()))));
    project->SetModifyProject(false);
    qmr::RunOnWorker(project.get(), [&] {
      auto &list = project->GetRuntimeWindowList();
      list.clear();
      for (const WindowRecord &record : records) {
        auto node = std::make_unique<CSvgNodePgWindow>();
        node->Set_id(record.id);
        node->Set_x(record.x, true);
        node->Set_y(record.y, true);
        node->Set_width(record.width, true);
        node->Set_height(record.height, true);
        node->Set_style(record.style);
        node->Set_xlink_href(record.page);
        list.push_back(std::move(node));
      }
    });
  }
  ~RuntimeWindow() {
    if (project->GetRuntimeView() != nullptr)
      project->Rendezvous(kRequestDestroyRuntimeView, [&] { project->SetRuntimeView(nullptr); });
    project->CloseActiveProject();
    SetActiveProject(nullptr);
    project.reset();
    SetViewWindowFactory(previous);
  }

  CRuntimView &Show(wxWindow *parent = nullptr) {
    EXPECT_TRUE(project->ShowRuntimeView(parent));
    runtime = dynamic_cast<CRuntimView *>(project->GetRuntimeView());
    EXPECT_NE(runtime, nullptr);
    return *runtime;
  }
  CQMRView *Child(const char16_t *id) const {
    for (CQMRView *child : runtime->GetChildViews())
      if (CString(child->GetViewId()) == id)
        return child;
    return nullptr;
  }
  static CDrawScrollView &Window(CQMRView *child) {
    return *dynamic_cast<CDrawScrollView *>(child->GetDrawScrollView());
  }
  // The child's own window, 2D or 3D.
  static wxRect Rect(CQMRView *child) {
    if (auto *window3D = dynamic_cast<CDraw3DView *>(child->GetDraw3DView()))
      return window3D->GetWindow()->GetRect();
    return Window(child).GetWindow()->GetRect();
  }
  static wxRect Shown(CQMRView *child) {
    const CSvgNodePgWindow *node = child->GetWindowNode();
    return wxRect(int(node->Get_vx()), int(node->Get_vy()), int(node->Get_vwidth()),
                  int(node->Get_vheight()));
  }
  // Every request posted before it has run.
  void Barrier() { project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr); }
  // The client size of the runtime window, reached.
  bool WaitForClient(wxSize size) {
    return PumpUntil([&] { return runtime->GetClientWindow()->GetClientSize() == size; });
  }
  // The children's windows are where their records say they are shown.
  bool WaitUntilPlaced() {
    return PumpUntil([&] {
      for (CQMRView *child : runtime->GetChildViews())
        if (child->GetPopupDialog() == nullptr && Rect(child) != Shown(child))
          return false;
      return true;
    });
  }
  std::vector<std::string> Reports() const {
    std::vector<std::string> texts;
    for (const auto &report : project->GetReports())
      texts.push_back(qm::ToUtf8(report.message));
    return texts;
  }
  std::size_t Count(const std::string &text) const {
    const std::vector<std::string> texts = Reports();
    return std::size_t(std::count(texts.begin(), texts.end(), text));
  }
};

float ZoomOf(CQMRView *child) {
  return RuntimeWindow::Window(child).GetEngine()->GetZoomX();
}

const WindowRecord kLeft{u"left", 0, 0, 400, 300, u"", u"picture\\Main.svg"};
const WindowRecord kRight{u"right", 400, 0, 400, 300, u"", u"picture\\Second.svg"};

TEST(RuntimViewTest, ProjectWithoutWindowsGetsTheDefaultWindowOfItsFirstPicture) {
  RuntimeWindow f({});
  CRuntimView &runtime = f.Show();
  ASSERT_EQ(runtime.GetChildViews().size(), 1u);
  CQMRView *child = f.Child(u"window");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(CString(child->GetWindowNode()->Get_xlink_href()), u"picture\\Main.svg");
  EXPECT_EQ(f.Shown(child), wxRect(0, 0, 800, 600));
  EXPECT_EQ(child->GetSvgPageHandler(),
            f.project->GetPageHandler().GetPageClass(u"picture\\Main.svg"));
  EXPECT_EQ(f.Count("info : Window setting is empty. So, Default window created. (name : window) "),
            1u);
  EXPECT_TRUE(f.project->GetModifyProject());
  // The design size of the default window, the child in run operation with pan and wheel.
  EXPECT_EQ(runtime.GetDesignWidth(), 800.0f);
  EXPECT_EQ(runtime.GetDesignHeight(), 600.0f);
  EXPECT_TRUE(f.WaitForClient(wxSize(800, 600)));
  EXPECT_TRUE(runtime.GetAutoScale());
  EXPECT_TRUE(runtime.GetMousePanWheel());
  EXPECT_TRUE(child->GetDrawScrollView()->GetIsRuntimeView());
  EXPECT_FALSE(child->GetEditOperationMode());
  f.Barrier();
  EXPECT_FALSE(f.Window(child).GetEngine()->GetEditOperationMode());
  EXPECT_TRUE(f.Window(child).GetEngine()->GetRuntimePanWheel());
  EXPECT_EQ(f.project->GetTaskManager().GetMode(), 3);
  // Shown again, not made again.
  EXPECT_FALSE(f.project->ShowRuntimeView(nullptr));
  EXPECT_EQ(f.project->GetRuntimeView(), &runtime);
}

// The default window of a page larger than the default design size: the window takes the
// page's size at its first opening too, and scales the page as it is resized.
TEST(RuntimViewTest, TheDefaultWindowOfALargePageGivesTheWindowItsSize) {
  RuntimeWindow f({});
  qmr::RunOnWorker(f.project.get(), [&] {
    CSvgHandler *page = f.project->GetPageHandler().GetPageClass(u"picture\\Main.svg");
    ASSERT_NE(page, nullptr);
    page->SetSvgWidth(1920);
    page->SetSvgHeight(1080);
  });
  CRuntimView &runtime = f.Show();
  CQMRView *child = f.Child(u"window");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(runtime.GetDesignWidth(), 1920.0f);
  EXPECT_EQ(runtime.GetDesignHeight(), 1080.0f);
  EXPECT_TRUE(f.WaitForClient(wxSize(1920, 1080)));
  runtime.GetWindow()->SetClientSize(wxSize(960, 540));
  ASSERT_TRUE(f.WaitForClient(wxSize(960, 540)));
  ASSERT_TRUE(f.WaitUntilPlaced());
  EXPECT_EQ(f.Shown(child), wxRect(0, 0, 960, 540));
  EXPECT_FLOAT_EQ(ZoomOf(child), 0.5f);
}

// A page larger than the screen: the window is titled by the page, stays within the screen's
// work area with its frame, and scales the page into the client area that leaves.
TEST(RuntimViewTest, APageLargerThanTheScreenKeepsTheWindowWithinItTitledByThePage) {
  RuntimeWindow f({});
  const wxRect area = wxDisplay(static_cast<unsigned>(0)).GetClientArea();
  qmr::RunOnWorker(f.project.get(), [&] {
    CSvgHandler *page = f.project->GetPageHandler().GetPageClass(u"picture\\Main.svg");
    ASSERT_NE(page, nullptr);
    page->SetSvgWidth(float(area.width * 2));
    page->SetSvgHeight(float(area.height * 2));
  });
  CRuntimView &runtime = f.Show();
  CQMRView *child = f.Child(u"window");
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return runtime.GetWindow()->GetLabel() == "Main"; }))
      << runtime.GetWindow()->GetLabel();
  ASSERT_TRUE(PumpUntil([&] {
    const wxRect frame = runtime.GetWindow()->GetRect();
    return frame.width > 0 && area.Contains(frame);
  })) << runtime.GetWindow()->GetRect().width
      << "x" << runtime.GetWindow()->GetRect().height;
  ASSERT_TRUE(f.WaitUntilPlaced());
  const wxSize client = runtime.GetClientWindow()->GetClientSize();
  EXPECT_LE(client.x, area.width);
  EXPECT_LE(client.y, area.height);
  EXPECT_LT(ZoomOf(child), 0.51f);
}

// Closed and opened again, the window has the size it had at first, its default window among
// the records then.
TEST(RuntimViewTest, OpenedAgainItHasItsFirstSize) {
  struct Case {
    std::vector<WindowRecord> records;
    wxSize client;
  };
  const Case cases[] = {
      {{}, {800, 600}},
      {{kLeft, kRight}, {800, 300}},
      {{{u"small", 0, 0, 320, 200, u"", u"picture\\Main.svg"}}, {320, 200}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.client.x);
    RuntimeWindow f(c.records);
    CRuntimView *runtime = &f.Show();
    ASSERT_TRUE(f.WaitForClient(c.client));
    runtime->GetWindow()->Close();
    ASSERT_EQ(f.project->GetRuntimeView(), nullptr);
    runtime = &f.Show();
    EXPECT_TRUE(f.WaitForClient(c.client)) << runtime->GetClientWindow()->GetClientSize().x << "x"
                                           << runtime->GetClientWindow()->GetClientSize().y;
    EXPECT_EQ(runtime->GetDesignWidth(), float(c.client.x));
    EXPECT_EQ(runtime->GetDesignHeight(), float(c.client.y));
    EXPECT_EQ(runtime->GetChildViews().size(), c.records.empty() ? 1u : c.records.size());
  }
}

TEST(RuntimViewTest, PopupBeyondTheOthersEnlargesOnlyTheDesignSize) {
  RuntimeWindow f({kLeft, {u"pop", 500, 400, 300, 200, u"popup", u"picture\\Second.svg"}});
  CRuntimView &runtime = f.Show();
  EXPECT_EQ(runtime.GetDesignWidth(), 800.0f);
  EXPECT_EQ(runtime.GetDesignHeight(), 600.0f);
  // The window itself has the extent of the windows placed in it.
  EXPECT_TRUE(f.WaitForClient(wxSize(400, 300)));
  CQMRView *pop = f.Child(u"pop");
  ASSERT_NE(pop, nullptr);
  ASSERT_NE(pop->GetPopupDialog(), nullptr);
  EXPECT_EQ(f.factory.Calls(),
            (std::vector<std::string>{"SetTitle pop", "PlaceWindow 500 400 300 200", "Hide"}));
  EXPECT_EQ(f.Window(pop).GetWindow()->GetParent(), pop->GetPopupDialog()->GetWindow());
  EXPECT_EQ(pop->GetSvgPageHandler(),
            f.project->GetPageHandler().GetPageClass(u"picture\\Second.svg"));
  // Scaled from the design size (1.5 of the window's own would double the child), the pop-up
  // left alone.
  runtime.GetWindow()->SetClientSize(wxSize(600, 450));
  ASSERT_TRUE(f.WaitForClient(wxSize(600, 450)));
  ASSERT_TRUE(f.WaitUntilPlaced());
  EXPECT_EQ(f.Shown(f.Child(u"left")), wxRect(0, 0, 300, 225));
  EXPECT_EQ(f.Shown(pop), wxRect(500, 400, 300, 200));
  EXPECT_FLOAT_EQ(ZoomOf(f.Child(u"left")), 0.75f);
}

TEST(RuntimViewTest, ChildrenFollowTheWindowsSizeAtTheSmallerScale) {
  struct Case {
    wxSize client;
    wxRect left, right;
    float zoom;
  };
  const Case cases[] = {
      {{1600, 300}, {0, 0, 800, 300}, {800, 0, 800, 300}, 1.0f},
      {{400, 150}, {0, 0, 200, 150}, {200, 0, 200, 150}, 0.5f},
      {{1200, 600}, {0, 0, 600, 600}, {600, 0, 600, 600}, 1.5f},
  };
  RuntimeWindow f({kLeft, kRight});
  CRuntimView &runtime = f.Show();
  ASSERT_TRUE(f.WaitForClient(wxSize(800, 300)));
  for (const Case &c : cases) {
    runtime.GetWindow()->SetClientSize(c.client);
    ASSERT_TRUE(f.WaitForClient(c.client));
    ASSERT_TRUE(f.WaitUntilPlaced());
    EXPECT_EQ(f.Shown(f.Child(u"left")), c.left) << c.client.x << "x" << c.client.y;
    EXPECT_EQ(f.Shown(f.Child(u"right")), c.right) << c.client.x << "x" << c.client.y;
    EXPECT_FLOAT_EQ(ZoomOf(f.Child(u"left")), c.zoom);
    EXPECT_FLOAT_EQ(ZoomOf(f.Child(u"right")), c.zoom);
  }
  // Auto scale off: zoom 1, the design places and size again, and sizes scale nothing.
  runtime.OnCommand(CRuntimView::kCommandAutoScale);
  EXPECT_FALSE(runtime.GetAutoScale());
  ASSERT_TRUE(f.WaitForClient(wxSize(800, 300)));
  EXPECT_TRUE(PumpUntil([&] { return f.Rect(f.Child(u"right")) == wxRect(400, 0, 400, 300); }));
  EXPECT_FLOAT_EQ(ZoomOf(f.Child(u"left")), 1.0f);
  runtime.GetWindow()->SetClientSize(wxSize(1600, 600));
  ASSERT_TRUE(f.WaitForClient(wxSize(1600, 600)));
  f.Barrier();
  EXPECT_EQ(f.Rect(f.Child(u"right")), wxRect(400, 0, 400, 300));
  EXPECT_FLOAT_EQ(ZoomOf(f.Child(u"right")), 1.0f);
  // On again: scaled to the size the window has now.
  runtime.OnCommand(CRuntimView::kCommandAutoScale);
  EXPECT_EQ(f.Shown(f.Child(u"right")), wxRect(800, 0, 800, 600));
  EXPECT_FLOAT_EQ(ZoomOf(f.Child(u"right")), 2.0f);
}

TEST(RuntimViewTest, MenuTogglesCarryTheirStateToTheEngines) {
  RuntimeWindow f({kLeft, kRight});
  CRuntimView &runtime = f.Show();
  ASSERT_TRUE(f.WaitForClient(wxSize(800, 300)));
  const auto checked = [&](int command) {
    return runtime.CreateWindowMenu()->IsChecked(CRuntimView::MenuIdOf(command));
  };
  EXPECT_TRUE(checked(CRuntimView::kCommandAutoScale));
  EXPECT_TRUE(checked(CRuntimView::kCommandMousePanWheel));
  EXPECT_EQ(runtime.CreateWindowMenu()->GetLabelText(
                CRuntimView::MenuIdOf(CRuntimView::kCommandMousePanWheel)),
            "Mouse Span&Wheel");
  runtime.GetWindow()->SetClientSize(wxSize(1600, 600));
  ASSERT_TRUE(f.WaitForClient(wxSize(1600, 600)));
  ASSERT_TRUE(f.WaitUntilPlaced());
  EXPECT_FLOAT_EQ(ZoomOf(f.Child(u"left")), 2.0f);
  // Through the window's menu event, as its pop-up menu sends it.
  wxCommandEvent command(wxEVT_MENU, CRuntimView::MenuIdOf(CRuntimView::kCommandMousePanWheel));
  runtime.GetClientWindow()->GetEventHandler()->ProcessEvent(command);
  EXPECT_FALSE(runtime.GetMousePanWheel());
  EXPECT_FALSE(checked(CRuntimView::kCommandMousePanWheel));
  for (const char16_t *id : {u"left", u"right"}) {
    CDirect2DHandler *engine = f.Window(f.Child(id)).GetEngine();
    EXPECT_FALSE(engine->GetRuntimePanWheel());
    EXPECT_FLOAT_EQ(engine->GetZoomX(), 1.0f);
  }
  runtime.OnCommand(CRuntimView::kCommandMousePanWheel);
  EXPECT_TRUE(f.Window(f.Child(u"left")).GetEngine()->GetRuntimePanWheel());
}

TEST(RuntimViewTest, CtrlEnterEntersFullScreenEnterAloneNothingEscapeRestores) {
  RuntimeWindow f({kLeft, kRight});
  CRuntimView &runtime = f.Show();
  ASSERT_TRUE(f.WaitForClient(wxSize(800, 300)));
  wxWindow *canvas = f.Window(f.Child(u"left")).GetWindow();
  canvas->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return canvas->HasFocus(); }));
  const wxSize screen = wxDisplay(runtime.GetWindow()).GetGeometry().GetSize();

  // The child sends Enter (down and up) to the runtime window first.
  int enterUps = 0;
  runtime.GetClientWindow()->Bind(wxEVT_KEY_UP, [&](wxKeyEvent &event) {
    enterUps += event.GetKeyCode() == WXK_RETURN;
    event.Skip();
  });
  qm::test::PressKey(WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return enterUps == 1; }));
  EXPECT_FALSE(runtime.GetFullScreen());
  EXPECT_EQ(runtime.GetClientWindow()->GetClientSize(), wxSize(800, 300));

  qm::test::PressKey(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return runtime.GetFullScreen(); }));
  EXPECT_TRUE(static_cast<wxFrame *>(runtime.GetWindow())->IsFullScreen());
  // The children are scaled to the screen (a window manager then sizes the frame to it).
  EXPECT_EQ(f.Shown(f.Child(u"right")),
            wxRect(int(400.0f * float(screen.x) / 800.0f), 0,
                   int(400.0f * float(screen.x) / 800.0f), int(300.0f * float(screen.y) / 300.0f)));

  qm::test::PressKey(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !runtime.GetFullScreen(); }));
  EXPECT_FALSE(static_cast<wxFrame *>(runtime.GetWindow())->IsFullScreen());
  EXPECT_TRUE(f.WaitForClient(wxSize(800, 300)));
  ASSERT_TRUE(f.WaitUntilPlaced());
  EXPECT_EQ(f.Shown(f.Child(u"right")), wxRect(400, 0, 400, 300));
}

TEST(RuntimViewTest, ChangePictureChoosesTheChildThatTakesThePage) {
  struct Case {
    const char16_t *name;
    const char16_t *page;
    const char16_t *shownBy; // null: nothing changes
    const char *report;      // the last report
  };
  const Case cases[] = {
      // An upper-case X3D extension is an SVG page: the 2D child takes it.
      {u"", u"picture\\Extra.X3D", u"flat", "Change Picture Event"},
      {u"flat", u"picture\\Main.svg", u"flat", "Change Picture Event"},
      // A 3D child takes no SVG page; an unknown name changes nothing.
      {u"deep", u"picture\\Main.svg", nullptr, nullptr},
      {u"nobody", u"picture\\Main.svg", nullptr, nullptr},
      {u"flat", u"picture\\Missing.svg", nullptr,
       "error - Could not load svg file. (picture\\Missing.svg)"},
  };
  RuntimeWindow f({{u"deep", 0, 0, 400, 300, u"3d view", u"picture\\Scene.x3d"},
                   {u"flat", 400, 0, 400, 300, u"", u"picture\\Second.svg"}});
  f.Show();
  // The 3D child shows its page in the library's 3D window.
  EXPECT_NE(f.Child(u"deep")->GetX3DPageHandler(), nullptr);
  CQMRView *flat = f.Child(u"flat");
  for (const Case &c : cases) {
    CSvgHandler *before = flat->GetSvgPageHandler();
    const std::size_t reports = f.Reports().size();
    f.project->SendRequest(kRequestChangePicture, c.name, c.page, nullptr, nullptr);
    const std::string label = qm::ToUtf8(CString(c.name)) + " " + qm::ToUtf8(CString(c.page));
    if (c.shownBy != nullptr)
      EXPECT_EQ(flat->GetSvgPageHandler(), f.project->GetPageHandler().GetPageClass(c.page))
          << label;
    else
      EXPECT_EQ(flat->GetSvgPageHandler(), before) << label;
    if (c.report != nullptr)
      EXPECT_EQ(f.Reports().back(), c.report) << label;
    else
      EXPECT_EQ(f.Reports().size(), reports) << label;
  }
}

// A window record naming a 3D page: a 3D child that runs (its renderer out of editing), is
// scaled with the window as the 2D children are (without a zoom), takes the 3D pages, and is
// opened and sized by name.
TEST(RuntimViewTest, AThreeDChildRunsScalesTakesItsPagesAndIsSizedByName) {
  RuntimeWindow f({{u"deep", 0, 0, 400, 300, u"3d view", u"picture\\Scene.x3d"}, kRight});
  CRuntimView &runtime = f.Show();
  ASSERT_TRUE(f.WaitForClient(wxSize(800, 300)));
  CQMRView *deep = f.Child(u"deep");
  ASSERT_NE(deep, nullptr);
  auto *window = dynamic_cast<CDraw3DView *>(deep->GetDraw3DView());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(deep->GetViewType(), 1);
  EXPECT_FALSE(window->GetEditMode());
  bool rendererEdits = true;
  qmr::RunOnWorker(f.project.get(),
                   [&] { rendererEdits = window->GetOpenGLHandler()->GetEditMode(); });
  EXPECT_FALSE(rendererEdits);
  CX3DHandler *scene = f.project->GetPageHandler().GetX3dPageClass(u"picture\\Scene.x3d");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(deep->GetX3DPageHandler(), scene);

  runtime.GetWindow()->SetClientSize(wxSize(1600, 600));
  ASSERT_TRUE(f.WaitForClient(wxSize(1600, 600)));
  ASSERT_TRUE(f.WaitUntilPlaced());
  EXPECT_EQ(f.Shown(deep), wxRect(0, 0, 800, 600));
  EXPECT_EQ(f.Rect(deep), wxRect(0, 0, 800, 600));

  // The 3D page goes to the 3D child by name and, without one, as the first that takes it.
  for (const char16_t *name : {u"deep", u""}) {
    qmr::RunOnWorker(f.project.get(), [&] { window->SetX3DPage(nullptr); });
    f.project->SendRequest(kRequestChangePicture, name, u"picture\\Scene.x3d", nullptr, nullptr);
    EXPECT_EQ(window->GetX3DPage(), scene) << qm::ToUtf8(CString(name));
    EXPECT_EQ(f.Reports().back(), "Change Picture Event");
  }
  // The 2D child takes no 3D page; a 3D page that is not there is reported.
  CSvgHandler *flat = f.Child(u"right")->GetSvgPageHandler();
  f.project->SendRequest(kRequestChangePicture, u"right", u"picture\\Scene.x3d", nullptr, nullptr);
  EXPECT_EQ(f.Child(u"right")->GetSvgPageHandler(), flat);
  f.project->SendRequest(kRequestChangePicture, u"deep", u"picture\\Missing.x3d", nullptr, nullptr);
  EXPECT_EQ(f.Reports().back(), "error - Could not load x3d file. (picture\\Missing.x3d)");

  // Opened and sized by name: its own window moves.
  qmrOpenWindow(u"deep", 20, 30, u"picture\\Main.svg");
  f.Barrier();
  EXPECT_TRUE(PumpUntil([&] { return f.Rect(deep) == wxRect(20, 30, 400, 300); }));
  EXPECT_TRUE(qmrSetWindowSize(u"deep", 10, 20, 300, 200));
  EXPECT_TRUE(PumpUntil([&] { return f.Rect(deep) == wxRect(10, 20, 300, 200); }));
}

TEST(RuntimViewTest, WindowsAreOpenedClosedMovedAndSizedByName) {
  RuntimeWindow f({kLeft, {u"pop", 500, 400, 300, 200, u"popup", u"picture\\Second.svg"}});
  CRuntimView &runtime = f.Show();
  ASSERT_TRUE(f.WaitForClient(wxSize(400, 300)));
  CQMRView *left = f.Child(u"left");
  CQMRView *pop = f.Child(u"pop");

  qmrOpenWindow(u"pop", 20.9f, 30.2f, u"picture\\Main.svg");
  f.Barrier();
  EXPECT_EQ(f.factory.Calls().back(), "PlaceWindow 20 30 300 200");
  EXPECT_EQ(pop->GetSvgPageHandler(),
            f.project->GetPageHandler().GetPageClass(u"picture\\Main.svg"));
  EXPECT_EQ(f.Reports().back(), "info - OpenWindow Event (Load Picture.)");
  qmrOpenWindow(u"nobody", 0, 0, u"picture\\Main.svg");
  f.Barrier();
  EXPECT_EQ(f.Reports().back(), "error - Could not get window (nobody)");

  // Closed: the frame hidden, its 2D window kept without a page.
  qmrCloseWindow(u"pop");
  f.Barrier();
  EXPECT_EQ(f.factory.Calls().back(), "Hide");
  EXPECT_EQ(pop->GetSvgPageHandler(), nullptr);
  EXPECT_EQ(f.Window(pop).GetEngine()->GetSvgHandler(), nullptr);
  EXPECT_NE(f.Window(pop).GetWindow(), nullptr);

  qmrMoveWindow(u"left", 15.5f, 25.5f);
  f.Barrier();
  EXPECT_TRUE(PumpUntil([&] { return f.Rect(left).GetPosition() == wxPoint(15, 25); }));

  // Sized: the record (design and shown), the runtime window to the records' extent, the child.
  EXPECT_TRUE(qmrSetWindowSize(u"left", 10, 20, 500, 250));
  EXPECT_TRUE(f.WaitForClient(wxSize(510, 270)));
  EXPECT_TRUE(PumpUntil([&] { return f.Rect(left) == wxRect(10, 20, 500, 250); }));
  EXPECT_EQ(runtime.GetChildViews().size(), 2u);
}

TEST(RuntimViewTest, ClosingTheWindowDestroysItAndItsChildrenThroughTheParkedWorker) {
  RuntimeWindow f({kLeft, kRight});
  CRuntimView &runtime = f.Show();
  ASSERT_TRUE(f.WaitForClient(wxSize(800, 300)));
  CQMRView *left = f.Child(u"left");
  f.project->SetActiveView(left);
  wxWeakRef<wxWindow> canvas = f.Window(left).GetWindow();
  wxWeakRef<wxWindow> frame = runtime.GetWindow();
  const std::size_t views = f.project->GetViews().size();
  ASSERT_GE(views, 2u);
  // A page file deleted meanwhile is let go by the children that show it.
  CSvgHandler *second = f.project->GetPageHandler().GetPageClass(u"picture\\Second.svg");
  // (Deleted on the worker, which draws the pages.)
  qmr::RunOnWorker(f.project.get(), [&] { f.project->DetachPageFromViews(second); });
  EXPECT_EQ(f.Child(u"right")->GetSvgPageHandler(), nullptr);
  EXPECT_NE(left->GetSvgPageHandler(), nullptr);

  frame->Close();
  EXPECT_EQ(f.project->GetRuntimeView(), nullptr);
  EXPECT_EQ(f.project->GetViews().size(), views - 2);
  EXPECT_EQ(f.project->GetActiveView(), nullptr);
  EXPECT_FALSE(canvas);
  EXPECT_TRUE(PumpUntil([&] { return !frame; }));
  // The worker goes on.
  f.Barrier();
}

TEST(RuntimViewTest, OnAHostWindowItIsAChildAndTheHostMayGoFirst) {
  RuntimeWindow f({kLeft, kRight});
  wxFrame *host = qm::test::NewTestFrame(wxSize(900, 400));
  CRuntimView &runtime = f.Show(host);
  EXPECT_EQ(runtime.GetWindow()->GetParent(), host);
  EXPECT_EQ(runtime.GetWindow(), runtime.GetClientWindow());
  ASSERT_TRUE(f.WaitForClient(wxSize(800, 300)));
  EXPECT_TRUE(runtime.GetWindow()->IsShown());
  EXPECT_EQ(f.Window(f.Child(u"right")).GetWindow()->GetParent(), runtime.GetWindow());
  // Full screen on a host window: the child takes the screen's size.
  runtime.OnCommand(CRuntimView::kCommandFullScreen);
  const wxSize screen = wxDisplay(runtime.GetWindow()).GetGeometry().GetSize();
  EXPECT_TRUE(f.WaitForClient(screen));
  runtime.RestoreFromFullScreen();
  EXPECT_TRUE(f.WaitForClient(wxSize(800, 300)));
  // The host goes first and takes the windows along; the views stay, windowless.
  delete host;
  EXPECT_EQ(runtime.GetWindow(), nullptr);
  EXPECT_EQ(f.Window(f.Child(u"left")).GetWindow(), nullptr);
  runtime.OnCommand(CRuntimView::kCommandAutoScale);
  runtime.RestoreFromFullScreen();
  f.Barrier();
}

} // namespace
