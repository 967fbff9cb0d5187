#pragma once
// A symbol pane: the libraries of one kind (HMI or logic) in a list, and the palette of the
// chosen library's symbols that the user places on pages. The frame docks two of them.
#include "app/SymbolPaneHost.h"

#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"

#include <wx/panel.h>

class CObjectToolView;
class wxChoice;

class CObjectToolBar : public wxPanel {
public:
  // host: the frame that owns the pane (borrowed), or null.
  CObjectToolBar(wxWindow *parent, wxWindowID id, ProjectFileKind kind, ISymbolPaneHost *host);

  // Lists the project's libraries of the pane's kind and loads the last one.
  void FillHmiLibraries(bool projectLoaded);
  void FillLogicLibraries(bool projectLoaded);
  // The library was saved or its symbols changed: its icons are rendered anew.
  void LoadLibrarySymbols(const CString &libraryPath);
  // Loads the library chosen in the list.
  void OnSelectLibrary();

  ProjectFileKind GetKind() const { return m_kind; }
  wxChoice *GetLibraryList() const { return m_pList; }
  CObjectToolView *GetPalette() const { return m_pPalette; }

private:
  void FillLibraries(ProjectFileKind kind, bool projectLoaded);

  ProjectFileKind m_kind;
  wxChoice *m_pList;
  CObjectToolView *m_pPalette;
};
