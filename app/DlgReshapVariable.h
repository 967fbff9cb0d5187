#pragma once
// The pin shape dialog: a symbol instance's pin element by element, with its type, its
// dimensions and each element's value editable. On IDOK the caller reshapes the pin with the
// type, dimension and values texts and sets its hidden transfer.
#include "platform/String.h"

#include <wx/dialog.h>

#include <vector>

class CSvgNodePgPin;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxTextCtrl;

class CDlgReshapVariable : public wxDialog {
public:
  enum : int { kIdType = 1028, kIdVariable = 1038, kIdInitValue = 1039, kIdAutoInterface = 1040 };
  enum : int { kIdReshape = 1072, kIdElements = 1077, kIdRandom = 1092, kIdHiddenTransfer = 1093 };
  enum : int { kIdDimension = 1114, kIdCellEditor = 1115, kIdHiddenText = 1116 };
  enum Column : int { kColVariable, kColValue };
  // Rows listed at most, whatever the element count.
  static constexpr int kMaxRows = 1002;
  // Sizes a dimension text may give at most.
  static constexpr int kMaxDimensions = 20;

  // Read while the worker is parked: the pin's texts and element values are taken here.
  CDlgReshapVariable(wxWindow *parent, CSvgNodePgPin *pin);

  CString GetType() const { return m_strType; }
  CString GetDimension() const { return m_strDimension; }
  // One value per listed row, joined with ";".
  CString GetValues() const { return m_strValues; }
  bool GetHiddenTransfer() const { return m_bHiddenTransfer; }
  CString GetHiddenTransferText() const { return m_strHiddenText; }

  // The sizes of a dimension text ("[2][3]" gives 2 and 3; no pieces, a scalar, none); false
  // for a size below 1, a piece that is no number, or more than kMaxDimensions sizes.
  static bool ParseDimensions(const CString &text, std::vector<int> &sizes);
  // Element index's name: the variable and one "[i]" per dimension, the last fastest.
  static CString ElementName(const CString &variable, const std::vector<int> &sizes, int index);

  void OnReshape();
  // A double click on a cell: the value column opens the editor over it.
  void BeginEditCell(long row, int column);
  // A single click in the list (row -1 for none): an open editor commits first.
  void OnListClick(long row, int column);
  void OnAccept();

  wxChoice *GetTypeList() const { return m_pType; }
  wxTextCtrl *GetInitValueEdit() const { return m_pInitValue; }
  wxCheckBox *GetRandomCheck() const { return m_pRandom; }
  wxTextCtrl *GetDimensionEdit() const { return m_pDimensionEdit; }
  wxListCtrl *GetElementList() const { return m_pElements; }
  wxTextCtrl *GetCellEditor() const { return m_pCellEditor; }
  wxCheckBox *GetHiddenTransferCheck() const { return m_pHiddenTransfer; }
  wxTextCtrl *GetHiddenTextEdit() const { return m_pHiddenText; }
  bool IsEditorOpen() const { return m_bEditorOpen; }

private:
  // Rebuilds the rows for the dimension text; value(j) gives element j's text. False, after
  // the message, when the text is refused; the rows then stay.
  template <typename Value> bool BuildRows(const CString &dimension, Value value);
  void OnEditorText();
  void CommitEditor();
  CString RandomValue(int bound) const;

  CString m_strVariable;
  CString m_strType;
  CString m_strDimension;
  CString m_strValues;
  bool m_bHiddenTransfer = false;
  CString m_strHiddenText;
  long m_nRow = -1;
  int m_nColumn = -1;
  bool m_bEditorOpen = false;
  wxTextCtrl *m_pAutoInterface;
  wxTextCtrl *m_pVariable;
  wxChoice *m_pType;
  wxTextCtrl *m_pInitValue;
  wxCheckBox *m_pRandom;
  wxTextCtrl *m_pDimensionEdit;
  wxListCtrl *m_pElements;
  wxTextCtrl *m_pCellEditor;
  wxCheckBox *m_pHiddenTransfer;
  wxTextCtrl *m_pHiddenText;
};
