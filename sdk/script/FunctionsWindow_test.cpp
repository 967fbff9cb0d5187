/*
 * Drives the Lua and JavaScript window functions against recording windows instead of real ones.
 * The factory installed by the fixture makes the project's 2D and 3D views use these doubles,
 * which write what they are asked into one shared log. A test creates views or runtime windows,
 * runs script text, then compares returned values, the state kept in a double, the posted requests
 * or the log. Reading the log empties it, so the order of the expectations matters. The Lua tests
 * come first; the JavaScript ones repeat the cases where arguments and results take another form.
 */
#include "sdk/script/FunctionsWindow.h"

#include "platform/Ui.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "tests/support/ScriptFunctionTestSupport.h"

#include <cstring>

namespace {

// Windows and a runtime window that record what the project asks of them.
struct Log {
  // Shared by the windows and the runtime of one factory, so the order of entries is the order of
  // calls across all of them.
  std::vector<std::string> calls;
};

// Plays both the window and its render engine, so a test finds frame, page, zoom and pan in one
// object.
struct Window2D : IDrawScrollView, IDirect2DHandler {
  explicit Window2D(Log &log) : log(log) {}
  void SetProject(CViewProjectServices *) override {}
  IDirect2DHandler *CreateRenderEngine() override { return this; }
  IDirect2DHandler *GetRenderEngine() const override {
    // With hasEngine cleared, the window looks like one whose engine is not there. The const_cast
    // is needed because the getter is const while the engine is handed out for changes.
    return hasEngine ? const_cast<Window2D *>(this) : nullptr;
  }
  // Logs the call even for a page that is not shown, but forgets the page only if it is the
  // current one.
  void DetachPage(CSvgHandler *p) override {
    log.calls.push_back("detach");
    if (p == page)
      page = nullptr;
  }
  CSvgHandler *GetPage() const override { return page; }
  void ShowPage(CSvgHandler *p) override {
    page = p;
    log.calls.push_back("show page");
  }
  void RequestRender() override { log.calls.push_back("render"); }
  void ShowFrame(int x, int y, int w, int h) override {
    log.calls.push_back("frame " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(w) + " " + std::to_string(h));
  }
  void HideFrame() override { log.calls.push_back("hide"); }
  void MoveFrame(int x, int y) override {
    log.calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
  }
  float GetZoomX() const override { return zoom; }
  // Zoom and pan changes are kept but not logged, so a "render" entry in the log can only come
  // from a separate request for a frame.
  bool SetZoomScale(float z) override {
    zoom = z;
    return true;
  }
  float GetPanX() const override { return panX; }
  float GetPanY() const override { return panY; }
  void SetPan(float x, float y) override {
    panX = x;
    panY = y;
  }
  Log &log;
  bool hasEngine = true;
  CSvgHandler *page = nullptr;
  float zoom = 1, panX = 0, panY = 0;
};

// Has neither log nor zoom: what a script reads as the zoom of a 3D view does not come from here.
struct Window3D : IDraw3DView, IOpenGLHandler {
  void SetProject(CViewProjectServices *) override {}
  IOpenGLHandler *CreateRenderer() override { return this; }
};

struct Runtime : IRuntimView {
  explicit Runtime(Log &log) : log(log) {}
  void DetachPage(CSvgHandler *) override {}
  // Takes float positions and logs them through std::to_string with six decimals, 1.5 as
  // "1.500000", which shows that they arrive uncut. Window2D gets whole numbers instead.
  void OpenWindow(const CString &id, float x, float y, const CString &file) override {
    log.calls.push_back("runtime open " + qm::ToUtf8(id) + " " + std::to_string(x) + " " +
                        std::to_string(y) + " " + qm::ToUtf8(file));
  }
  void CloseWindow(const CString &id) override {
    log.calls.push_back("runtime close " + qm::ToUtf8(id));
  }
  void MoveWindow(const CString &id, float, float) override {
    log.calls.push_back("runtime move " + qm::ToUtf8(id));
  }
  Log &log;
};

// Installs itself for as long as it lives and puts the former factory back, so one test does not
// leave its doubles to the next.
struct Factory : IViewWindowFactory {
  Factory() : previous(SetViewWindowFactory(this)) {}
  ~Factory() override { SetViewWindowFactory(previous); }
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *) override {
    return std::make_unique<Window2D>(log);
  }
  std::unique_ptr<IDraw3DView> CreateDraw3DView(void *) override {
    return std::make_unique<Window3D>();
  }
  Log log;
  IViewWindowFactory *previous;
};

class WindowFunctionsTest : public ScriptFunctionTest {
protected:
  // Type 0 gives a view with a 2D window, type 1 one with a 3D window. The id is copied with its
  // terminator: u"dup" takes (3 + 1) * 2 = 8 bytes.
  CQMRView *View(const char16_t *id, int type) {
    CQMRView *view = project.CreateView(nullptr, type);
    std::memcpy(view->GetViewId(), id, (std::char_traits<char16_t>::length(id) + 1) * 2);
    return view;
  }
  // Valid only for a view of type 0 made while the fixture's factory is installed; otherwise the
  // cast names the wrong type.
  static Window2D &WindowOf(CQMRView *view) {
    return *static_cast<Window2D *>(view->GetDrawScrollView());
  }
  // Hands over the log and empties it, so each check sees just the calls since the one before. A
  // bare Calls() throws away entries that do not matter.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls = factory.log.calls;
    factory.log.calls.clear();
    return calls;
  }

  // The windows write to the factory's log, which goes before the project.
  void TearDown() override {
    for (CQMRView *view : project.GetViews())
      project.RemoveView(view);
    // The runtime double holds a reference to the same log and has to go as well.
    project.SetRuntimeView(nullptr);
  }

  Factory factory;
};

TEST_F(WindowFunctionsTest, ZoomAndPanFollowTheFirstViewOfTheId) {
  View(u"dup", 1);
  // The 2D view comes second under this id, so a lookup that skipped the 3D view would be noticed
  // below.
  CQMRView *dup2D = View(u"dup", 0);
  CQMRView *first = View(u"v", 0);
  CQMRView *second = View(u"v", 0);
  CQMRView *bare = View(u"bare", 0);
  WindowOf(bare).hasEngine = false;
  // An unknown id reads 0, while a view that is found but has no 2D engine reads 1, so a script
  // can tell the two apart.
  EXPECT_EQ(Value("tostring(GetZoomScale('p', 'o', 'none'))"), "0.0");
  EXPECT_EQ(Value("tostring(GetZoomScale('p', 'o', 'dup'))"), "1.0") << "the 3D view comes first";
  EXPECT_EQ(Value("tostring(GetZoomScale('p', 'o', 'bare'))"), "1.0");
  // Two views share the id "v"; only the first may change, and exactly one frame is asked for.
  Run("SetZoomScale('p', 'o', 'v', 2)");
  EXPECT_EQ(WindowOf(first).zoom, 2.0f);
  EXPECT_EQ(WindowOf(second).zoom, 1.0f);
  EXPECT_EQ(Value("tostring(GetZoomScale('p', 'o', 'v'))"), "2.0");
  EXPECT_EQ(Calls(), std::vector<std::string>{"render"});
  // The lookup ends at the 3D "dup" and does not go on to the 2D one, so this zoom changes nothing
  // and renders nothing.
  Run("SetZoomScale('p', 'o', 'dup', 3)  SetMoveCanvas('p', 'o', 'v', 10, 20)");
  EXPECT_EQ(WindowOf(dup2D).zoom, 1.0f);
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "a pan asks for no frame";
  // The Lua function returns x and y as two values; select drops those before the given position
  // and tostring takes the first one left.
  EXPECT_EQ(Value("tostring(select(1, GetMoveCanvas('p', 'o', 'v')))"), "10.0");
  EXPECT_EQ(Value("tostring(select(2, GetMoveCanvas('p', 'o', 'v')))"), "20.0");
  EXPECT_EQ(Value("tostring(select(2, GetMoveCanvas('p', 'o', 'none')))"), "0.0");
  // The zoom is the fourth argument. Without it Lua raises an error before the view is touched, so
  // the zoom stays 2.
  EXPECT_NE(Fail("SetZoomScale('p', 'o', 'v')").find("bad argument #4"), std::string::npos);
  EXPECT_EQ(WindowOf(first).zoom, 2.0f);
}

TEST_F(WindowFunctionsTest, WindowRectanglesCutEachValueBeforeTheSums) {
  auto &windows = project.GetRuntimeWindowList();
  windows.push_back(std::make_unique<CSvgNodePgWindow>());
  windows.back()->Set_id(u"w1");
  windows.back()->Set_vx(10.7f);
  windows.back()->Set_vy(20.2f);
  windows.back()->Set_vwidth(20.6f);
  windows.back()->Set_vheight(5.9f);
  // 10.7 and 20.6 are cut to 10 and 20, so the right edge is 30; cutting the sum 31.3 would give
  // 31. In the same way the bottom is 20 + 5 = 25, not 26.
  EXPECT_EQ(Value("table.concat({GetWindowSize('p', 'o', 'w1')}, ',')"), "10.0,20.0,30.0,25.0");
  EXPECT_EQ(Value("table.concat({GetImageSize('p', 'o', 'w1')}, ',')"), "10.0,20.0,30.0,25.0");
  // Window ids keep their letter case, and an unknown one gives four zeros rather than an error.
  EXPECT_EQ(Value("table.concat({GetWindowSize('p', 'o', 'W1')}, ',')"), "0.0,0.0,0.0,0.0");
}

TEST_F(WindowFunctionsTest, WindowsOpenCloseAndMoveByViewId) {
  CQMRView *view = View(u"w", 0);
  auto definition = std::make_unique<CSvgNodePgWindow>();
  definition->Set_width(300.5f, true);
  definition->Set_height(200, true);
  // The view gets only a pointer; the test owns the node and takes it out of the view again
  // further down.
  view->SetWindowNode(definition.get());
  // Cleared first so that the flag shows whether OpenWindow had to load a page.
  project.SetModifyProject(false);
  // The file name differs from the loaded page only in letter case and still finds it, as the page
  // pointer below proves.
  EXPECT_EQ(Run("OpenWindow('p', 'o', 'w', 10.9, -20.2, 'picture\\\\MAIN.svg')"),
            std::vector<std::string>{"OpenWindow Picture Event"});
  // Positions are cut towards zero, so -20.2 becomes -20 and not -21. The size comes from the
  // window node, with 300.5 cut to 300.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"frame 10 -20 300 200", "show page"}));
  EXPECT_EQ(WindowOf(view).page, page);
  EXPECT_FALSE(project.GetModifyProject()) << "a loaded page is not loaded again";

  // The temporary stream closes at the end of this statement, so the file is complete before the
  // script opens it. The project has not loaded this page yet, so opening it does so and marks the
  // project as modified.
  std::ofstream(folder.Path() / "picture" / "second.svg") << kScriptFixturePage;
  Run("OpenWindow('p', 'o', 'w', 0, 0, 'picture\\\\second.svg')");
  EXPECT_TRUE(project.GetModifyProject());
  EXPECT_NE(WindowOf(view).page, page);
  ASSERT_NE(WindowOf(view).page, nullptr);
  Calls();
  // Without a node the frame falls back to 1920 by 1080. The frame is shown before the page is
  // looked up, so a file that cannot be loaded still leaves a "frame" entry, but no "show page".
  view->SetWindowNode(nullptr);
  EXPECT_EQ(Run("OpenWindow('p', 'o', 'w', 1, 2, 'picture\\\\none.svg')"),
            std::vector<std::string>{"error - Could not load svg file. (picture\\none.svg)"});
  EXPECT_EQ(Calls(), std::vector<std::string>{"frame 1 2 1920 1080"});

  // Closing hides the frame first and then detaches the page, which leaves the window without one.
  Run("MoveWindow('p', 'o', 'w', 5.5, 6.5) CloseWindow('p', 'o', 'w')");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"move 5 6", "hide", "detach"}));
  EXPECT_EQ(WindowOf(view).page, nullptr);
  Run("MoveWindow('p', 'o', 'x', 5, 6) CloseWindow('p', 'o', 'x')");
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "no view has the id";

  // Once a runtime view is set it takes all three calls, even though the project still has a view
  // named "w" with its own window.
  project.SetRuntimeView(std::make_unique<Runtime>(factory.log));
  Run("OpenWindow('p', 'o', 'w', 1.5, 2, 'f') MoveWindow('p', 'o', 'w', 1, 2) "
      "CloseWindow('p', 'o', 'w')");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"runtime open w 1.500000 2.000000 f",
                                               "runtime move w", "runtime close w"}));
  project.SetRuntimeView(nullptr);
}

TEST_F(WindowFunctionsTest, PageChangesArePostedWithTheirTexts) {
  Run("ChangePicture('p', 'o', 'v1', 'picture\\\\b.svg')\n"
      "LoadPicture('p', 'o', 'picture\\\\c.svg')\n"
      "RemovePicture('p', 'o', 'picture\\\\main.svg')");
  // Taking the requests also empties the queue, which the last check of this test relies on.
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0]->nCode, 9);
  EXPECT_EQ(TextOf(requests[0]->pFirst), "v1");
  EXPECT_EQ(TextOf(requests[0]->pSecond), "picture\\b.svg");
  EXPECT_EQ(requests[1]->nCode, 65);
  // What pFirst points to depends on the code: the view id as text for 9, a 32-bit zero for 65 and
  // 67.
  EXPECT_EQ(*static_cast<const std::int32_t *>(requests[1]->pFirst), 0);
  EXPECT_EQ(TextOf(requests[1]->pSecond), "picture\\c.svg");
  EXPECT_EQ(requests[2]->nCode, 67);
  EXPECT_EQ(*static_cast<const std::int32_t *>(requests[2]->pFirst), 0);
  EXPECT_EQ(TextOf(requests[2]->pSecond), "picture\\main.svg");
  // A failed argument check must come before posting, so nothing is left in the queue.
  EXPECT_NE(Fail("ChangePicture('p', 'o', 'v1')").find("bad argument #4"), std::string::npos);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(WindowFunctionsTest, PointerAndWheelReadTheLastEvents) {
  EXPECT_EQ(Value("table.concat({GetLocalCursorPos('p', 'o')}, ',')"), "0.0,0.0");
  project.SetLastPointerPosition(-15, 300);
  EXPECT_EQ(Value("table.concat({GetLocalCursorPos('p', 'o')}, ',')"), "-15.0,300.0");
  // The screen position is noted through a free function and not through the project, so the test
  // sets it before it reads it.
  qm::NoteScreenPointer(15, -40);
  EXPECT_EQ(Value("table.concat({GetCursorPos('p', 'o')}, ',')"), "15.0,-40.0");
  EXPECT_EQ(Value("tostring(GetMouseWheelDelta('p', 'o'))"), "0.0");
  project.SetMouseWheelDelta(-120);
  EXPECT_EQ(Value("tostring(GetMouseWheelDelta('p', 'o'))"), "-120.0");
}

// JavaScript: numbers from text (a missing one is 0), results as one number or one text.
TEST_F(WindowFunctionsTest, JavaScriptZoomAndPanByViewId) {
  View(u"dup", 1);
  CQMRView *first = View(u"v", 0);
  CQMRView *second = View(u"v", 0);
  EXPECT_EQ(JsValue("GetZoomScale('p', 'o', 'none') + ',' + GetZoomScale('p', 'o', 'dup')"), "0,1");
  JsRun("SetZoomScale('p', 'o', 'v', '2.5')");
  EXPECT_EQ(WindowOf(first).zoom, 2.5f);
  EXPECT_EQ(WindowOf(second).zoom, 1.0f);
  EXPECT_EQ(JsValue("GetZoomScale('p', 'o', 'v')"), "2.5");
  EXPECT_EQ(Calls(), std::vector<std::string>{"render"});
  // Unlike in Lua, a left-out zoom raises no error here: it is taken as 0 and applied.
  JsRun("SetZoomScale('p', 'o', 'v')");
  EXPECT_EQ(WindowOf(first).zoom, 0.0f) << "a missing zoom reads 0";
  // "20px" counts as 20, as the number at the start of the text is used.
  JsRun("SetMoveCanvas('p', 'o', 'v', 10, '20px')");
  EXPECT_EQ(JsValue("GetMoveCanvasX('p', 'o', 'v') + ',' + GetMoveCanvasY('p', 'o', 'v')"), "10,20");
  EXPECT_EQ(JsValue("GetMoveCanvasY('p', 'o', 'V')"), "0") << "view ids keep their letter case";
  // JavaScript gets one value per call, so x and y have a function each and the Lua pair function
  // does not exist.
  EXPECT_EQ(JsValue("typeof GetMoveCanvas"), "undefined");
}

TEST_F(WindowFunctionsTest, JavaScriptRectanglesAndPointersAreTexts) {
  auto &windows = project.GetRuntimeWindowList();
  windows.push_back(std::make_unique<CSvgNodePgWindow>());
  windows.back()->Set_id(u"w1");
  windows.back()->Set_vx(10.7f);
  windows.back()->Set_vy(20.2f);
  windows.back()->Set_vwidth(20.6f);
  windows.back()->Set_vheight(5.9f);
  // The result is one text and not an object, so a script cannot read rect.left as a property of
  // it.
  EXPECT_EQ(JsValue("GetWindowSize('p', 'o', 'w1')"),
            "{rect.left:10,rect.top:20,rect.right:30,rect.bottom:25}");
  EXPECT_EQ(JsValue("GetImageSize('p', 'o', 'w1')"),
            "{rect.left:10,rect.top:20,rect.right:30,rect.bottom:25}");
  EXPECT_EQ(JsValue("GetWindowSize('p', 'o')"),
            "{rect.left:0,rect.top:0,rect.right:0,rect.bottom:0}");

  EXPECT_EQ(JsValue("GetLocalCursorPos('p', 'o')"), "{x:0,y:0}");
  project.SetLastPointerPosition(-15, 300);
  EXPECT_EQ(JsValue("GetLocalCursorPos('p', 'o')"), "{x:-15,y:300}");
  EXPECT_EQ(JsValue("GetLocalCursorPosX('p', 'o') + ',' + GetLocalCursorPosY('p', 'o')"),
            "-15,300");
  qm::NoteScreenPointer(15, -40);
  EXPECT_EQ(JsValue("GetCursorPos('p', 'o')"), "{x:15,y:-40}");
  // The arithmetic proves that these are numbers: 15 * 1000 + -40 = 14960, while a text "-40"
  // would be joined to "15000-40".
  EXPECT_EQ(JsValue("GetCursorPosX('p', 'o') * 1000 + GetCursorPosY('p', 'o')"), "14960");
  EXPECT_EQ(JsValue("GetMouseWheelDelta('p', 'o')"), "0");
  project.SetMouseWheelDelta(-120);
  EXPECT_EQ(JsValue("GetMouseWheelDelta('p', 'o')"), "-120");
}

TEST_F(WindowFunctionsTest, JavaScriptPageChangesAndWindowsTakeTheSameTexts) {
  // Calls that lack the file name are posted as well, where Lua would refuse them; the name then
  // reads "undefined".
  JsRun("ChangePicture('p', 'o', 'v1', 'picture\\\\b.svg'); LoadPicture('p', 'o');"
        "RemovePicture('p', 'o', 'picture\\\\main.svg'); ChangePicture('p', 'o', 'v2')");
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0]->nCode, 9);
  EXPECT_EQ(TextOf(requests[0]->pFirst), "v1");
  EXPECT_EQ(TextOf(requests[0]->pSecond), "picture\\b.svg");
  EXPECT_EQ(requests[1]->nCode, 65);
  EXPECT_EQ(*static_cast<const std::int32_t *>(requests[1]->pFirst), 0);
  EXPECT_EQ(TextOf(requests[1]->pSecond), "undefined");
  EXPECT_EQ(requests[2]->nCode, 67);
  EXPECT_EQ(TextOf(requests[2]->pSecond), "picture\\main.svg");
  EXPECT_EQ(TextOf(requests[3]->pSecond), "undefined") << "a missing text reads \"undefined\"";

  project.SetRuntimeView(std::make_unique<Runtime>(factory.log));
  // The text '1.5' becomes a number; in the last call the left-out positions become 0 and the
  // left-out file "undefined".
  JsRun("OpenWindow('p', 'o', 'w', '1.5', 2, 'f'); MoveWindow('p', 'o', 'w', 1, 2);"
        "CloseWindow('p', 'o', 'w'); OpenWindow('p', 'o', 'x')");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"runtime open w 1.500000 2.000000 f",
                                               "runtime move w", "runtime close w",
                                               "runtime open x 0.000000 0.000000 undefined"}));
  project.SetRuntimeView(nullptr);
}

} // namespace
