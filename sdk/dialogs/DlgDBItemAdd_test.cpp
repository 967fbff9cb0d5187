// The tag item form over a real tag list: the tag id following the fields, the type defaults,
// the order of its checks, adding (also a tag that exists), the history limit, and modify mode
// opened from the list, a struct tag's form without a type included.
#include "sdk/dialogs/DlgDBItemAdd.h"

#include "platform/Utf.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DlgDBTable.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/DriveItemForm.h"
#include "tests/support/TagDatabase.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using qm::test::DriveItemForm;
using qm::test::ExpectMessageBox;

// Each test gets a fresh database holding an int tag "@P.n" with history and a struct tag "@P.st"
// without, plus an active project and a tag list over that database.
class DBItemAdd : public ::testing::Test {
protected:
  // The tags go in and the project becomes active before the tag list is made, so the list starts
  // from both.
  DBItemAdd() {
    EXPECT_EQ(m_manager.AddVariable(u"P", u"", u"int", u"n", u"3", u"", u"true", u"count"),
              DB_DONE);
    EXPECT_EQ(m_manager.AddVariable(u"P", u"", u"struct", u"st", u"", u"", u"false", u""), DB_DONE);
    SetActiveProject(&m_project);
    m_table = std::make_unique<CDlgDBTable>(m_manager);
  }
  // The list goes while the project is still active. The active project is cleared before
  // m_project itself is destroyed, so no pointer to it is left behind.
  ~DBItemAdd() override {
    m_table.reset();
    SetActiveProject(nullptr);
  }
  // SetValue sends text events, so the tag id is rebuilt as the fields fill. SetSelection sends
  // none, so no default value is written; an empty type isn't found and leaves the box without a
  // selection.
  static void Fill(CDlgDBItemAdd &form, const char *system, const char *variable, const char *type,
                   const char *value, bool history) {
    form.GetSystem()->SetValue(system);
    form.GetVariable()->SetValue(variable);
    form.GetType()->SetSelection(form.GetType()->FindString(type, true));
    form.GetValue()->SetValue(value);
    form.GetHistory()->SetValue(history);
  }
  // Sets the state of each row, not just the wanted one, so an earlier selection is cleared and
  // exactly one row stays selected.
  void SelectRow(const char16_t *tagId) {
    const auto &rows = m_table->GetRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      m_table->GetList()->SetItemState(
          long(i), rows[i].texts[CDlgDBTable::kColTagId] == tagId ? wxLIST_STATE_SELECTED : 0,
          wxLIST_STATE_SELECTED);
  }

  // Declared first because m_manager refers into it; members are destroyed in reverse order, so
  // the database also outlives the project and the list.
  qm::test::TagDatabase m_db{"qm_dlg_dbitem"};
  CDBManager &m_manager = m_db.manager;
  CQMRProject m_project{nullptr, false};
  std::unique_ptr<CDlgDBTable> m_table;
};

TEST_F(DBItemAdd, TheTagIdFollowsSystemAndVariable) {
  CDlgDBItemAdd form(m_table.get());
  EXPECT_EQ(form.GetTitle(), "DB Item Add");
  EXPECT_EQ(form.FindWindow(wxID_OK)->GetLabel(), "Add");
  form.GetSystem()->SetValue("s1");
  form.GetVariable()->SetValue("v");
  EXPECT_EQ(form.GetTagId()->GetValue(), "@s1.v");
  // The array suffix is part of the variable text and so shows in the tag id as typed.
  form.GetVariable()->SetValue("v[3]");
  EXPECT_EQ(form.GetTagId()->GetValue(), "@s1.v[3]");
  // Sorted as the box sorts them.
  ASSERT_EQ(form.GetType()->GetCount(), 5u);
  EXPECT_EQ(form.GetType()->GetString(0), "bool");
  EXPECT_EQ(form.GetType()->GetString(1), "double");
  EXPECT_EQ(form.GetType()->GetString(4), "string");
}

TEST_F(DBItemAdd, ChoosingATypeSetsItsDefaultValue) {
  struct Case {
    const char *type, *value;
  };
  const Case cases[] = {
      {"int", "0"}, {"bool", "true"}, {"float", "1.0"}, {"double", "1.0"}, {"string", "text"}};
  CDlgDBItemAdd form(m_table.get());
  for (const Case &c : cases) {
    // A text that is no default, so each pass proves that the value was replaced.
    form.GetValue()->SetValue("typed");
    form.GetType()->SetSelection(form.GetType()->FindString(c.type, true));
    // Selecting by code raises no event, so the one a user's choice would send is made here and
    // run through the box to reach OnTypeChosen.
    wxCommandEvent chosen(wxEVT_COMBOBOX, CDlgDBItemAdd::kIdType);
    chosen.SetEventObject(form.GetType());
    form.GetType()->ProcessWindowEvent(chosen);
    EXPECT_EQ(form.GetValue()->GetValue(), c.value) << c.type;
  }
}

TEST_F(DBItemAdd, TheFirstFailingCheckIsShownAndNothingIsAdded) {
  struct Case {
    const char *system, *variable, *type, *value;
    bool history, clearTagId;
    const char *message;
  };
  // Each of the first four rows fills one field more than the row before, so it passes the earlier
  // checks and fails at the next one. The last row has 50 * 50 = 2500 elements with history on,
  // above the limit of 2000.
  const Case cases[] = {
      {"", "", "", "", false, false, "System is empty. Input the system."},
      {"P", "", "", "", false, false, "Variable is empty. Input the variable."},
      {"P", "x", "", "", false, false, "Variable type is not selected. Select the variable type."},
      {"P", "x", "int", "", false, false, "Init value is empty. Input the init value."},
      {"P", "x", "int", "1", false, true, "error. Tagid is empty."},
      {"P", "x[50][50]", "int", "1", true, false,
       "error. History option, Arrary varialbe max dimension size is under 2000. Uncheck "
       "history."},
  };
  for (const Case &c : cases) {
    CDlgDBItemAdd form(m_table.get());
    Fill(form, c.system, c.variable, c.type, c.value, c.history);
    // Filling the fields always leaves at least "@." in the tag id, so this check can only be
    // reached by emptying the field directly. ChangeValue does so without an event.
    if (c.clearTagId)
      form.GetTagId()->ChangeValue("");
    wxTEST_DIALOG(form.OnOK(), ExpectMessageBox(c.message, wxID_OK));
    // Tags are looked up without their subscripts, so this id covers the "x[50][50]" case as well.
    EXPECT_EQ(m_manager.FindTag(u"@P.x"), nullptr) << c.message;
  }
}

TEST_F(DBItemAdd, AddingReportsEachResultAndStaysOpen) {
  CDlgDBItemAdd form(m_table.get());
  // 2000 elements pass the form's history check (the database keeps its own limit).
  Fill(form, "P", "h[40][50]", "int", "0", true);
  wxTEST_DIALOG(form.OnOK(), ExpectMessageBox("Add variable complete.", wxID_OK));
  ASSERT_NE(m_manager.FindTag(u"@P.h"), nullptr);
  // 40 * 50 elements, exactly the form's limit.
  EXPECT_EQ(m_manager.FindTag(u"@P.h")->count, 2000);
  // The same fields again: the form kept them after the first add, and the tag now exists. The
  // refusal leaves them in place too.
  wxTEST_DIALOG(form.OnOK(), ExpectMessageBox("Exist variable.", wxID_OK));
  EXPECT_EQ(form.GetVariable()->GetValue(), "h[40][50]");
}

TEST_F(DBItemAdd, ThePlusButtonAddsATagToTheList) {
  // The expected dialogs are met in this order: the form opens first, and its OnOK then raises the
  // message box while the form is still open.
  wxTEST_DIALOG(m_table->OnAdd(), DriveItemForm([](CDlgDBItemAdd &form) {
                  EXPECT_FALSE(form.IsModifyMode());
                  Fill(form, "s1", "v[3]", "int", "4", false);
                  EXPECT_EQ(form.GetTagId()->GetValue(), "@s1.v[3]");
                  form.OnOK();
                }),
                ExpectMessageBox("Add variable complete.", wxID_OK));
  // The database knows the tag by its plain id and keeps the 3 as its count, while the list's row
  // shows the id with its subscript.
  ASSERT_NE(m_manager.FindTag(u"@s1.v"), nullptr);
  EXPECT_EQ(m_manager.FindTag(u"@s1.v")->count, 3);
  EXPECT_EQ(m_table->GetRows().back().texts[CDlgDBTable::kColTagId], u"@s1.v[3]");
}

TEST_F(DBItemAdd, ModifyModeStartsFromTheSelectedRow) {
  // Nothing is selected yet, so the list asks for a row and opens no form.
  wxTEST_DIALOG(m_table->OnModify(), ExpectMessageBox("Select the list column", wxID_OK));
  SelectRow(u"@P.n");
  wxTEST_DIALOG(m_table->OnModify(), DriveItemForm([](CDlgDBItemAdd &form) {
                  EXPECT_TRUE(form.IsModifyMode());
                  EXPECT_EQ(form.GetTitle(), "DB Item Modify");
                  EXPECT_EQ(form.FindWindow(wxID_OK)->GetLabel(), "Modify");
                  EXPECT_EQ(form.GetSystem()->GetValue(), "P");
                  EXPECT_EQ(form.GetVariable()->GetValue(), "n");
                  EXPECT_EQ(form.GetType()->GetStringSelection(), "int");
                  EXPECT_EQ(form.GetValue()->GetValue(), "3");
                  EXPECT_TRUE(form.GetHistory()->GetValue());
                  EXPECT_EQ(form.GetDescription()->GetValue(), "count");
                  EXPECT_EQ(form.GetTagId()->GetValue(), "@P.n");
                  // Not a clean int on purpose: the form only checks that the value isn't empty,
                  // and the stored value below is the leading number, "12". A successful modify
                  // ends the form without a message, so no message box is expected.
                  form.GetValue()->SetValue("12abc");
                  form.OnOK();
                }));
  EXPECT_EQ(m_manager.FindTag(u"@P.n")->value, u"12");
  SelectRow(u"@P.st");
  wxTEST_DIALOG(
      m_table->OnModify(), DriveItemForm([](CDlgDBItemAdd &form) {
        // The box offers no struct type, so none is selected. The tag's value is empty too, but
        // the type check comes first and its message is the one shown.
        EXPECT_EQ(form.GetType()->GetSelection(), wxNOT_FOUND);
        form.OnOK();
      }),
      ExpectMessageBox("Variable type is not selected. Select the variable type.", wxID_OK));
}

} // namespace
