#pragma once
// The runtime window of a project: one window that shows the project's window set while the
// project runs. Every window record becomes a child view (a 2D page view, a 3D view, or a 2D
// view in a pop-up frame of its own), scaled with the window's size; the window carries the
// scripts' page, open, close, move and size operations to the child of that name.
//
// Threads: the window, its menu, keys and scaling run on the user-interface thread; the page
// operations run on the project's worker (requests 8, 9 and 84 to 86) and SetWindowSize on the
// caller of qmrSetWindowSize. What the window does to the engines and window records from the
// user-interface thread runs while the worker is parked (a rendezvous), and what the worker
// asks of the windows is posted to the user-interface thread. The child list is fixed once
// built and emptied only while the worker is parked.
//
// wx has no window menu on GTK: the three commands (auto scale, mouse pan and wheel, full
// screen) form the window's pop-up menu, opened with the context-menu key. Sizes given to the
// window are client sizes; full screen is the toolkit's.
#include "sdk/project/ViewWindows.h"

#include <memory>
#include <mutex>
#include <vector>

class CSvgNodePgWindow;
class wxMenu;
class wxWindow;

class CRuntimView : public IRuntimView {
public:
  // The commands of the window's menu.
  static constexpr int kCommandAutoScale = 32798;
  static constexpr int kCommandMousePanWheel = 32799;
  static constexpr int kCommandFullScreen = 32800;
  // The design size of a window set without extent.
  static constexpr int kDefaultDesignWidth = 1280;
  static constexpr int kDefaultDesignHeight = 1024;

  // A window of the project, made hidden on the user-interface thread: a child of the host's
  // wxWindow when given, else a top-level frame with caption of its own.
  CRuntimView(CViewProjectServices *project, wxWindow *parent);
  // The runtime view of a host without windows: no window of its own, its child views
  // windowless, on any thread.
  enum Windowless { kWindowless };
  CRuntimView(CViewProjectServices *project, Windowless);
  // Removes every child view from the project (and the project's active view when it is
  // one) and destroys the window.
  ~CRuntimView() override;
  CRuntimView(const CRuntimView &) = delete;
  CRuntimView &operator=(const CRuntimView &) = delete;

  // Builds the child views from the project's window records (a default window when there is
  // none), turns auto scale and mouse pan and wheel on, starts the runtime and shows the
  // window.
  void OnInitDialog();

  void DetachPage(CSvgHandler *page) override;
  void OpenWindow(const CString &name, float x, float y, const CString &page) override;
  void CloseWindow(const CString &name) override;
  void MoveWindow(const CString &name, float x, float y) override;
  void ChangePicture(const CString &name, const CString &page) override;
  void SetWindowSize(const CString &id, int x, int y, int width, int height) override;
  std::vector<CQMRView *> GetChildViews() const override;
  void Show() override;

  // Runs a command of the window's menu.
  void OnCommand(int id);
  // The wx id of a command's item in the window's menu.
  static int MenuIdOf(int command);
  // The window's menu with the toggles' check marks as they stand.
  std::unique_ptr<wxMenu> CreateWindowMenu() const;
  // Scales every child placed in the window (not the pop-ups) from the design size to the
  // client size; nothing with auto scale off or without design size.
  void ScaleChildViews(int clientWidth, int clientHeight);
  // Leaves full screen: the window at 0, 0 with the design size, the children scaled to it.
  void RestoreFromFullScreen();

  bool GetAutoScale() const { return m_bAutoScale; }
  bool GetMousePanWheel() const { return m_bMousePanWheel; }
  bool GetFullScreen() const { return m_bFullScreen; }
  float GetDesignWidth() const { return m_fDesignWidth; }
  float GetDesignHeight() const { return m_fDesignHeight; }
  // The window shown (the frame, or the child window on the host's); the window that the child
  // views are children of. Null once destroyed.
  wxWindow *GetWindow() const { return m_pWindow; }
  wxWindow *GetClientWindow() const { return m_pClient; }

private:
  struct Alive {
    CRuntimView *view = nullptr;
  };

  void Bind();
  void InitRuntimeViews();
  // The first picture page as the only window record, reported.
  void AddDefaultWindow();
  // Makes, places and attaches the child view of one window record.
  void AddChildView(CSvgNodePgWindow &node);
  // The window at the work area's corner with that client size, no larger than the work area
  // takes; posted from other threads.
  void PlaceWindow(int width, int height);
  // A top-level window's title; posted from other threads.
  void SetTitle(const CString &title);
  void EnterFullScreen();
  // Every 2D child's engine at zoom 1.0 and offset 0, with a frame asked for.
  void ResetChildZoom();
  void Close();
  CQMRView *FindChild(const CString &name) const;

  CViewProjectServices *m_pProject;
  mutable std::mutex m_childMutex;
  std::vector<CQMRView *> m_children;
  // The records of the child views (the project owns them), for their geometry.
  std::vector<CSvgNodePgWindow *> m_windowNodes;
  float m_fDesignWidth = 0.0f;
  float m_fDesignHeight = 0.0f;
  bool m_bAutoScale = false;
  bool m_bMousePanWheel = false;
  bool m_bFullScreen = false;
  wxWindow *m_pWindow = nullptr;
  wxWindow *m_pClient = nullptr;
  bool m_bTopLevel = false;
  std::shared_ptr<Alive> m_alive;
};
