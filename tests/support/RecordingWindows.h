/*
 * Stands in for the real view windows so a test can check which calls the project code makes, and
 * in what order. While it is registered as the factory, views get fake windows that draw nothing:
 * a setter stores what a later getter must answer, then turns its name and arguments into one line
 * of text. Windows, engines, renderers and runtime views hold a reference to the factory's single
 * log, so calls to different objects appear in one sequence. Getters other than GetSelectFontState
 * leave no entry. Fields are public so that a test can set the answers beforehand.
 */
#pragma once
// Test helper: a view-window factory, registered while it lives, whose windows, render engines,
// 3D renderers and runtime view write every call they get into one log, as
// "window.OnGroup", "engine.OnLButtonDown 3 4" or "renderer.Resize 640 480".
//
//   RecordingWindows windows;
//   CQMRView *view = project.CreateView(nullptr);
//   auto &window = windows.Window(view);   // its engine: window.engine
//   ... windows.log == std::vector<std::string>{"engine.Render"}
#include "platform/String.h"
#include "platform/Utf.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The objects handed out refer to the log inside this factory, so it must outlive the views that
// own them.
class RecordingWindows : public IViewWindowFactory {
public:
  // The calls in order; probe, when set, runs after each one (a test reads the project's state
  // at the moment of a call).
  struct Log : std::vector<std::string> {
    // Runs on the thread that made the logged call. A probe that itself causes a logged call is
    // entered again from within Add, so it needs its own end condition.
    std::function<void()> probe;
    // The entry goes in before the probe runs, so the probe finds the current call at back().
    // There is no lock here: calls from a worker and reads by the test must be kept apart by the
    // caller, for example with a rendezvous.
    void Add(std::string entry) {
      push_back(std::move(entry));
      // Calling an empty std::function throws std::bad_function_call, hence the test.
      if (probe)
        probe();
    }
  };

  // Appends "name" and the arguments, separated by blanks (texts in UTF-8, node pointers as
  // "node" or "null").
  template <typename... Args> static std::string Entry(const char *name, const Args &...args) {
    // The fold below runs left to right and puts a blank before each argument: ("engine.Resize",
    // 640, 480) gives "engine.Resize 640 480", and a name without arguments stays as it is, with
    // no trailing blank.
    std::ostringstream out;
    out << name;
    ((out << ' ' << Text(args)), ...);
    return out.str();
  }

  // Keeps just enough state to answer its getters; no input or selection logic runs. The fields
  // editing, selection and hit are changed by none of its methods, so they hold what the test puts
  // there.
  struct Engine : IDirect2DHandler {
    explicit Engine(Log &log) : log(log) {}
    // Add returns void, so the comma operator logs first and then yields the 0 to return. The
    // other one-line methods with a result work the same way.
    int Render() override { return Add("engine.Render"), 0; }
    // The page is stored before the entry is logged, so a probe that asks GetSvgHandler already
    // sees the new one. The pointer is borrowed.
    void SetSvgHandler(CSvgHandler *document) override {
      page = document;
      Add("engine.SetSvgHandler", document != nullptr ? "page" : "null");
    }
    CSvgHandler *GetSvgHandler() const override { return page; }
    void SetRenderObjectReset() override { Add("engine.SetRenderObjectReset"); }
    void Resize(std::uint32_t w, std::uint32_t h) override { Add("engine.Resize", w, h); }
    void OnLButtonDown(int x, int y) override { Add("engine.OnLButtonDown", x, y); }
    void OnLButtonUp(int x, int y) override { Add("engine.OnLButtonUp", x, y); }
    void OnMouseMove(int x, int y) override { Add("engine.OnMouseMove", x, y); }
    void OnLButtonDblClk(int x, int y) override { Add("engine.OnLButtonDblClk", x, y); }
    void SetInputFlags(int flags) override { Add("engine.SetInputFlags", flags); }
    void OnKeyDown(int code) override { Add("engine.OnKeyDown", code); }
    void OnKeyUp(int code) override { Add("engine.OnKeyUp", code); }
    void OnChar(int code) override { Add("engine.OnChar", code); }
    void OnImeComposition(std::int32_t w, std::int32_t l) override {
      Add("engine.OnImeComposition", w, l);
    }
    void SetCompositionState(int state) override {
      composition = state;
      Add("engine.SetCompositionState", state);
    }
    int GetCompositionState() const override { return composition; }
    void BeginPan(int x, int y) override { Add("engine.BeginPan", x, y); }
    void EndPan() override { Add("engine.EndPan"); }
    int OnMouseWheel(std::int16_t delta, int x, int y) override {
      return Add("engine.OnMouseWheel", delta, x, y), 0;
    }
    bool SetDrawComponent(const CString &name) override {
      return Add("engine.SetDrawComponent", name), true;
    }
    // Logs the count alone and leaves the selected list as it was; GetSelectList changes through
    // AddSelectObject, SelectObjectListClear or the test.
    void SelectNodeList(const std::vector<CSvgNodeBase *> &nodes) override {
      Add("engine.SelectNodeList", static_cast<int>(nodes.size()));
    }
    // Writes no file: the path and format are logged and success is reported.
    bool SaveImageToFile(const CString &path, const CString &format) override {
      return Add("engine.SaveImageToFile", path, format), true;
    }
    // One factor serves both axes, so GetZoomX and GetZoomY agree.
    float GetZoomX() const override { return zoom; }
    float GetZoomY() const override { return zoom; }
    // The scale is taken without a range check, and GetLocalPosition divides by it, so a test that
    // uses both must not set 0.
    bool SetZoomScale(float scale) override {
      zoom = scale;
      return Add("engine.SetZoomScale", scale), true;
    }
    float GetPanX() const override { return panX; }
    float GetPanY() const override { return panY; }
    // Pan is stored in view units, before the division by zoom.
    void SetPan(float x, float y) override {
      panX = x;
      panY = y;
      Add("engine.SetPan", x, y);
    }
    bool GetTextEditing() const override { return editing; }
    int GetTextSelectionStart() const override { return selection[0]; }
    int GetTextSelectionEnd() const override { return selection[1]; }
    void CopyToClipboard() override { Add("engine.CopyToClipboard"); }
    void CutToClipboard() override { Add("engine.CutToClipboard"); }
    // The entry carries no colour values; a test reads them from background, whose starting -1
    // values mean that no colour has been set.
    void SetBackgroundColor(float r, float g, float b) override {
      background[0] = r;
      background[1] = g;
      background[2] = b;
      Add("engine.SetBackgroundColor");
    }
    void SetDefaultWheelControl(bool on) override { Add("engine.SetDefaultWheelControl", on); }
    void SetSelConnectionPin(bool on) override {
      pinArmed = on;
      Add("engine.SetSelConnectionPin", on);
    }
    bool GetSelConnectionPin() const override { return pinArmed; }
    void SetComponentMode(bool on) override { Add("engine.SetComponentMode", on); }
    std::vector<CSvgNodeBase *> GetSelectList() const override { return selected; }
    CSvgNodeBase *GetHitNode() const override { return hit; }
    void SetSelectAll() override { Add("engine.SetSelectAll"); }
    // The id "known" succeeds and any other fails, so a test can drive both outcomes. The call is
    // logged in either case, and the selected list does not change.
    bool SetSelectObject(const CString &id) override {
      return Add("engine.SetSelectObject", id), id == u"known";
    }
    // The list is emptied before logging, so a probe sees the selection as it is after the call.
    void SelectObjectListClear() override {
      selected.clear();
      Add("engine.SelectObjectListClear");
    }
    void AddSelectObject(CSvgNodeBase *node) override {
      selected.push_back(node);
      Add("engine.AddSelectObject", node);
    }
    // Logged only: pan and zoom stay as they are, so GetLocalPosition gives the same answers
    // afterwards.
    void SetCenter(float x, float y) override { Add("engine.SetCenter", x, y); }
    // Page point = (view point - pan) / zoom.
    bool GetLocalPosition(int x, int y, float &px, float &py) const override {
      // With pan 10 and zoom 2, view x 50 becomes (50 - 10) / 2 = 20. With the starting values,
      // pan 0 and zoom 1, the point comes back unchanged.
      px = (static_cast<float>(x) - panX) / zoom;
      py = (static_cast<float>(y) - panY) / zoom;
      return true;
    }
    void DrawEmptyPass() override { Add("engine.DrawEmptyPass"); }

    template <typename... Args> void Add(const char *name, const Args &...args) {
      log.Add(Entry(name, args...));
    }
    // Refers to the factory's log, not to a log of the engine's own.
    Log &log;
    CSvgHandler *page = nullptr;
    // Stays -1 until SetCompositionState is called.
    int composition = -1;
    float zoom = 1.0f, panX = 0.0f, panY = 0.0f;
    bool editing = false;
    int selection[2] = {0, 0};
    float background[3] = {-1, -1, -1};
    bool pinArmed = false;
    std::vector<CSvgNodeBase *> selected;
    CSvgNodeBase *hit = nullptr;
  };

  // Holds its engine by value, so pointers from CreateRenderEngine and GetRenderEngine are valid
  // only as long as the window.
  struct Window : IDrawScrollView {
    explicit Window(Log &log) : log(log), engine(log) {}
    void SetProject(CViewProjectServices *p) override { project = p; }
    // Makes nothing new: it hands out the embedded engine, still owned by the window, and sets
    // made so that GetRenderEngine stops answering null. A second call returns the same engine
    // with its state kept.
    IDirect2DHandler *CreateRenderEngine() override {
      made = true;
      return &engine;
    }
    // Clears the page only if it is the one being detached; another page stays shown. The entry is
    // written in both cases, and the engine's own page pointer is not touched.
    void DetachPage(CSvgHandler *document) override {
      if (page == document)
        page = nullptr;
      Add("window.DetachPage", document != nullptr ? "page" : "null");
    }
    void ShowPage(CSvgHandler *document) override {
      page = document;
      Add("window.ShowPage", document != nullptr ? "page" : "null");
    }
    void ShowFrame(int x, int y, int w, int h) override { Add("window.ShowFrame", x, y, w, h); }
    void HideFrame() override { Add("window.HideFrame"); }
    void MoveFrame(int x, int y) override { Add("window.MoveFrame", x, y); }
    CSvgHandler *GetPage() const override { return page; }
    bool GetIsRuntimeView() const override { return runtime; }
    IDirect2DHandler *GetRenderEngine() const override {
      // The getter is const but the interface hands out a mutable engine. The cast is valid
      // because CreateDrawScrollView makes the window as a non-const object.
      return made ? const_cast<Engine *>(&engine) : nullptr;
    }
    // Has the same effect on page as ShowPage; the entry's name tells a test which of the two was
    // called.
    void SetPage(CSvgHandler *document) override {
      page = document;
      Add("window.SetPage", document != nullptr ? "page" : "null");
    }
    void SetIsRuntimeView(bool on) override {
      runtime = on;
      Add("window.SetIsRuntimeView", on);
    }
    bool GetComponentMode() const override { return componentMode; }
    void RequestRender() override { Add("window.RequestRender"); }
    void ReloadPicture() override { Add("window.ReloadPicture"); }
    void OnEditDelete() override { Add("window.OnEditDelete"); }
    void PostEditDelete() override { Add("window.PostEditDelete"); }
    void OnEditCut() override { Add("window.OnEditCut"); }
    void OnEditCopy() override { Add("window.OnEditCopy"); }
    void OnEditPaste() override { Add("window.OnEditPaste"); }
    void OnGroup() override { Add("window.OnGroup"); }
    void OnUnGroup() override { Add("window.OnUnGroup"); }
    void OnBringToFront() override { Add("window.OnBringToFront"); }
    void OnBringToBack() override { Add("window.OnBringToBack"); }
    void OnBringForward() override { Add("window.OnBringForward"); }
    void OnSendBackward() override { Add("window.OnSendBackward"); }
    // The step is logged as its number, so expected entries must use the enumerator's integer
    // value.
    void MoveSelectionUp(SelectionMoveStep mode) override {
      Add("window.MoveSelectionUp", static_cast<int>(mode));
    }
    void MoveSelectionDown(SelectionMoveStep mode) override {
      Add("window.MoveSelectionDown", static_cast<int>(mode));
    }
    void MoveSelectionLeft(SelectionMoveStep mode) override {
      Add("window.MoveSelectionLeft", static_cast<int>(mode));
    }
    void MoveSelectionRight(SelectionMoveStep mode) override {
      Add("window.MoveSelectionRight", static_cast<int>(mode));
    }
    void ApplyEditUndo() override { Add("window.ApplyEditUndo"); }
    void ApplySelectAlign(int v) override { Add("window.ApplySelectAlign", v); }
    void ApplySelectRotation(float v) override { Add("window.ApplySelectRotation", v); }
    void ApplySelectFlip(int v) override { Add("window.ApplySelectFlip", v); }
    void ApplySelectFontname(const CString &v) override { Add("window.ApplySelectFontname", v); }
    void ApplySelectFontsize(float v) override { Add("window.ApplySelectFontsize", v); }
    void ApplySelectFontcolor(const CString &v) override { Add("window.ApplySelectFontcolor", v); }
    void ApplySelectFontIncrease() override { Add("window.ApplySelectFontIncrease"); }
    void ApplySelectFontDecrease() override { Add("window.ApplySelectFontDecrease"); }
    void ApplySelectFontBold(bool v) override { Add("window.ApplySelectFontBold", v); }
    void ApplySelectFontItalic(bool v) override { Add("window.ApplySelectFontItalic", v); }
    void ApplySelectFontUnderline(bool v) override { Add("window.ApplySelectFontUnderline", v); }
    void SetSelectFontStrikethough(bool v) override { Add("window.SetSelectFontStrikethough", v); }
    void ApplySelectFillcolor(const CString &v) override { Add("window.ApplySelectFillcolor", v); }
    void ApplySelectFillOpacity(const CString &v) override {
      Add("window.ApplySelectFillOpacity", v);
    }
    void ApplySelectLinecolor(const CString &v) override { Add("window.ApplySelectLinecolor", v); }
    void ApplySelectLineOpacity(const CString &v) override {
      Add("window.ApplySelectLineOpacity", v);
    }
    void ApplySelectLineWidth(float v) override { Add("window.ApplySelectLineWidth", v); }
    void SetSelectLineDashes(const CString &v) override { Add("window.SetSelectLineDashes", v); }
    // Creates no node: it returns whatever the test stored in created, null by default.
    // CreateImage and CreateTrend share that field.
    CSvgNodeBase *CreateUse(float x, float y, const CString &href, const CString &type, float dx,
                            float dy) override {
      Add("window.CreateUse", x, y, href, type, dx, dy);
      return created;
    }
    CSvgNodeBase *CreateImage(const CString &href) override {
      Add("window.CreateImage", href);
      return created;
    }
    CSvgNodeBase *CreateTrend(float x, float y, float w, float h, float dx, float dy,
                              float rotation) override {
      Add("window.CreateTrend", x, y, w, h, dx, dy, rotation);
      return created;
    }
    void PlaceWindow(int x, int y, int w, int h) override { Add("window.PlaceWindow", x, y, w, h); }
    // True for the one node set in tableNode. As that starts null, asking about a null node also
    // gives true. CloseTableWindow does not reset it, so the answer stays the same after a close.
    bool HasTableWindow(CSvgNodeBase *node) const override { return node == tableNode; }
    void CloseTableWindow(CSvgNodeBase *node) override { Add("window.CloseTableWindow", node); }
    void CloseAllTable() override { Add("window.CloseAllTable"); }
    void SetComponentMode(bool on) override {
      componentMode = on;
      Add("window.SetComponentMode", on);
    }
    void UpdateViewSymbol() override { Add("window.UpdateViewSymbol"); }
    void SetCanvasColor(int r, int g, int b) override { Add("window.SetCanvasColor", r, g, b); }
    // Reports the size the test stored, 0 by 0 at first; PlaceWindow and ShowFrame do not change
    // it.
    void GetClientSize(int &w, int &h) const override {
      w = clientWidth;
      h = clientHeight;
    }
    // Logged, unlike GetFontState, though both return the same font field.
    FontState GetSelectFontState() override {
      Add("window.GetSelectFontState");
      return font;
    }
    FontState GetFontState() const override { return font; }

    template <typename... Args> void Add(const char *name, const Args &...args) {
      log.Add(Entry(name, args...));
    }
    Log &log;
    Engine engine;
    bool made = false;
    CViewProjectServices *project = nullptr;
    // Atomic as the real window's: the worker reads it after each request, a caller may set it.
    std::atomic<CSvgHandler *> page{nullptr};
    bool runtime = false;
    bool componentMode = false;
    CSvgNodeBase *tableNode = nullptr;
    CSvgNodeBase *created = nullptr;
    int clientWidth = 0, clientHeight = 0;
    FontState font;
  };

  // Declared ahead because the two types refer to each other: the renderer keeps a reference to
  // its window, and the window contains the renderer.
  struct Window3D;
  struct Renderer : IOpenGLHandler {
    Renderer(Log &log, Window3D &window) : log(log), window(window) {}
    void RenderFrame() override { Add("renderer.RenderFrame"); }
    void Resize(int w, int h) override { Add("renderer.Resize", w, h); }
    void OnLButtonDown(int x, int y) override { Add("renderer.OnLButtonDown", x, y); }
    void OnLButtonUp(int x, int y) override { Add("renderer.OnLButtonUp", x, y); }
    void OnMouseMove(int x, int y) override { Add("renderer.OnMouseMove", x, y); }
    float GetCameraDistance() const override { return distance; }
    // The distance is stored as given, with no limits, and starts at 10.
    void SetCameraDistance(float d) override {
      distance = d;
      Add("renderer.SetCameraDistance", d);
    }
    CX3DNodeBase *GetPickedShape() const override { return picked; }
    // Logs the call without touching picked, so GetPickedShape may still return the removed node
    // until the test resets it.
    void RemoveRenderObject(CX3DNodeBase *node) override {
      Add("renderer.RemoveRenderObject", node);
    }
    void RemoveRenderObjects(CX3DNodeBase *root) override {
      Add("renderer.RemoveRenderObjects", root);
    }
    // Not logged; a test checks it through GetEditMode, which is true from the start.
    void SetEditMode(bool on) override { edit = on; }
    bool GetEditMode() const override { return edit; }
    void SetX3DHandler(CX3DHandler *document) override {
      page = document;
      Add("renderer.SetX3DHandler", document != nullptr ? "page" : "null");
    }
    CX3DHandler *GetX3DHandler() const override { return page; }
    void DeleteSelectedShape() override { Add("renderer.DeleteSelectedShape"); }
    IDraw3DView *GetView3D() const override;
    // As with the engine's background, the values are kept in clear and left out of the entry.
    void SetClearColor(float r, float g, float b) override {
      clear[0] = r;
      clear[1] = g;
      clear[2] = b;
      Add("renderer.SetClearColor");
    }
    void SetSceneOffset(float x, float y, float z) override {
      Add("renderer.SetSceneOffset", x, y, z);
    }

    template <typename... Args> void Add(const char *name, const Args &...args) {
      log.Add(Entry(name, args...));
    }
    Log &log;
    Window3D &window;
    float distance = 10.0f;
    bool edit = true;
    float clear[3] = {-1, -1, -1};
    CX3DNodeBase *picked = nullptr;
    CX3DHandler *page = nullptr;
  };

  struct Window3D : IDraw3DView {
    // The window is still being built when it passes itself on, which is fine because the
    // renderer's constructor only binds the reference.
    explicit Window3D(Log &log) : log(log), renderer(log, *this) {}
    void SetProject(CViewProjectServices *p) override { project = p; }
    // Like CreateRenderEngine: the embedded renderer is lent out, and GetRenderer answers null
    // until this has been called.
    IOpenGLHandler *CreateRenderer() override {
      made = true;
      return &renderer;
    }
    CX3DHandler *GetX3DPage() const override { return page; }
    IOpenGLHandler *GetRenderer() const override {
      return made ? const_cast<Renderer *>(&renderer) : nullptr;
    }
    // Sets the window's page only. The renderer has a page of its own, set through SetX3DHandler.
    void SetX3DPage(CX3DHandler *document) override {
      page = document;
      Add("window3d.SetX3DPage", document != nullptr ? "page" : "null");
    }
    void ShowFrame(int x, int y, int w, int h) override { Add("window3d.ShowFrame", x, y, w, h); }
    void HideFrame() override { Add("window3d.HideFrame"); }
    void MoveFrame(int x, int y) override { Add("window3d.MoveFrame", x, y); }
    void OnArrowLeft() override { Add("window3d.OnArrowLeft"); }
    void OnArrowUp() override { Add("window3d.OnArrowUp"); }
    void OnArrowRight() override { Add("window3d.OnArrowRight"); }
    void OnArrowDown() override { Add("window3d.OnArrowDown"); }
    void RunTaskViewEvents() override { Add("window3d.RunTaskViewEvents"); }

    template <typename... Args> void Add(const char *name, const Args &...args) {
      log.Add(Entry(name, args...));
    }
    Log &log;
    Renderer renderer;
    bool made = false;
    CViewProjectServices *project = nullptr;
    CX3DHandler *page = nullptr;
  };

  // Opens no windows: OpenWindow and CloseWindow leave children alone, so GetChildViews returns a
  // copy of what the test put there.
  struct Runtime : IRuntimView {
    explicit Runtime(Log &log) : log(log) {}
    void DetachPage(CSvgHandler *) override { log.Add(Entry("runtime.DetachPage")); }
    void ChangePicture(const CString &id, const CString &page) override {
      log.Add(Entry("runtime.ChangePicture", id, page));
    }
    void OpenWindow(const CString &id, float x, float y, const CString &page) override {
      log.Add(Entry("runtime.OpenWindow", id, x, y, page));
    }
    void CloseWindow(const CString &id) override { log.Add(Entry("runtime.CloseWindow", id)); }
    void MoveWindow(const CString &id, float x, float y) override {
      log.Add(Entry("runtime.MoveWindow", id, x, y));
    }
    void SetWindowSize(const CString &id, int x, int y, int w, int h) override {
      log.Add(Entry("runtime.SetWindowSize", id, x, y, w, h));
    }
    std::vector<CQMRView *> GetChildViews() const override { return children; }
    void Show() override { log.Add(Entry("runtime.Show")); }
    Log &log;
    std::vector<CQMRView *> children;
  };

  // m_previous is the last member, so the log is already built when the factory becomes reachable
  // through the registration.
  RecordingWindows() : m_previous(SetViewWindowFactory(this)) {}
  // Puts back the factory that was registered before. Nested instances must therefore end in
  // reverse order, or a destroyed one would be registered again.
  ~RecordingWindows() override { SetViewWindowFactory(m_previous); }
  // A copy would restore the previous factory a second time when destroyed, while the registration
  // still names the original's address.
  RecordingWindows(const RecordingWindows &) = delete;
  RecordingWindows &operator=(const RecordingWindows &) = delete;

  // The parent is ignored and the creation is not logged, so a log starts with the first call on
  // the window. The caller owns the window.
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *) override {
    return std::make_unique<Window>(log);
  }
  std::unique_ptr<IDraw3DView> CreateDraw3DView(void *) override {
    return std::make_unique<Window3D>(log);
  }
  // Answers transferAnswer (true: OK) and notes the thread that ran the dialog.
  bool ShowTransferPropertyDialog(CSvgNodeBase *link) override {
    // Logged before the thread is noted and the answer read, so a probe can still change
    // transferAnswer for this very call.
    log.Add(Entry("factory.ShowTransferPropertyDialog", link));
    transferThread = std::this_thread::get_id();
    return transferAnswer;
  }
  // The parent matters only for the entry: "popup" for null, "child" otherwise.
  std::unique_ptr<IRuntimView> CreateRuntimeView(CViewProjectServices *, void *parent) override {
    log.Add(Entry("factory.CreateRuntimeView", parent != nullptr ? "child" : "popup"));
    return std::make_unique<Runtime>(log);
  }

  // The cast is unchecked: the view's window must exist and have been made by a RecordingWindows
  // factory. A window from another factory would be undefined behaviour.
  static Window &WindowOf(CQMRView *view) {
    return *static_cast<Window *>(view->GetDrawScrollView());
  }
  // The same condition holds for the view's 3D window.
  static Window3D &Window3DOf(CQMRView *view) {
    return *static_cast<Window3D *>(view->GetDraw3DView());
  }

  bool transferAnswer = true;
  std::thread::id transferThread;

  // Takes the calls logged so far and empties the log.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    // Swaps only the vector part of the log with the empty one, so the probe stays set and goes on
    // running for later calls.
    taken.swap(log);
    return taken;
  }

  Log log;

private:
  static std::string Text(const std::string &text) { return text; }
  static std::string Text(const char *text) { return text; }
  static std::string Text(const CString &text) { return qm::ToUtf8(text); }
  static std::string Text(const char16_t *text) { return qm::ToUtf8(CString(text)); }
  // Without this overload, flags would go to the template and be logged as 1 and 0.
  static std::string Text(bool value) { return value ? "true" : "false"; }
  // Chosen only when the argument's type is exactly CSvgNodeBase *. A pointer to a derived class
  // would match the template better and log an address, which differs between runs.
  static std::string Text(CSvgNodeBase *node) { return node != nullptr ? "node" : "null"; }
  static std::string Text(CX3DNodeBase *node) { return node != nullptr ? "node" : "null"; }
  template <typename T> static std::string Text(const T &value) {
    std::ostringstream out;
    // The unary plus promotes small integer types, so an 8-bit 65 is logged as "65" and not as
    // "A". Floats use the stream's default six digits: 640.0f gives "640" and 1.5f gives "1.5".
    out << +value;
    return out.str();
  }

  IViewWindowFactory *m_previous;
};

// Turning &window into the interface pointer needs Window3D's full definition, which the forward
// declaration lacks. The member is a reference, so no const_cast is needed in this const method.
inline IDraw3DView *RecordingWindows::Renderer::GetView3D() const {
  return &window;
}
