#pragma once
// The palette of a symbol pane: one cell per symbol of a library, its icon (rendered by the
// library into a cache folder of the project) with the name below. Clicking a cell arms the
// tool that places the symbol on the last active page.
#include "app/SymbolPaneHost.h"

#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"

#include <wx/scrolwin.h>

#include <memory>
#include <optional>
#include <vector>

class wxStaticBitmap;
class wxStaticText;

inline constexpr int kPaletteCell = 110;
inline constexpr int kPaletteIcon = 70;

// Where the icon of the index-th symbol goes in a palette of that client width.
wxPoint PaletteCellOrigin(int clientWidth, int index);
// The icon folder of a library, under the project folder (which ends with a separator).
CString IconFolder(const CString &projectPath, ProjectFileKind kind, const CString &libraryPath);
// The icon file of a symbol; a name that could leave the folder or is no plain file name is
// written as hex digits of its characters.
CString IconFileName(const CString &folder, const CString &symbolName);
// The task of a logic library under "task\": the folder name after it; empty otherwise.
CString TaskOfLibrary(const CString &libraryPath);

class CObjectToolView : public wxScrolledWindow {
public:
  // host: the frame that owns the pane (borrowed), or null.
  CObjectToolView(wxWindow *parent, wxWindowID id, ISymbolPaneHost *host);
  ~CObjectToolView() override;

  void LoadHmiLibrary(const CString &name);
  void LoadLogicLibrary(const CString &name);
  // Deletes the library's icon cache; reloads when it is the one shown.
  void RefreshLibrary(const CString &libraryPath);
  void ClearItems();
  // Arms the placing tool with the symbol under the point (client coordinates).
  void SelectSymbolAt(const wxPoint &point);

  struct SymbolCell {
    wxStaticBitmap *icon = nullptr;
    wxStaticText *label = nullptr;
    CString libraryPath;
    CString symbolName;
    wxRect rect;
  };
  const std::vector<std::unique_ptr<SymbolCell>> &GetCells() const { return m_cells; }
  const SymbolCell *GetSelectedCell() const { return m_pSelected; }
  const CString &GetLibraryPath() const { return m_strLibraryPath; }
  const CString &GetToolParameter() const { return m_strToolParameter; }
  // The kind of library shown; none before one is loaded.
  std::optional<ProjectFileKind> GetKind() const { return m_nKind; }

private:
  void LoadLibrary(ProjectFileKind kind, const CString &name);
  void RecalcLayout();
  const SymbolCell *HitTest(const wxPoint &point);
  void OnPaint(wxPaintEvent &event);

  ISymbolPaneHost *m_pHost;
  std::vector<std::unique_ptr<SymbolCell>> m_cells;
  const SymbolCell *m_pSelected = nullptr;
  std::optional<ProjectFileKind> m_nKind;
  CString m_strLibraryPath;
  bool m_bTaskLibrary = false;
  CString m_strToolParameter;
};
