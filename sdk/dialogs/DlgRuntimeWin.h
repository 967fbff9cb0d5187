#pragma once
// The runtime pop-up window: the top-level frame, without parent, of a page window whose window
// record has the style "popup". Its view owns it. The close box asks the project to close the
// window by name (which hides it); resizing fits the page to the new client area.
#include "platform/String.h"
#include "sdk/project/ViewWindows.h"

#include <cstdint>
#include <functional>

class wxDialog;
class wxSize;

class CDlgRuntimeWin : public IPopupDialog {
public:
  // Makes the frame, hidden. User-interface thread only.
  CDlgRuntimeWin();
  ~CDlgRuntimeWin() override;
  CDlgRuntimeWin(const CDlgRuntimeWin &) = delete;
  CDlgRuntimeWin &operator=(const CDlgRuntimeWin &) = delete;

  void PlaceWindow(int x, int y, int width, int height) override;
  void Hide() override;
  void MoveWindow(int x, int y) override;
  void *GetWindow() const override;
  // The id of the window record the frame shows: the name the close box closes.
  void SetTitle(const CString &name) override { m_szName = name; }
  const CString &GetName() const { return m_szName; }
  void SetView(CQMRView *view) override { m_pView = view; }
  std::uint32_t GetStyle() const override { return m_style; }
  void SetStyle(std::uint32_t style) override;
  void SetTopLevel() override {}
  void ShowWindow(int command) override;

  wxDialog *GetDialog() const;

private:
  class Frame;
  // Fits the page to the frame's client area.
  void OnSize(wxSize);
  // Runs the window call now on the user-interface thread; from any other thread it is
  // queued for that thread without waiting.
  void OnFrame(std::function<void(wxDialog &)> call);
  // Asks the project to close the window by name: it hides the frame.
  void OnCloseBox();

  std::uint32_t m_style = kStylePopup | kStyleCaption | kStyleThickFrame;
  Frame *m_pWindow;
  CString m_szName;
  CQMRView *m_pView = nullptr;
};
