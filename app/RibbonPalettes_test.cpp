// The colour buttons' palettes and their named colours.
#include "app/RibbonTestFrame.h"

#include "app/RibbonCommandTable.h"
#include "app/RibbonPalettes.h"

#include <wx/colordlg.h>
#include <wx/sizer.h>

#include <set>

namespace {

// Checks the colour tables first, then the palette as a user meets it: opened from a ribbon
// button, clicked at a part's rectangle and judged by the commands recorded and the colour left in
// the button. The fixture's Open shows a palette and Click waits until it has been deleted, so a
// test must not use the palette pointer after Click. Tests that click several times clear
// m_commands before each round. This first test compares samples from each group with fixed
// values. The set of names drops duplicates, so its size of 70 proves that no name occurs twice.
TEST(RibbonColours, SeventyNamedColoursInThreeGroups) {
  ASSERT_EQ(ribbon::ThemeColours().size(), 10u);
  ASSERT_EQ(ribbon::AdditionalColours().size(), 50u);
  ASSERT_EQ(ribbon::StandardColours().size(), 10u);
  struct Case {
    int group, index;
    unsigned rgb;
    const char *name;
  };
  const Case cases[] = {
      {0, 0, 0xFFFFFF, "White, Background 1"},
      {0, 9, 0xF79646, "Orange, Accent 6"},
      {1, 0, 0xF2F2F2, "White, Background 1, Darker 5%"},
      {1, 1, 0x7F7F7F, "Black, Text 1, Lighter 50%"},
      {1, 2, 0xD6D4CA, "Tan, Background 2, Darker 10%"},
      {1, 3, 0xD2DAE5, "Dark Blue, Text 2, Lighter 80%"},
      {1, 11, 0x595959, "Black, Text 1, Lighter 35%"},
      {1, 33, 0x14395C, "Dark Blue, Text 2, Darker 25%"},
      {1, 47, 0x435351, "Purple, Accent 4, Darker 50%"},
      {1, 49, 0x7E4D2A, "Orange, Accent 6, Darker 50%"},
      {2, 0, 0xC80F12, "Dark Red"},
      {2, 8, 0x00245F, "Black"},
      {2, 9, 0x72329D, "Purple"},
  };
  for (const Case &c : cases) {
    const auto group = c.group == 0   ? ribbon::ThemeColours()
                       : c.group == 1 ? ribbon::AdditionalColours()
                                      : ribbon::StandardColours();
    EXPECT_EQ(group[c.index].rgb, c.rgb) << c.name;
    EXPECT_STREQ(group[c.index].name, c.name);
  }
  std::set<std::string> names;
  for (const auto group :
       {ribbon::ThemeColours(), ribbon::AdditionalColours(), ribbon::StandardColours()})
    for (const ribbon::NamedColour &colour : group)
      names.insert(colour.name);
  EXPECT_EQ(names.size(), 70u);
}

// Gives the tests a palette that is on the screen and a click that ends with its deletion.
class RibbonPaletteTest : public RibbonFrameTest {
protected:
  // Returns null, after a recorded failure, when the ribbon has no such button.
  CRibbonColourPalette *Open(int id) {
    CRibbonColourButton *button = m_ribbon->FindColourButton(id);
    EXPECT_NE(button, nullptr) << id;
    if (button == nullptr)
      return nullptr;
    // The cast holds because ShowPalette creates a CRibbonColourPalette and returns it as its base
    // class.
    auto *palette = static_cast<CRibbonColourPalette *>(
        button->ShowPalette(m_bar, m_bar->ClientToScreen(wxPoint(40, 40)), m_bar->GetEventHandler(),
                            [this](int list) { return m_ribbon->FindListButton(list); }));
    // Clicks are aimed at screen positions, so the palette has to be visible before it is handed
    // out.
    EXPECT_TRUE(qm::test::PumpUntil([&] { return palette->IsShownOnScreen(); }));
    return palette;
  }

  // Clicks the middle of a part and waits for the palette to go.
  void Click(CRibbonColourPalette *palette, const PaletteHit &part) {
    // The palette deletes itself through a posted call after the click; the weak reference turns
    // null at that moment and is the only way to see it without touching a dead pointer.
    wxWeakRef<wxWindow> alive = palette;
    const wxRect rect = palette->PartRect(part);
    // A part that does not exist has an empty rectangle, and clicking there would test something
    // else.
    ASSERT_FALSE(rect.IsEmpty());
    qm::test::ClickAt(palette, rect.GetPosition() + rect.GetSize() / 2);
    EXPECT_TRUE(qm::test::PumpUntil([&] { return !alive; }));
    qm::test::ParkPointer();
  }
};

TEST_F(RibbonPaletteTest, AutomaticGivesEachButtonItsOwnColour) {
  struct Case {
    int id;
    wxColour automatic, initial;
  };
  // A default constructed wxColour is invalid, which is how a button without a colour reports it.
  const wxColour grey(128, 128, 128), black(0, 0, 0), none;
  const Case cases[] = {
      {33000, black, wxColour(255, 0, 0)},
      {33007, grey, none},
      {33009, black, none},
      {33040, grey, none},
      {33042, black, black},
      {33177, grey, none},
      {33178, black, none},
      {33185, grey, none},
      {33186, black, none},
      {33098, grey, none},
      {33099, grey, none},
      {33100, grey, none},
  };
  for (const Case &c : cases) {
    CRibbonColourButton *button = m_ribbon->FindColourButton(c.id);
    ASSERT_NE(button, nullptr) << c.id;
    // Has to be checked before the click, which replaces the initial colour. Button 33042 starts
    // with its automatic colour, so for it only the recorded command shows that the click worked.
    EXPECT_EQ(button->GetColour(), c.initial) << c.id;
    m_commands.clear();
    Click(Open(c.id), {PaletteHit::Automatic});
    EXPECT_EQ(CommandIds(), std::vector<int>{c.id});
    EXPECT_EQ(button->GetColour(), c.automatic) << c.id;
  }
}

TEST_F(RibbonPaletteTest, AClickedBoxChoosesItsColour) {
  struct Case {
    int group, index;
    wxColour colour;
  };
  // Covers all three groups, with the first and last shade among them. The colours are the table
  // values in decimal: 0xF2F2F2 is 242, 242, 242.
  const Case cases[] = {{1, 0, wxColour(242, 242, 242)},
                        {0, 3, wxColour(31, 73, 125)},
                        {1, 49, wxColour(126, 77, 42)},
                        {2, 4, wxColour(138, 207, 87)}};
  for (const Case &c : cases) {
    m_commands.clear();
    CRibbonColourPalette *palette = Open(33007);
    // Goes from part to rectangle and back: a point 3 pixels inside the box must lead to the same
    // index.
    EXPECT_EQ(
        palette
            ->HitTest(palette->PartRect({PaletteHit::Colour, c.group, c.index}).GetPosition() +
                      wxPoint(3, 3))
            .index,
        c.index);
    // The click also closes this palette, which is why each case opens its own.
    Click(palette, {PaletteHit::Colour, c.group, c.index});
    // Comparing the whole vector also shows that one click sends the command only once.
    EXPECT_EQ(CommandIds(), std::vector<int>{33007});
    EXPECT_EQ(m_ribbon->FindColourButton(33007)->GetColour(), c.colour);
  }
}

TEST_F(RibbonPaletteTest, TheBoxesStandTenToARowAndTheShadesTouch) {
  CRibbonColourPalette *palette = Open(33009);
  const wxRect first = palette->PartRect({PaletteHit::Colour, 1, 0});
  EXPECT_EQ(first.GetSize(), wxSize(17, 17));
  EXPECT_EQ(palette->PartText({PaletteHit::Colour, 1, 0}), "White, Background 1, Darker 5%");
  // Ten boxes fill a row, so shade 10 is the first of the second row and lies straight below shade
  // 0.
  const wxRect below = palette->PartRect({PaletteHit::Colour, 1, 10});
  EXPECT_EQ(below.x, first.x);
  // GetBottom is the last line inside the box, so adding 1 gives the line right after it and
  // leaves no room for a gap.
  EXPECT_EQ(below.y, first.GetBottom() + 1) << "shades in contiguous columns";
  const wxRect tenth = palette->PartRect({PaletteHit::Colour, 0, 9});
  const wxRect theme = palette->PartRect({PaletteHit::Colour, 0, 0});
  EXPECT_EQ(tenth.y, theme.y);
  // Index 10 is one past the last theme colour and must give no rectangle instead of a box in a
  // second row.
  EXPECT_TRUE(palette->PartRect({PaletteHit::Colour, 0, 10}).IsEmpty());
  EXPECT_GT(first.y, theme.GetBottom()) << "the untitled group follows the theme colours";
  EXPECT_EQ(palette->PartText({PaletteHit::More}), "More Line Colors...");
  palette->Dismiss();
}

TEST_F(RibbonPaletteTest, ExtraItemsSendTheirOwnCommands) {
  struct Case {
    int button, extra, command;
  };
  // "No Fill" of Trend Fill runs the same command as that of Shape Fill.
  const Case cases[] = {
      {33007, 0, 33179}, {33177, 0, 33179}, {33009, 0, 33180}, {33178, 0, 33180},
      {33040, 0, 33041}, {33098, 0, 33008}, {33186, 0, 33188},
  };
  for (const Case &c : cases) {
    m_commands.clear();
    // Extras belong to no colour group, hence the -1; the index counts the button's own items.
    Click(Open(c.button), {PaletteHit::Extra, -1, c.extra});
    EXPECT_EQ(CommandIds(), std::vector<int>{c.command}) << c.button;
    // The buttons in this table start without a colour, so an invalid one afterwards means that
    // nothing was stored.
    EXPECT_FALSE(m_ribbon->FindColourButton(c.button)->GetColour().IsOk() && c.button != 33042)
        << "an item leaves the colour as it was";
  }
}

// Answers the colour dialog with OK or Cancel and notes the colour it was opened with (the
// dialog answers OK with the colour its chooser shows).
class ExpectColourDialog : public wxExpectModalBase<wxColourDialog, ExpectColourDialog> {
public:
  // The caller's variable behind the pointer must live until the dialog has been answered.
  ExpectColourDialog(int answer, wxColour *opened) : m_answer(answer), m_opened(opened) {}

protected:
  // Runs in place of showing the dialog, and its return value becomes the result of ShowModal. The
  // method is const, so the colour is handed out through a pointer.
  int OnInvoked(wxColourDialog *dialog) const override {
    *m_opened = dialog->GetColourData().GetColour();
    return m_answer;
  }

private:
  int m_answer;
  wxColour *m_opened;
};

TEST_F(RibbonPaletteTest, FurtherColoursComeFromTheColourDialog) {
  struct Case {
    int id, answer;
    wxColour opened;
    bool sent;
  };
  // A button without a colour opens the dialog at its automatic colour.
  const Case cases[] = {{33042, wxID_CANCEL, wxColour(0, 0, 0), false},
                        {33040, wxID_CANCEL, wxColour(128, 128, 128), false},
                        {33040, wxID_OK, wxColour(128, 128, 128), true},
                        {33000, wxID_OK, wxColour(255, 0, 0), true}};
  for (const Case &c : cases) {
    CRibbonColourButton *button = m_ribbon->FindColourButton(c.id);
    // Remembered so that the cancelled cases can show that the colour did not change.
    const wxColour before = button->GetColour();
    m_commands.clear();
    wxColour opened;
    // The expectation holds only while the click inside the macro runs, and the test fails if no
    // colour dialog appears in that time.
    wxTEST_DIALOG(Click(Open(c.id), {PaletteHit::More}), ExpectColourDialog(c.answer, &opened));
    EXPECT_EQ(opened, c.opened) << c.id;
    // Only OK sends the button's command; a cancelled dialog must leave the record empty.
    EXPECT_EQ(CommandIds(), c.sent ? std::vector<int>{c.id} : std::vector<int>{}) << c.id;
    // OK returns the colour the dialog was opened with, so button 33040 goes from no colour to its
    // automatic grey.
    EXPECT_EQ(button->GetColour(), c.sent ? c.opened : before) << c.id;
  }
}

TEST_F(RibbonPaletteTest, AListItemOfTheOutlineOpensItsLineList) {
  CRibbonColourPalette *palette = Open(33009);
  EXPECT_EQ(palette->PartText({PaletteHit::Extra, -1, 2}), "Line Weight");
  // Counted while the palette is still a child of the bar. The list takes the place of the deleted
  // palette, so the count must not drop.
  const size_t before = m_bar->GetChildren().size();
  Click(palette, {PaletteHit::Extra, -1, 2});
  wxPopupTransientWindow *list = nullptr;
  // The list is also a child of the bar and is found by its type. Click has already waited for the
  // palette's deletion, so a popup still visible is not the palette.
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    for (wxWindow *child : m_bar->GetChildren())
      if (auto *popup = wxDynamicCast(child, wxPopupTransientWindow))
        if (popup->IsShownOnScreen())
          list = popup;
    return list != nullptr;
  }));
  EXPECT_GE(m_bar->GetChildren().size(), before);
  // An item that opens a line list sends no command of its own; one would follow only from a pick
  // in the list.
  EXPECT_TRUE(m_commands.empty());
  list->Dismiss();
}

} // namespace
