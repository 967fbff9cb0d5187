// The pane's style class mode as the frame opens it for the explorer and the find dialog: the
// class's items as rows, items added and deleted through the two lists, an edited row written
// into the class, and the style file saved with it.
#include "app/ExplorerFixture.h"

#include "app/PaneTestSupport.h"
#include "app/PropertiesWnd.h"

#include "platform/Ui.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeResource.h"

namespace qm::test {
namespace {

// The tests and the pane look the file up by this same relative path, so a change made through one
// can be checked through the other.
constexpr const char16_t *kStyleFile = u"style\\Style.qmrr";

// Opens the pane through the frame and works on its real grid. Rows are fetched by group and name
// for each use, because adding or deleting an item rebuilds the grid and leaves older row pointers
// dangling.
class StyleClassMode : public ExplorerFixture {
protected:
  CPropertiesWnd &Pane() { return *Frame().GetPropertiesWnd(); }
  wxPropertyGrid &Grid() { return *Pane().GetGrid(); }
  std::string Dump() { return DumpGrid(Grid()); }
  // Fills name and level1 with the same label, as fits a row directly under its group. A null
  // result means the row is absent, which the tests use as the condition to wait for.
  wxPGProperty *Row(const char16_t *group, const char16_t *name) {
    EditedRow row;
    row.group = group;
    row.name = name;
    row.level1 = name;
    return Pane().FindRow(row);
  }
  // Chooses or types the value in the row as the user does and waits for the rebuild or write.
  void Edit(wxPGProperty *row, const wxVariant &value, const std::function<bool()> &done) {
    // A failed ASSERT leaves just this helper; the calling test goes on. The grid's dump is added
    // to the message to show what was there instead.
    ASSERT_NE(row, nullptr) << Dump();
    Grid().ChangePropertyValue(row, value);
    ASSERT_TRUE(PumpUntil(done)) << Dump();
  }
  std::string Saved() {
    // Saves over the project's own file, then reads it back. EXPECT rather than ASSERT is needed
    // because the function returns a value.
    EXPECT_TRUE(qmrSaveSvgFile(qmrGetResourceClass(kStyleFile),
                               FromUtf8((m_project / "style" / "Style.qmrr").string())));
    return FileText(m_project / "style" / "Style.qmrr");
  }
};

// The class starts with fill alone, so fill is its one row and the one name in the delete list,
// while the other 14 names stand in the add list in table order.
TEST_F(StyleClassMode, TheClassShowsItsItemsAndTheListsOfTheOthers) {
  Frame().ShowResourceClassProperties(kStyleFile, u"button.red");
  EXPECT_EQ(Pane().GetMode(), CPropertiesWnd::kModeResource);
  EXPECT_EQ(Dump(),
            "0|button.red||||\n"
            "1|fill|ff0000|기본값,기타...||채우기 색상을 지정합니다.\n"
            "0|Add style item||||\n"
            "1|Add item|<Add>|color,fill-opacity,stroke,stroke-opacity,stroke-width,"
            "stroke-linecap,stroke-linejoin,stroke-dasharray,font-family,font-size,text-anchor,"
            "baseline-shift,font-style,font-weight|e|아이템을 선택 합니다.\n"
            "0|Delete style item||||\n"
            "1|Delete item|<Delete>|fill|e|아이템을 선택 합니다.\n");
}

TEST_F(StyleClassMode, ItemsComeAndGoThroughTheListsAndEditsReachTheSavedFile) {
  Frame().ShowResourceClassProperties(kStyleFile, u"button.red");
  Edit(Row(u"Add style item", u"Add item"), wxVariant("stroke-linecap"),
       [&] { return Row(u"button.red", u"stroke-linecap") != nullptr; });
  // Adding the item must also give it its default, so the new row reads "butt" before anything is
  // chosen in it.
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row(u"button.red", u"stroke-linecap")).value), "butt");
  Edit(Row(u"Delete style item", u"Delete item"), wxVariant("fill"),
       [&] { return Row(u"button.red", u"fill") == nullptr; });
  // Waits for the class rather than the row, since the row shows the chosen text as soon as it is
  // changed. 256 is the number for square; -1 stands for a class that was not found.
  Edit(Row(u"button.red", u"stroke-linecap"), wxVariant("square"), [&] {
    CSvgNodeResource *style = nullptr;
    int cap = -1;
    CSvgHandler *file = qmrGetResourceClass(kStyleFile);
    RunWhileWorkerParked([&] {
      style = file->GetExternalClass(u"button.red");
      cap = style != nullptr ? style->Get_stroke_linecap() : -1;
    });
    return cap == 256;
  });
  // The added item must be written with its edited value and the deleted one must be gone. The
  // colon in "fill:" keeps a name such as fill-opacity from matching.
  const std::string saved = Saved();
  EXPECT_NE(saved.find("stroke-linecap:square"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("fill:"), std::string::npos) << saved;
}

TEST_F(StyleClassMode, AnUnknownClassOrFileLeavesTheGridEmptyWithoutAMessage) {
  // Covers both early returns of ShowResourceClass: a known file without the class, then a file
  // that cannot be found. Each round has its own answerer, so messages are counted separately.
  for (const char16_t *file : {kStyleFile, u"style\\None.qmrr"}) {
    ScriptedAnswerer answers;
    Frame().ShowResourceClassProperties(file, u"button.blue");
    EXPECT_EQ(Dump(), "");
    EXPECT_TRUE(answers.Messages().empty());
  }
}

// Each item added to a class without items shows its default and leaves the add list for the
// delete list; deleted, it goes back and keeps the default.
TEST_F(StyleClassMode, EveryItemIsAddedAndDeletedWithItsDefault) {
  Frame().ShowResourceClassProperties(kStyleFile, u"button.red");
  // Deleting the one item the class has gives an empty start: 15 names to add and none to delete.
  Edit(Row(u"Delete style item", u"Delete item"), wxVariant("fill"),
       [&] { return Row(u"button.red", u"fill") == nullptr; });
  wxPGProperty *add = Row(u"Add style item", u"Add item");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->GetChoices().GetCount(), 15u);
  EXPECT_EQ(Row(u"Delete style item", u"Delete item")->GetChoices().GetCount(), 0u);
  // The text each row must show right after its item is added. An empty text is a real
  // expectation: the row has to exist and hold nothing.
  const struct {
    const char *item, *shown;
  } cases[] = {
      {"color", "000000"},
      {"fill", "000000"},
      {"fill-opacity", "1.000000"},
      {"stroke", "000000"},
      {"stroke-opacity", "1.000000"},
      {"stroke-width", "2"},
      {"stroke-linecap", "butt"},
      {"stroke-linejoin", "miter"},
      {"stroke-dasharray", ""},
      {"font-family", "Arial"},
      {"font-size", "20.000000"},
      {"text-anchor", "start"},
      {"baseline-shift", "0"},
      {"font-style", "normal"},
      {"font-weight", ""},
  };
  // Each item is deleted before the next is added, so the class carries one item at most and the
  // value read belongs to the item under test.
  for (const auto &c : cases) {
    const CString item = FromUtf8(c.item);
    Edit(Row(u"Add style item", u"Add item"), wxVariant(c.item),
         [&] { return Row(u"button.red", item.GetString()) != nullptr; });
    EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row(u"button.red", item.GetString())).value), c.shown)
        << c.item;
    Edit(Row(u"Delete style item", u"Delete item"), wxVariant(c.item),
         [&] { return Row(u"button.red", item.GetString()) == nullptr; });
    // Index gives wxNOT_FOUND, which is -1, for a name missing from the list.
    EXPECT_EQ(Row(u"Add style item", u"Add item")->GetChoices().Index(c.item) >= 0, true) << c.item;
  }
  // Typed names: one the table knows but no list offers, and one that is no item.
  CSvgHandler *file = qmrGetResourceClass(kStyleFile);
  ASSERT_NE(file, nullptr);
  // This item has no row in kClassRows, so the grid cannot show that it was added; its flag is
  // read from the class instead.
  Edit(Row(u"Add style item", u"Add item"), wxVariant("alignment-baseline"), [&] {
    bool present = false;
    RunWhileWorkerParked(
        [&] { present = file->GetExternalClass(u"button.red")->Get_b_alignment_baseline(); });
    return present;
  });
  const std::string before = Dump();
  // An unknown name must change nothing. The dump equals the earlier one once the rebuild has
  // replaced the typed text with "<Add>" again.
  Grid().ChangePropertyValue(Row(u"Add style item", u"Add item"), wxVariant("no-such-item"));
  ASSERT_TRUE(PumpUntil([&] { return Dump() == before; }));
}

TEST_F(StyleClassMode, AFontStyleAndADashArrayAreSetOnTheClassAndSaved) {
  CSvgHandler *file = qmrGetResourceClass(kStyleFile);
  // The items are set on the class before the pane opens, so their rows are there from the start.
  // The width of 2.7 checks that the row shows the whole part, 2.
  RunWhileWorkerParked([&] {
    CSvgNodeResource *style = file->GetExternalClass(u"button.red");
    style->Set_stroke_width(2.7f, true);
    style->Set_font_style(0, true);
    style->Set_stroke_dasharray(u"1", true);
  });
  Frame().ShowResourceClassProperties(kStyleFile, u"button.red");
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row(u"button.red", u"stroke-width")).value), "2");
  // Starts from -1, which matches none of the codes waited for below.
  const auto fontStyle = [&] {
    int code = -1;
    RunWhileWorkerParked([&] { code = file->GetExternalClass(u"button.red")->Get_font_style(); });
    return code;
  };
  Edit(Row(u"button.red", u"font-style"), wxVariant("italic"), [&] { return fontStyle() == 1; });
  Edit(Row(u"button.red", u"font-style"), wxVariant("oblique"), [&] { return fontStyle() == 2; });
  Edit(Row(u"button.red", u"stroke-dasharray"), wxVariant("4,2"), [&] {
    CString dashes;
    RunWhileWorkerParked(
        [&] { dashes = file->GetExternalClass(u"button.red")->Get_stroke_dasharray(); });
    return dashes == CString(u"4,2");
  });
  {
    // The answerer has to exist before the edit raises its message. The message is also what the
    // edit waits for, because a refused value changes nothing in the class.
    ScriptedAnswerer answers;
    Edit(Row(u"button.red", u"font-style"), wxVariant("slanted"),
         [&] { return !answers.Messages().empty(); });
    EXPECT_EQ(ToUtf8(answers.Messages()[0].text),
              "Could not update property value - font-style=slanted");
    // After the refusal the row must return to the style set before it, and the class must still
    // hold 2, the number for oblique.
    EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row(u"button.red", u"font-style")).value), "oblique");
    EXPECT_EQ(fontStyle(), 2);
  }
  // Asked before the save, to show that the edits themselves mark the style file as changed.
  EXPECT_TRUE(qmrGetModifyResource(kStyleFile));
  const std::string saved = Saved();
  EXPECT_NE(saved.find("font-style:oblique"), std::string::npos) << saved;
  EXPECT_NE(saved.find("stroke-dasharray:4,2"), std::string::npos) << saved;
}

} // namespace
} // namespace qm::test
