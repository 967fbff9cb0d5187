/*
 * Lets the user change one pin's type, shape and element values, and keeps the outcome as texts
 * for the caller. The constructor fills the controls from the pin and does not keep it; a reshape
 * rebuilds the list from the dimension text. The list itself is the store for element values,
 * edited through one text box laid over the chosen cell. Accepting commits an open editor first,
 * then copies controls and rows into the member texts.
 */
#include "app/DlgReshapVariable.h"

#include "platform/WxText.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/svg/SvgNodePgPin.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>
#include <random>

namespace {

constexpr int kColumnWidth = 110;
// Highest integer drawn; dividing a draw by it gives a fraction from 0 to 1, both ends included.
constexpr int kRandomMax = 32767;

bool IsLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r';
}

} // namespace

CDlgReshapVariable::CDlgReshapVariable(wxWindow *parent, CSvgNodePgPin *pin)
    : wxDialog(parent, 395, "Pin variable shape and value", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_pAutoInterface = new wxTextCtrl(this, kIdAutoInterface, wxString(), wxDefaultPosition,
                                    wxSize(220, -1), wxTE_READONLY);
  m_pVariable = new wxTextCtrl(this, kIdVariable, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY);
  const wxString types[] = {"bool", "double", "float", "int", "string"};
  m_pType = new wxChoice(this, kIdType, wxDefaultPosition, wxDefaultSize, 5, types);
  m_pInitValue = new wxTextCtrl(this, kIdInitValue);
  m_pRandom = new wxCheckBox(this, kIdRandom, "Random");
  m_pDimensionEdit = new wxTextCtrl(this, kIdDimension);
  auto *reshape = new wxButton(this, kIdReshape, "Re shape");
  m_pElements = new wxListCtrl(this, kIdElements, wxDefaultPosition, wxSize(240, 240),
                               wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
  m_pElements->InsertColumn(kColVariable, "variable", wxLIST_FORMAT_LEFT, kColumnWidth);
  m_pElements->InsertColumn(kColValue, "value", wxLIST_FORMAT_LEFT, kColumnWidth);
  // Multiline so that Enter arrives as a line break in the text, which OnEditorText looks for. It
  // is in no sizer because BeginEditCell places it over the cell.
  m_pCellEditor = new wxTextCtrl(this, kIdCellEditor, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE);
  m_pCellEditor->Hide();
  m_pHiddenTransfer = new wxCheckBox(this, kIdHiddenTransfer, "Hidden Transfer");
  m_pHiddenText = new wxTextCtrl(this, kIdHiddenText);
  auto *accept = new wxButton(this, wxID_OK, "Accept");
  accept->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");

  auto *grid = new wxFlexGridSizer(2, wxSize(6, 6));
  grid->AddGrowableCol(1);
  const auto row = [&](const char *label, wxWindow *control) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
  };
  row("data type", m_pAutoInterface);
  row("Variable", m_pVariable);
  row("Type", m_pType);
  row("Init Value", m_pInitValue);
  grid->AddSpacer(0);
  grid->Add(m_pRandom);
  row("Dimension", m_pDimensionEdit);
  grid->AddSpacer(0);
  grid->Add(reshape);
  auto *hidden = new wxBoxSizer(wxHORIZONTAL);
  hidden->Add(m_pHiddenTransfer, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  hidden->Add(m_pHiddenText, 1, wxEXPAND);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(accept);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxEXPAND | wxALL, 8);
  column->Add(m_pElements, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(hidden, 0, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);

  if (pin != nullptr) {
    m_pAutoInterface->ChangeValue(ToWx(pin->Get_auto_interface()));
    m_strVariable = pin->Get_variable();
    m_pVariable->ChangeValue(ToWx(m_strVariable));
    // The pin's type may be a shorter form of an entry: the first entry that begins with it,
    // ignoring the pin's case, is selected.
    CString dataType(pin->Get_type());
    dataType.MakeLower();
    for (unsigned i = 0; i < m_pType->GetCount(); ++i) {
      CString entry = FromWx(m_pType->GetString(i));
      if (entry.Left(dataType.GetLength()) == dataType) {
        m_pType->SetSelection(int(i));
        break;
      }
    }
    m_strDimension = pin->GetArrayDimension();
    m_pDimensionEdit->ChangeValue(ToWx(m_strDimension));
    if (pin->IsHiddenInterfaceVariable()) {
      m_pHiddenTransfer->SetValue(true);
      m_strHiddenText = pin->GetHiddenInterfaceVariable();
      m_pHiddenText->ChangeValue(ToWx(m_strHiddenText));
    }
    // Runs after m_strVariable is set, since the element names and the error message use it. A
    // refused dimension shows its message here and leaves the list empty.
    BuildRows(m_strDimension, [pin](int index) { return CString(pin->GetValue(index)); });
  }

  reshape->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnReshape(); });
  accept->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnAccept(); });
  m_pCellEditor->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { OnEditorText(); });
  // The column comes from the pointer: left of the first column's current right edge is the name,
  // anything else the value.
  m_pElements->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent &event) {
    const wxPoint at = m_pElements->ScreenToClient(wxGetMousePosition());
    BeginEditCell(event.GetIndex(), at.x < m_pElements->GetColumnWidth(0) ? 0 : 1);
  });
  m_pElements->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent &event) {
    const wxPoint at = m_pElements->ScreenToClient(wxGetMousePosition());
    OnListClick(event.GetIndex(), at.x < m_pElements->GetColumnWidth(0) ? 0 : 1);
  });
}

bool CDlgReshapVariable::ParseDimensions(const CString &text, std::vector<int> &sizes) {
  sizes.clear();
  int position = 0;
  // "[2][3]" yields "2", then "3", then a negative position that ends the loop. On a refusal,
  // sizes keeps the pieces read so far.
  for (CString piece = text.Tokenize(u"[]", position); position >= 0;
       piece = text.Tokenize(u"[]", position)) {
    piece.Trim();
    const int size = qm::ReadInt(piece);
    if (size < 1 || int(sizes.size()) == kMaxDimensions)
      return false;
    sizes.push_back(size);
  }
  return true;
}

CString CDlgReshapVariable::ElementName(const CString &variable, const std::vector<int> &sizes,
                                        int index) {
  std::vector<int> indices(sizes.size());
  // Works from the last dimension back. Index 5 with sizes 2 and 3 gives 5 % 3 = 2, then 5 / 3 = 1
  // and 1 % 2 = 1, so "[1][2]". A scalar has no sizes and keeps the plain variable name.
  for (std::size_t d = sizes.size(); d-- > 0;) {
    indices[d] = index % sizes[d];
    index /= sizes[d];
  }
  CString name = variable;
  for (int i : indices)
    name.AppendFormat(u"[%d]", i);
  return name;
}

template <typename Value>
bool CDlgReshapVariable::BuildRows(const CString &dimension, Value value) {
  std::vector<int> sizes;
  if (!ParseDimensions(dimension, sizes)) {
    CString text;
    text.Format(u"Array Information Wrong value - %s", m_strVariable.GetString());
    qm::MessageBox(text, CString(), qm::MB_OK);
    return false;
  }
  // Only the listed rows matter: the product is capped where it would pass them.
  long long count = 1;
  // Capping at each step also keeps the product from overflowing: 50 and 100 give 50, then 5000
  // cut to 1002. Sizes are at least 1, so a capped count cannot drop again.
  for (int size : sizes)
    count = std::min<long long>(count * size, kMaxRows);
  m_pElements->DeleteAllItems();
  for (int j = 0; j < int(count); ++j) {
    const long row = m_pElements->InsertItem(j, ToWx(ElementName(m_strVariable, sizes, j)));
    m_pElements->SetItem(row, kColValue, ToWx(value(j)));
  }
  return true;
}

CString CDlgReshapVariable::RandomValue(int bound) const {
  // Seeded once and shared by later calls, so the rows of one reshape draw from a single sequence.
  static std::minstd_rand generator{std::random_device{}()};
  std::uniform_int_distribution<int> draw(0, kRandomMax);
  const float r = float(draw(generator)) / float(kRandomMax);
  const float v = float(bound) * r;
  // The selected type sets the text form. With bound 10 and fraction 0.57, v is 5.7: "5.700000"
  // for float, double and string, 5 % 2 = "1" for bool, and "6", rounded, for int or no selection.
  const CString type = FromWx(m_pType->GetStringSelection());
  CString text;
  if (type == u"float" || type == u"double" || type == u"string")
    text.Format(u"%f", double(v));
  else if (type == u"bool")
    text.Format(u"%d", int(v) % 2);
  else
    text.Format(u"%.0f", double(v));
  return text;
}

void CDlgReshapVariable::OnReshape() {
  m_strDimension = FromWx(m_pDimensionEdit->GetValue());
  const CString initial = FromWx(m_pInitValue->GetValue());
  if (!m_pRandom->GetValue()) {
    BuildRows(m_strDimension, [&](int) { return initial; });
    return;
  }
  // The initial value serves as the upper bound here, cut to a whole number and raised to at least
  // 1: 2.9 gives 2, -5 gives 1.
  const int bound = std::max(1, int(qm::ReadDouble(initial)));
  BuildRows(m_strDimension, [&](int) { return RandomValue(bound); });
}

void CDlgReshapVariable::BeginEditCell(long row, int column) {
  if (column != kColValue || row < 0 || row >= m_pElements->GetItemCount())
    return;
  wxRect cell;
  if (!m_pElements->GetSubItemRect(row, kColValue, cell))
    return;
  m_nRow = row;
  m_nColumn = column;
  // The cell's rectangle is relative to the list, but the editor is a child of the dialog, so the
  // position goes through screen coordinates.
  const wxPoint origin = ScreenToClient(m_pElements->ClientToScreen(cell.GetPosition()));
  m_pCellEditor->SetSize(wxRect(origin, cell.GetSize()));
  // ChangeValue sends no text event, so loading the cell does not run OnEditorText.
  m_pCellEditor->ChangeValue(m_pElements->GetItemText(row, kColValue));
  m_pCellEditor->Show();
  m_pCellEditor->Raise();
  m_pCellEditor->SetFocus();
  m_bEditorOpen = true;
}

void CDlgReshapVariable::OnEditorText() {
  const CString text = FromWx(m_pCellEditor->GetValue());
  // Starts at 1, so a break as the very first character does not commit: "\n" stays open, while
  // "\n 8\n" commits at its last character.
  for (int i = 1; i < text.GetLength(); ++i)
    if (IsLineBreak(text[i])) {
      CommitEditor();
      return;
    }
}

void CDlgReshapVariable::CommitEditor() {
  if (!m_bEditorOpen)
    return;
  CString text = FromWx(m_pCellEditor->GetValue());
  text.Remove(u'\n');
  text.Remove(u'\r');
  text.Trim();
  // A reshape can shorten the list while the editor is open; the text is then dropped if its row
  // is gone.
  if (m_nRow >= 0 && m_nRow < m_pElements->GetItemCount())
    m_pElements->SetItem(m_nRow, kColValue, ToWx(text));
  m_pCellEditor->Hide();
  m_bEditorOpen = false;
}

void CDlgReshapVariable::OnListClick(long row, int column) {
  // Must come before m_nRow changes, because the commit writes to the row stored there.
  CommitEditor();
  m_pCellEditor->Hide();
  m_nRow = -1;
  m_nColumn = -1;
  if (row >= 0) {
    m_nRow = row;
    m_nColumn = column;
  }
}

void CDlgReshapVariable::OnAccept() {
  m_strDimension = FromWx(m_pDimensionEdit->GetValue());
  m_bHiddenTransfer = m_pHiddenTransfer->GetValue();
  m_strHiddenText = FromWx(m_pHiddenText->GetValue());
  // Puts text still in the cell editor into its row before the rows are read below.
  CommitEditor();
  m_strType = FromWx(m_pType->GetStringSelection());
  m_strValues.Empty();
  for (long row = 0; row < m_pElements->GetItemCount(); ++row) {
    if (row > 0)
      m_strValues += u";";
    m_strValues += FromWx(m_pElements->GetItemText(row, kColValue));
  }
  // Without a modal loop EndDialog merely hides the window, so the return code is set separately.
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
