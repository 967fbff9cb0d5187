#pragma once
// Test helper: the malfunction list window over the instructor test project, with the helpers
// the malfunction window tests share: clicks and menu commands sent to the real controls, row
// selection, cell texts and the stored rows.
#include "tests/support/WindowTestSupport.h"

#include "platform/WxText.h"
#include "tutorbay/InstructorTestProject.h"
#include "tutorbay/MalfunctionListWindow.h"
#include "tutorbay/MalfunctionWindow.h"
#include "tutorbay/ValueText.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace tutorbay::test {

inline void Click(wxWindow *dialog, int id) {
  wxWindow *button = dialog->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

inline void Command(wxWindow *window, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  window->GetEventHandler()->ProcessEvent(event);
}

// Selects exactly the rows.
inline void Select(wxListCtrl *list, const std::vector<long> &rows) {
  for (long row = 0; row < list->GetItemCount(); ++row)
    list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  for (long row : rows)
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

inline void Activate(wxListCtrl *list, long row) {
  wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
  event.SetEventObject(list);
  event.m_itemIndex = row;
  list->GetEventHandler()->ProcessEvent(event);
}

inline std::string Cell(wxListCtrl *list, long row, int column) {
  return list->GetItemText(row, column).utf8_string();
}

inline std::vector<std::string> Column(wxListCtrl *list, int column) {
  std::vector<std::string> texts;
  for (long row = 0; row < list->GetItemCount(); ++row)
    texts.push_back(Cell(list, row, column));
  return texts;
}

inline std::vector<std::string> RowTexts(wxListCtrl *list, long row) {
  std::vector<std::string> texts;
  for (int column = 0; column < list->GetColumnCount(); ++column)
    texts.push_back(Cell(list, row, column));
  return texts;
}

// Each row of the statement's result as its cells joined by '|', NULL as "~".
inline std::vector<std::string> Stored(const char16_t *sql) {
  const qm::SqliteTable table = RunInstructorQuery(sql);
  std::vector<std::string> rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    std::string row;
    for (int c = 0; c < table.ColumnCount(); ++c)
      row += (c ? "|" : "") +
             (table.IsNull(r, c) ? std::string("~") : qm::Utf16ToUtf8(table.GetText(r, c).View()));
    rows.push_back(row);
  }
  return rows;
}

inline wxTextCtrl *EditOf(wxWindow *dialog, int id) {
  return wxDynamicCast(dialog->FindWindow(id), wxTextCtrl);
}

inline wxComboBox *ComboOf(wxWindow *dialog, int id) {
  return wxDynamicCast(dialog->FindWindow(id), wxComboBox);
}

inline void Type(wxWindow *dialog, int id, const char *text) {
  wxTextCtrl *edit = EditOf(dialog, id);
  ASSERT_NE(edit, nullptr) << id;
  edit->SetValue(wxString::FromUTF8(text));
}

inline std::string TextOf(wxWindow *dialog, int id) {
  return EditOf(dialog, id)->GetValue().utf8_string();
}

// The texts of the message boxes shown so far.
inline std::vector<std::string> Boxes(const qm::ScriptedAnswerer &answerer) {
  std::vector<std::string> texts;
  for (const auto &message : answerer.Messages())
    texts.push_back(qm::Utf16ToUtf8(message.text.View()));
  return texts;
}

inline bool Alive(wxWindow *window) {
  return wxTopLevelWindows.Find(window) && !wxPendingDelete.Member(window);
}

// The definition's stored row: category, name, description, function_type, recover, variable,
// delay, duration, initial, final, unit, min_value, max_value, show_true, show_false.
inline const char16_t *kStoredDefinitions =
    u"SELECT category, name, description, function_type, recover, variable, delay, duration, "
    u"initial, final, unit, min_value, max_value, show_true, show_false FROM "
    u"malfunction_function_list ORDER BY category, name";

class MalfunctionWindows : public InstructorProject {
protected:
  void SetUp() override {
    InstructorProject::SetUp();
    SetDecimalSeparator('.');
    m_frame = qm::test::NewTestFrame(wxSize(200, 100));
  }
  void TearDown() override {
    if (m_list) {
      m_list->CloseMalfunctionWindows();
      m_list->Engine().Stop();
      m_list->Destroy();
    }
    qm::test::PumpPending();
    InstructorProject::TearDown();
  }

  void Category(const char16_t *name, const char16_t *description = u"") {
    RunInstructorQuery(u"INSERT INTO malfunction_category (name, description) VALUES (?, ?)",
                       {CString(name), CString(description)});
  }
  // A definition of "pump": analog ones ramp 0 to 10 over 5 s after 2 s, within 0 to 100.
  void Define(const char16_t *name, const char16_t *type, const char16_t *variable,
              const char16_t *trueText = u"ON", const char16_t *recover = u"recover") {
    RunInstructorQuery(
        u"INSERT INTO malfunction_function_list (category, name, description, "
        u"function_type, recover, variable, delay, duration, initial, final, "
        u"unit, min_value, max_value, show_true, show_false) VALUES ('pump', ?, "
        u"'about', ?, ?, ?, '2', '5', '0', '10', 'bar', '0', '100', ?, 'OFF')",
        {CString(name), CString(type), CString(recover), CString(variable), CString(trueText)});
  }
  CDlgMalFunctionList *Load() {
    m_list = new CDlgMalFunctionList(m_frame);
    m_list->LoadMalfunctions();
    m_list->Show();
    return m_list;
  }
  // The category window of "pump", opened by a double click on its row.
  CDlgMalFunction *OpenPump() {
    const long row = FindListRow(m_list->List(), u"pump");
    EXPECT_NE(row, -1);
    Select(m_list->List(), {row});
    Activate(m_list->List(), row);
    return m_list->CategoryWindow(u"pump");
  }

  wxFrame *m_frame = nullptr;
  CDlgMalFunctionList *m_list = nullptr;
};

} // namespace tutorbay::test
