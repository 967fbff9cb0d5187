// The frame's find dialog over an open page of the started program: a "Current Picture"
// search following Match case, and a picture hit selecting its object in the editor view.
#include "app/ExplorerFixture.h"

#include "app/DlgFind.h"
#include "app/QuillmarView.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>

namespace qm::test {
namespace {

class FrameFind : public ExplorerFixture {};

TEST_F(FrameFind, TheCurrentPictureIsSearchedAsMatchCaseSaysAndAHitIsSelected) {
  ASSERT_TRUE(Frame().OpenPageFile(u"picture\\Main.svg"));
  ASSERT_TRUE(PumpUntil([&] {
    CQuillmarView *view = Frame().GetActiveEditorView();
    return view != nullptr && view->GetSdkView() != nullptr &&
           view->GetPagePath() == u"picture\\Main.svg";
  }));
  CQMRView *view = Frame().GetActiveEditorView()->GetSdkView();
  CDlgFind &find = *Frame().GetFindDialog();
  find.FillScopeList(true);
  ASSERT_EQ(find.GetScopeList()->GetStringSelection(), "Current Picture");
  const struct Case {
    bool matchCase;
    const char *text;
    bool found;
  } cases[] = {{true, "LAMP", false}, {false, "LAMP", true}, {true, "lamp", true}};
  for (const Case &c : cases) {
    find.GetMatchCase()->SetValue(c.matchCase);
    find.GetSearchBox()->SetValue(c.text);
    find.OnSearch();
    EXPECT_EQ(find.GetResultList()->GetItemCount() > 0, c.found) << c.text << c.matchCase;
  }
  qmrSelectObjectListClear(view);
  ASSERT_FALSE(qmrIsSelectObject(view));
  long lamp = -1;
  for (long row = 0; row < find.GetResultList()->GetItemCount(); ++row)
    if (find.GetResultList()->GetItemText(row, CDlgFind::kColName) == "lamp")
      lamp = row;
  ASSERT_GE(lamp, 0);
  find.OpenRow(lamp);
  EXPECT_TRUE(PumpUntil([&] { return qmrIsSelectObject(view); }));
}

} // namespace
} // namespace qm::test
