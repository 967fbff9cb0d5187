#pragma once
// The output pane: every text the library reports, one line each, coloured by its kind. A line
// that names a project object searches the project for it when clicked.
#include "app/OutputHost.h"

#include "platform/String.h"

#include <wx/panel.h>
#include <wx/vlbox.h>

#include <deque>

// One line of the output list.
struct OutputLine {
  CString text; // shown: the message, behind U+2749 when the line has a source
  CString source;
  wxColour colour;
};

class COutputList : public wxVListBox {
public:
  // More lines than this make room by dropping the oldest one.
  static constexpr std::size_t kLineLimit = 10000;

  // host: the frame that owns the pane (borrowed), or null.
  COutputList(wxWindow *parent, wxWindowID id, IOutputHost *host);

  void AddLine(const CString &message, const CString &source);
  void ClearLines();
  std::size_t GetLineCount() const { return m_lines.size(); }
  const OutputLine &GetLine(std::size_t index) const { return m_lines[index]; }
  // The selected line's text to the clipboard; nothing without a selection.
  void CopySelection();

  // The colour of a new line, by how the message begins.
  static wxColour ColourFor(const CString &message);

  // The rows follow the new font's height.
  bool SetFont(const wxFont &font) override;

private:
  void SyncWithLines();
  void OnDrawItem(wxDC &dc, const wxRect &rect, size_t n) const override;
  void OnDrawBackground(wxDC &dc, const wxRect &rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  void OnLeftDown(wxMouseEvent &event);
  void OnContextMenu(wxContextMenuEvent &event);

  IOutputHost *m_pHost;
  std::deque<OutputLine> m_lines;
  bool m_syncPending = false;
  mutable wxCoord m_rowHeight = 0; // 0 until measured for the current font
};

class COutputWnd : public wxPanel {
public:
  COutputWnd(wxWindow *parent, wxWindowID id, IOutputHost *host);

  // Either text may be null, taken as empty.
  void AddLine(const char16_t *message, const char16_t *source);
  void Clear();
  COutputList *GetList() const { return m_pList; }

private:
  COutputList *m_pList;
};
