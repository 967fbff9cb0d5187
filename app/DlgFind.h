#pragma once
// The modeless find dialog: a text searched in the current picture or in the whole project;
// one row per hit (file kind, file, node type, id or name, symbol, text). Selecting a row opens
// what holds the hit through the frame.
#include "platform/String.h"

#include <wx/dialog.h>

#include <deque>

class CSvgHandler;
class IFindHost;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListCtrl;

class CDlgFind : public wxDialog {
public:
  enum : int { kIdResults = 1061, kIdScope = 1067, kIdSearch = 1068, kIdMatchCase = 1069 };
  enum : int { kIdWholeWords = 1070, kIdSearchText = 1074 };
  enum Column : int { kColKind, kColFile, kColType, kColName, kColSymbol, kColText };
  static constexpr std::size_t kHistorySize = 20;

  // host: the frame that opens hits; it outlives the dialog.
  CDlgFind(wxWindow *parent, IFindHost *host);
  ~CDlgFind() override;

  // Empties the scope list, offers "Current Picture" when a document is open, then
  // "Project Solution", and selects the first.
  void FillScopeList(bool documentOpen);
  // Searches the whole project for text and opens the first hit.
  void SearchProject(const CString &text);
  // The Search button: the chosen scope searched for the typed text.
  void OnSearch();
  // Searches one page for text with the boxes' options: a checked "Match case" compares the
  // texts as they are, an unchecked one ignores case.
  void SearchPage(CSvgHandler &page, const CString &text);
  // The search box takes the focus: it offers the history, newest first.
  void OnSearchTextFocus();
  // A row became selected and focused: what holds its hit is opened.
  void OpenRow(long row);
  // One hit of a running search; node is the library's node (a CSvgNodeBase), kind the number
  // of its file's kind as the library's callback gives it (a number of no kind is refused).
  void AddHit(void *node, int kind, const CString &file, const CString &symbol);

  const std::deque<CString> &GetHistory() const { return m_history; }
  wxChoice *GetScopeList() const { return m_pScope; }
  wxComboBox *GetSearchBox() const { return m_pText; }
  wxCheckBox *GetMatchCase() const { return m_pMatchCase; }
  wxCheckBox *GetWholeWords() const { return m_pWholeWords; }
  wxListCtrl *GetResultList() const { return m_pResults; }

private:
  void OpenFirstRowIfHit();

  IFindHost *m_pHost;
  bool m_bAutoOpen = false;
  bool m_bOpenFirstRow = false;
  std::deque<CString> m_history;
  wxChoice *m_pScope;
  wxListCtrl *m_pResults;
  wxCheckBox *m_pMatchCase;
  wxCheckBox *m_pWholeWords;
  wxComboBox *m_pText;
};
