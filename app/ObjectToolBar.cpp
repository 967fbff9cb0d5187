/*
 * Fills the list with the project's libraries of one kind and keeps the palette below it on the
 * chosen one. A fill records the kind, rebuilds the list, selects an entry and then runs the same
 * OnSelectLibrary that a user's choice triggers. That method picks the palette's loader by m_kind,
 * so the list's texts and m_kind must change together.
 */
#include "app/ObjectToolBar.h"

#include "app/ObjectToolView.h"
#include "app/PagePaths.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/choice.h>
#include <wx/sizer.h>

CObjectToolBar::CObjectToolBar(wxWindow *parent, wxWindowID id, ProjectFileKind kind,
                               ISymbolPaneHost *host)
    : wxPanel(parent, id), m_kind(kind) {
  SetBackgroundColour(wxColour(80, 80, 80));
  m_pList = new wxChoice(this, 1000, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  m_pPalette = new CObjectToolView(this, 1, host);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pList, 0, wxEXPAND);
  sizer->Add(m_pPalette, 1, wxEXPAND);
  SetSizer(sizer);
  m_pList->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { OnSelectLibrary(); });
}

void CObjectToolBar::FillHmiLibraries(bool projectLoaded) {
  FillLibraries(ProjectFileKind::HmiLibrary, projectLoaded);
}

void CObjectToolBar::FillLogicLibraries(bool projectLoaded) {
  FillLibraries(ProjectFileKind::LogicLibrary, projectLoaded);
}

void CObjectToolBar::FillLibraries(ProjectFileKind kind, bool projectLoaded) {
  m_kind = kind;
  m_pList->Clear();
  if (projectLoaded) {
    const bool hmi = kind == ProjectFileKind::HmiLibrary;
    const QmrPtrList *files = hmi ? qmrGetHmiList() : qmrGetLogicList();
    for (int i = 0; files != nullptr && i < files->count; ++i) {
      const CString path(static_cast<const QmrSvgFileStruct *>(files->items[i])->szFileName);
      // HMI entries lose their folder, which LoadHmiLibrary puts back. Logic entries keep the
      // whole path, since they may lie under library\logic or under a task.
      m_pList->Append(ToWx(hmi ? WithoutFolder(u"library\\hmi\\", path) : path));
    }
  }
  // The list sorts its entries, so this selects the last in sort order, not the last appended.
  if (m_pList->GetCount() > 0)
    m_pList->SetSelection(static_cast<int>(m_pList->GetCount()) - 1);
  // Setting a selection in code sends no wxEVT_CHOICE, so the load is started here. With an empty
  // list the call clears the palette.
  OnSelectLibrary();
}

void CObjectToolBar::OnSelectLibrary() {
  if (m_pList->GetCount() == 0) {
    m_pPalette->ClearItems();
    return;
  }
  const CString text = FromWx(m_pList->GetStringSelection());
  if (m_kind == ProjectFileKind::HmiLibrary && !text.IsEmpty())
    m_pPalette->LoadHmiLibrary(text);
  else if (m_kind == ProjectFileKind::LogicLibrary && !text.IsEmpty())
    m_pPalette->LoadLogicLibrary(text);
  else
    qm::MessageBox(u"알수없는 심볼 파일 툴바로드 이벤트 입니다.", CString(), qm::MB_OK);
}

void CObjectToolBar::LoadLibrarySymbols(const CString &libraryPath) {
  m_pPalette->RefreshLibrary(libraryPath);
}
