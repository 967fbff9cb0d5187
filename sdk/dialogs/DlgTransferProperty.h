#pragma once
// The transfer setup of a link: the variables of both ends side by side in two tree tables;
// a click chooses the source or target parameter, OK writes the choice into the link and binds
// both ends. A failing OK shows why, keeps the dialog open and leaves the link as it was.
#include "platform/String.h"
#include "sdk/dialogs/SymbolTableCtrl.h"

#include <wx/dialog.h>

class CSvgNodeBase;
class CSvgNodePgLink;
class wxButton;
class wxStaticText;
struct StructItem;

class CDlgTransferProperty : public wxDialog {
public:
  static constexpr int kDialogId = 1110;
  CDlgTransferProperty(wxWindow *parent, CSvgNodePgLink *link);

  CSymbolTableCtrl *GetFromTree() const { return m_pFromTree; }
  CSymbolTableCtrl *GetToTree() const { return m_pToTree; }
  const CString &GetFromText() const { return m_strFrom; }
  const CString &GetToText() const { return m_strTo; }
  bool IsOkEnabled() const;
  // The OK button's work: true when the link took the choice (the dialog then ends).
  bool Commit();

private:
  // Writes the choice into the link and binds both ends, on the worker; the refusal's text,
  // or null when the link took it.
  const char16_t *WriteChoice();
  void FillTransferTrees();
  void AddNodeRows(CSvgNodeBase *node, CSymbolTableCtrl *tree, const CString &chosen);
  void AddMemberRows(const StructItem *item, CSvgNodeBase *node, CSymbolTableCtrl *tree,
                     wxTreeListItem parentRow, const CString &prefix, int offset, bool shown,
                     const CString &chosen);
  void MarkMatchingRows(CSymbolTableCtrl *tree, const CString &text, wxTreeListItem start);
  // A row of the tree: name in the colour, the other columns read-only.
  wxTreeListItem AddRow(CSymbolTableCtrl *tree, wxTreeListItem parent, const CString &name,
                        CSymbolTableCtrl::Colour colour, const CString (&cells)[6],
                        const CString &chosen);
  // A click on the from or the to tree: the row under it names that side's parameter.
  void OnFromClick(CSymbolTableEvent &event);
  void OnToClick(CSymbolTableEvent &event);
  void ChooseParameter(const CSymbolTableEvent &event, bool from);
  bool ClicksCount(bool fixed) const;
  void ShowTexts();

  CSvgNodePgLink *m_pLink;
  CSymbolTableCtrl *m_pFromTree;
  CSymbolTableCtrl *m_pToTree;
  wxStaticText *m_pFromId;
  wxStaticText *m_pToId;
  wxStaticText *m_pFromLabel;
  wxStaticText *m_pToLabel;
  wxButton *m_pOk;
  CString m_strFromId;
  CString m_strToId;
  CString m_strFrom;
  CString m_strTo;
  bool m_bFromFixed = false;
  bool m_bToFixed = false;
  bool m_bNothingChosen = false;
  bool m_bReference = false;
  CString m_strOpeningTarget;
};

// Runs the dialog modally for a link node; true when it ended with OK.
bool ShowTransferPropertyDialog(wxWindow *parent, CSvgNodeBase *link);
