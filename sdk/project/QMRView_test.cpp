/*
 * Checks how a view builds its window, wraps a popup frame around it and passes API calls on to
 * it. RecordingWindows installs itself as the process's window factory, so a view gets plain
 * objects that keep what they are asked in fields. WindowOf and FrameOf cast a view's window or
 * frame back to these objects for the tests to read. The factory has to be in place before a view
 * is made, because those casts are unchecked. Most tests use a project loaded from the fixture's
 * file; the last one makes its own through the exported functions.
 */
#include "sdk/project/QMRView.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Position and size as one value: the defaulted comparison lets a single EXPECT_EQ check all four
// numbers.
struct Placement {
  int x, y, width, height;
  bool operator==(const Placement &) const = default;
};

// A window factory whose windows and frames record what the view asks of them.
class RecordingWindows : public IViewWindowFactory {
public:
  struct Frame : IPopupDialog {
    // The object's own address serves as its window handle, so a test can compare a window's
    // parent with the frame around it.
    void *GetWindow() const override { return const_cast<Frame *>(this); }
    void SetTitle(const CString &text) override { title = qm::ToUtf8(text); }
    void SetView(CQMRView *v) override { view = v; }
    void PlaceWindow(int x, int y, int w, int h) override { placed = {x, y, w, h}; }
    std::uint32_t GetStyle() const override { return style; }
    void SetStyle(std::uint32_t bits) override { style = bits; }
    void SetTopLevel() override { topLevel = true; }
    void ShowWindow(int command) override { shown = command; }
    std::string title;
    CQMRView *view = nullptr;
    Placement placed{};
    // Starts with bits that the border and style calls clear or replace, so that a removal shows
    // as well as an addition.
    std::uint32_t style = kStyleChild | kStyleCaption | kStyleThickFrame;
    bool topLevel = false;
    // Stays -1 until ShowWindow is called, which keeps a command of 0 apart from no call.
    int shown = -1;
  };
  struct Window : IDrawScrollView, IDirect2DHandler {
    void SetProject(CViewProjectServices *) override {}
    IDirect2DHandler *CreateRenderEngine() override {
      // Counted, not just flagged, so that a second engine for the same window would be noticed.
      ++engines;
      engine = true;
      return this;
    }
    // Null until CreateRenderEngine has run, so the window has no engine before the view asks for
    // one.
    IDirect2DHandler *GetRenderEngine() const override {
      return engine ? const_cast<Window *>(this) : nullptr;
    }
    void DetachPage(CSvgHandler *) override {}
    void SetParentWindow(void *window) override { parent = window; }
    void PlaceWindow(int x, int y, int w, int h) override { placed = {x, y, w, h}; }
    // The window and its engine are one object here: both calls land on it.
    void SetEditMode(bool edit) override { editWindow = edit; }
    bool GetEditMode() const override { return editWindow; }
    void SetRenderObjectReset() override { ++resets; }
    void SetMouseCallBack(MouseSlot slot, MouseCallBack callback) override {
      // The slot's number is the index and is not range checked: it has to be 0 to 7 to fit the
      // array.
      mouse[static_cast<int>(slot)] = callback;
    }
    void SetMouseWheelCallBack(MouseWheelCallBack callback) override { wheel = callback; }
    void RemoveAllTable() override { ++tablesRemoved; }
    void ActivateView() override { active = true; }
    void DeActivateView() override { active = false; }
    void OnMouseWheel(unsigned, short delta, int x, int y) override {
      // No callback is set at first and a null may be set later, hence the test. The flags are
      // dropped and the numbers become floats: a delta of -120 arrives as -120.0f.
      if (wheel != nullptr)
        wheel(delta, static_cast<float>(x), static_cast<float>(y));
    }
    void SetPage(CSvgHandler *document) override { page = document; }
    CSvgHandler *GetPage() const override { return page; }
    MouseCallBack mouse[8] = {};
    MouseWheelCallBack wheel = nullptr;
    int tablesRemoved = 0;
    bool active = false;
    CSvgHandler *page = nullptr;
    bool engine = false;
    int engines = 0;
    void *parent = nullptr;
    Placement placed{};
    bool editWindow = true;
    int resets = 0;
  };
  // The 3D counterpart, again window and renderer in one object. It has no fields for mouse,
  // wheel, tables or resets, since the tests expect such calls to stop before a 3D window.
  struct Window3D : IDraw3DView, IOpenGLHandler {
    void SetProject(CViewProjectServices *) override {}
    IOpenGLHandler *CreateRenderer() override {
      renderer = true;
      return this;
    }
    IOpenGLHandler *GetRenderer() const override {
      return renderer ? const_cast<Window3D *>(this) : nullptr;
    }
    void SetParentWindow(void *window) override { parent = window; }
    void PlaceWindow(int x, int y, int w, int h) override { placed = {x, y, w, h}; }
    void SetEditMode(bool edit) override { edit3D = edit; }
    bool GetEditMode() const override { return edit3D; }
    void ActivateView() override { active = true; }
    void DeActivateView() override { active = false; }
    bool active = false;
    bool renderer = false;
    void *parent = nullptr;
    Placement placed{};
    bool edit3D = true;
  };

  // Installing a factory returns the one it replaces. The destructor puts that one back, so
  // factories that overlap must be destroyed in reverse order.
  RecordingWindows() : m_previous(SetViewWindowFactory(this)) {}
  ~RecordingWindows() override { SetViewWindowFactory(m_previous); }
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *) override {
    return std::make_unique<Window>();
  }
  std::unique_ptr<IDraw3DView> CreateDraw3DView(void *) override {
    return std::make_unique<Window3D>();
  }
  std::unique_ptr<IPopupDialog> CreatePopupDialog(void *) override {
    // Counts the frames that views request; a frame that a test builds itself with make_unique is
    // not included.
    ++frames;
    return std::make_unique<Frame>();
  }
  int frames = 0;

private:
  IViewWindowFactory *m_previous;
};

// The view must have a 2D window that came from RecordingWindows: a 3D view or another factory's
// window would make this cast invalid.
RecordingWindows::Window &WindowOf(CQMRView &view) {
  return static_cast<RecordingWindows::Window &>(*view.GetDrawScrollView());
}
// Dereferences the frame, so a test first has to know that the view has one.
RecordingWindows::Frame &FrameOf(CQMRView &view) {
  return static_cast<RecordingWindows::Frame &>(*view.GetPopupDialog());
}

// The fixture project (its window "win1" is a popup at 100,50 of 400 x 300 with a dialog
// frame) with a window of another style, "window".
class QMRViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a project
    // that did not load.
    ASSERT_TRUE(m_project.LoadProject(CString(qm::Utf8ToUtf16(m_fixture.File().string()).c_str())));
    m_project.AddRuntimeWindow(u"picture\\Main.svg", 200, 100);
  }
  // Members are destroyed in reverse order: the project goes first, while its files, the window
  // factory and the answerer still exist.
  qm::ScriptedAnswerer m_answers;
  RecordingWindows m_windows;
  qm::test::ProjectFixture m_fixture;
  CQMRProject m_project;
};

TEST_F(QMRViewTest, ViewIdsOfSixtyFourCharactersAreRefused) {
  CQMRView *view = m_project.CreateView(nullptr, 0);
  // 63 characters is the longest id accepted; with a terminator that makes 64.
  const std::u16string fits(63, u'v');
  view->SetViewId(fits.c_str());
  EXPECT_EQ(std::u16string(view->GetViewId()), fits);
  EXPECT_TRUE(m_answers.Messages().empty());
  view->SetViewId(std::u16string(64, u'w').c_str());
  // A refused id leaves the earlier one whole; it is neither cut to 63 characters nor cleared.
  EXPECT_EQ(std::u16string(view->GetViewId()), fits);
  ASSERT_EQ(m_answers.Messages().size(), 1u);
  EXPECT_EQ(qm::ToUtf8(m_answers.Messages()[0].text), "View ID Text length too long.");
  EXPECT_NE(m_answers.Messages()[0].flags & qm::MB_TOPMOST, 0u);
  // The host hears of it through its message path as well, an id of any length.
  view->SetViewId(std::u16string(5000, u'x').c_str());
  EXPECT_EQ(std::u16string(view->GetViewId()), fits);
  // Two ids were refused, so at least two reports are expected; other reports may be among them.
  ASSERT_GE(m_project.GetReports().size(), 2u);
  EXPECT_EQ(CString(m_project.GetReports().back().message), u"View ID Text length too long.");
  // A name that no project window has only changes the id.
  view->SetViewId(u"nowhere");
  EXPECT_EQ(view->GetWindowNode(), nullptr);
  EXPECT_EQ(view->GetPopupDialog(), nullptr);
}

TEST_F(QMRViewTest, APopupWindowNodeBuildsTheFrameOnce) {
  CQMRView *view = m_project.CreateView(nullptr, 0);
  view->SetViewId(u"win1");
  ASSERT_NE(view->GetPopupDialog(), nullptr);
  RecordingWindows::Frame &frame = FrameOf(*view);
  RecordingWindows::Window &window = WindowOf(*view);
  // The window becomes the frame's child: the position 100,50 goes to the frame, while the window
  // fills it from 0,0 at 400 x 300.
  EXPECT_EQ(window.parent, frame.GetWindow());
  EXPECT_EQ(window.placed, (Placement{0, 0, 400, 300}));
  EXPECT_EQ(frame.title, "win1");
  EXPECT_EQ(frame.view, view);
  EXPECT_EQ(frame.placed, (Placement{100, 50, 400, 300}));
  // "Dialog Frame", then "popup": a top-level frame with caption and both boxes.
  EXPECT_EQ(frame.style, kStylePopup | kStyleCaption | kStyleDialogFrame | kStyleThickFrame |
                             kStyleMinimizeBox | kStyleMaximizeBox);
  // The border was applied before the style: "Dialog Frame" took the thick frame away and "popup"
  // set it again, which is why the bits above hold both.
  EXPECT_TRUE(frame.topLevel);
  ASSERT_NE(view->GetWindowNode(), nullptr);
  EXPECT_EQ(CString(view->GetWindowNode()->Get_id()), CString(u"win1"));
  // Named again: no second frame, and the window node stays.
  view->SetWindowNode(nullptr);
  view->SetViewId(u"win1");
  EXPECT_EQ(m_windows.frames, 1);
  // Still null after being cleared by hand: repeating the current id does not look the node up
  // again.
  EXPECT_EQ(view->GetWindowNode(), nullptr);

  // Another style only gives the window node.
  CQMRView *other = m_project.CreateView(nullptr, 1);
  // This view is of type 1, so finding the window node does not depend on a 2D window.
  other->SetViewId(u"window");
  EXPECT_EQ(other->GetPopupDialog(), nullptr);
  ASSERT_NE(other->GetWindowNode(), nullptr);
  EXPECT_EQ(CString(other->GetWindowNode()->Get_id()), CString(u"window"));
}

TEST_F(QMRViewTest, BorderAndStyleChangeTheFramesBits) {
  // Each row sets either a border or a style and leaves the other null.
  struct Case {
    const char16_t *border;
    const char16_t *style;
    std::uint32_t expected;
  };
  const std::uint32_t start = kStyleChild | kStyleCaption | kStyleThickFrame;
  // Names match by exact case, so "dialog frame" and "Popup" leave the start bits. "Dialog Frame"
  // trades the thick frame for the dialog one, "None" also drops the caption, and "popup" trades
  // child for popup and adds both boxes.
  const Case cases[] = {
      {u"Dialog Frame", nullptr, kStyleChild | kStyleCaption | kStyleDialogFrame},
      {u"None", nullptr, kStyleChild},
      {u"Resizing", nullptr, start},
      {u"dialog frame", nullptr, start},
      {nullptr, u"popup",
       kStylePopup | kStyleCaption | kStyleThickFrame | kStyleMinimizeBox | kStyleMaximizeBox},
      {nullptr, u"Popup", start},
      {nullptr, u"child", start},
  };
  for (const Case &c : cases) {
    // A new view and frame for each row, so that bits set by one case cannot reach the next.
    CQMRView view(nullptr, 0);
    view.SetPopupDialog(std::make_unique<RecordingWindows::Frame>());
    if (c.border != nullptr)
      view.SetBorder(c.border);
    if (c.style != nullptr)
      view.SetStyle(c.style);
    EXPECT_EQ(FrameOf(view).style, c.expected)
        << qm::Utf16ToUtf8(c.border != nullptr ? c.border : c.style);
    // The null test comes first because border rows have no style to compare.
    EXPECT_EQ(FrameOf(view).topLevel, c.style != nullptr && CString(c.style) == u"popup");
  }
  // Without a frame nothing happens.
  CQMRView bare(nullptr, 0);
  bare.SetBorder(u"Resizing");
  bare.SetStyle(u"popup");
  bare.ShowWindow(5);
  EXPECT_EQ(bare.GetPopupDialog(), nullptr);
}

TEST_F(QMRViewTest, EditModeIsReadBackFor2DViewsOnly) {
  CQMRView *flat = m_project.CreateView(nullptr, 0);
  CQMRView *deep = m_project.CreateView(nullptr, 1);
  qmrSetEditOperationMode(flat, false);
  EXPECT_FALSE(qmrGetEditOperationMode(flat));
  qmrSetEditOperationMode(flat, true);
  EXPECT_TRUE(qmrGetEditOperationMode(flat));
  qmrSetEditOperationMode(deep, true);
  EXPECT_TRUE(static_cast<RecordingWindows::Window3D &>(*deep->GetDraw3DView()).edit3D);
  // The setter reached the 3D window, yet the getter answers false for it: a host cannot read this
  // mode back from a 3D view.
  EXPECT_FALSE(qmrGetEditOperationMode(deep));
  EXPECT_FALSE(qmrGetEditOperationMode(nullptr));
  qmrSetEditOperationMode(nullptr, true);
  qmrSetRenderObjectReset(flat);
  qmrSetRenderObjectReset(deep);
  EXPECT_EQ(WindowOf(*flat).resets, 1);
}

// Global because the wheel callback is a plain function without a context argument.
float g_wheel[3] = {};
void OnWheel(float delta, float x, float y) {
  g_wheel[0] = delta;
  g_wheel[1] = x;
  g_wheel[2] = y;
}
// Only its address is compared; no test calls it.
void OnPoint(float, float) {}

TEST_F(QMRViewTest, MouseCallbacksTablesAndActivationReachThe2DWindow) {
  // qmrActivateView changes the active view of the active project, so the fixture's project has to
  // be that one.
  SetActiveProject(&m_project);
  CQMRView *flat = m_project.CreateView(nullptr, 0);
  CQMRView *deep = m_project.CreateView(nullptr, 1);
  RecordingWindows::Window &window = WindowOf(*flat);
  qmrSetLButtonDownCallBack(flat, &OnPoint);
  qmrSetLButtonDblClkCallBack(flat, &OnPoint);
  qmrSetMouseMoveCallBack(flat, &OnPoint);
  EXPECT_EQ(window.mouse[0], &OnPoint);
  EXPECT_EQ(window.mouse[6], &OnPoint);
  EXPECT_EQ(window.mouse[7], &OnPoint);
  // A neighbouring slot stays empty, which shows that each setter writes its own slot only.
  EXPECT_EQ(window.mouse[1], nullptr);
  qmrSetLButtonDownCallBack(flat, nullptr);
  EXPECT_EQ(window.mouse[0], nullptr);
  qmrSetMouseWheelCallBack(flat, &OnWheel);
  qmrOnMouseWheel(flat, 0, -120, QmrPoint{7, 9});
  EXPECT_EQ(g_wheel[0], -120.0f);
  EXPECT_EQ(g_wheel[2], 9.0f);
  // 3D views and null views are ignored.
  qmrSetLButtonDownCallBack(deep, &OnPoint);
  qmrSetLButtonDownCallBack(nullptr, &OnPoint);
  qmrOnMouseWheel(nullptr, 0, 1, QmrPoint{0, 0});

  qmrSetRenderObjectPreReset(flat);
  qmrSetRenderObjectPreReset(deep);
  // One removal from two calls: the call for the 3D view does not touch the 2D window.
  EXPECT_EQ(window.tablesRemoved, 1);

  qmrActivateView(deep);
  EXPECT_TRUE(static_cast<RecordingWindows::Window3D &>(*deep->GetDraw3DView()).active);
  EXPECT_EQ(m_project.GetActiveView(), deep);
  qmrActivateView(flat);
  EXPECT_TRUE(window.active);
  EXPECT_EQ(m_project.GetActiveView(), flat);
  qmrDeactivateView(flat);
  EXPECT_FALSE(window.active);
  // Deactivating tells the window only; the project keeps the view as its active one.
  EXPECT_EQ(m_project.GetActiveView(), flat);

  CSvgHandler *main = m_project.GetPageHandler().GetPageClass(u"picture\\Main.svg");
  EXPECT_TRUE(qmrSetSvgView(flat, main));
  EXPECT_EQ(flat->GetSvgPageHandler(), main);
  // A 3D view refuses an SVG page, and a 2D view refuses a null one.
  EXPECT_FALSE(qmrSetSvgExternalPageView(deep, main));
  EXPECT_FALSE(qmrSetSvgView(flat, nullptr));
  // Cleared while m_project is still alive, so that later tests do not find a pointer to a
  // destroyed project.
  SetActiveProject(nullptr);
}

TEST(QMRViewApiTest, ViewsAreMadePlacedAndRemovedWhileTheWorkerIsParked) {
  // Declared before the project is made, so the factory stays installed until the project is gone.
  RecordingWindows windows;
  CQMRProject *project = qmrCreateProject(nullptr);
  // No project is passed: the view joins the active one, which qmrCreateProject has just set.
  CQMRView *flat = qmrCreateView(nullptr);
  CQMRView *deep = qmrCreate3DView(nullptr);
  ASSERT_NE(flat, nullptr);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(flat->GetViewType(), 0);
  EXPECT_EQ(deep->GetViewType(), 1);
  EXPECT_EQ(project->GetViews().size(), 2u);
  EXPECT_EQ(WindowOf(*flat).engines, 1);
  qmrSetWindowPos(flat, 1, 2, 30, 40);
  EXPECT_EQ(WindowOf(*flat).placed, (Placement{1, 2, 30, 40}));
  qmrSetWindowPos(deep, 5, 6, 70, 80);
  EXPECT_EQ(static_cast<RecordingWindows::Window3D &>(*deep->GetDraw3DView()).placed,
            (Placement{5, 6, 70, 80}));
  qmrDestoryView(flat);
  // The removed view has left the project's list, and flat is not used from here on.
  EXPECT_EQ(project->GetViews(), std::vector<CQMRView *>{deep});
  qmrDestoryProject(project);
  // Without a project nothing is made.
  EXPECT_EQ(qmrCreateView(nullptr), nullptr);
  qmrSetWindowPos(nullptr, 0, 0, 1, 1);
}

} // namespace
