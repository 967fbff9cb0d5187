// The line lists: their measure, item sizes, drawing and drop-down.
#include "app/RibbonTestFrame.h"

#include <wx/dcmemory.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>

namespace {

// Checks the line lists on three levels: the size arithmetic, the pixels of one item drawn into a
// bitmap, and a real drop-down driven by the pointer. Labels supplies seven items, either "1 pt"
// to "7 pt" or single spaces. The fixture opens a list on the ribbon's bar and computes the client
// point of a row from the list's own item size. Commands and highlights are then read from the
// records m_commands and m_highlights, and the tests pump events until the expected entry appears
// because popups open, report and vanish through the event loop.
wxArrayString Labels(bool weights) {
  wxArrayString labels;
  for (int i = 1; i <= 7; ++i)
    labels.Add(weights ? wxString::Format("%d pt", i) : wxString(" "));
  return labels;
}

class RibbonListButtonTest : public RibbonFrameTest {
protected:
  // Opens the list's drop-down below the bar's top-left corner, shown once this returns.
  wxPopupTransientWindow *Open(CRibbonListButton &list) {
    wxPopupTransientWindow *popup =
        list.ShowDropDown(m_bar, m_bar->ClientToScreen(wxPoint(40, 40)), m_bar->GetEventHandler());
    // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(qm::test::PumpUntil([&] { return popup->IsShownOnScreen(); }));
    return popup;
  }

  // Call it after the list is measured, since the width includes the labels. Row 7 works for the
  // first sub-item too: with 7 items of 13 pixels it gives y = 97, 6 pixels into the row that
  // starts at 91.
  wxPoint RowCentre(const CRibbonListButton &list, int row) const {
    const wxSize item = list.GetItemSize();
    return wxPoint(item.x / 2, row * item.y + item.y / 2);
  }
};

TEST_F(RibbonListButtonTest, DashItemsAreNarrowerThanWeightItems) {
  struct Case {
    int weight, dash;
  };
  for (const Case &c :
       {Case{33011, 33013}, Case{33044, 33046}, Case{33181, 33183}, Case{33189, 33191}}) {
    CRibbonListButton *weight = m_ribbon->FindListButton(c.weight);
    CRibbonListButton *dash = m_ribbon->FindListButton(c.dash);
    ASSERT_NE(weight, nullptr);
    ASSERT_NE(dash, nullptr);
    // Measuring happens on demand, so a list that has not been opened still reports 0 by 0.
    EXPECT_EQ(weight->GetLargestLabel(), wxSize(0, 0)) << "measured before the drop-down";
    weight->MeasureLabels(m_bar);
    dash->MeasureLabels(m_bar);
    EXPECT_GT(weight->GetLargestLabel().x, dash->GetLargestLabel().x);
    EXPECT_LT(dash->GetItemSize().x, weight->GetItemSize().x) << c.dash;
    // With the text beside, the height comes from the picture and the margins, so differing labels
    // do not change it.
    EXPECT_EQ(dash->GetItemSize().y, weight->GetItemSize().y);
    EXPECT_EQ(weight->GetCount(), 7u);
    EXPECT_EQ(dash->GetCount(), 7u);
  }
}

TEST_F(RibbonListButtonTest, ItemSizesFollowTheLabelPlacement) {
  CRibbonListButton list(33011, "Line Weight\nsw", 20, -1, 333, 0, Labels(true));
  list.MeasureLabels(m_bar);
  const wxSize label = list.GetLargestLabel();
  // A label size of zero would make several of the expected sums below meaningless.
  ASSERT_GT(label.x, 0);
  ASSERT_GT(label.y, 0);
  EXPECT_EQ(list.GetImageSize(), wxSize(96, 13));
  struct Case {
    bool beside;
    wxSize base, expected;
  };
  // The expected sizes are written as sums of the margins (2), the gap (11) and the allowance
  // without a picture (26), so a change to one of these constants shows up here.
  const Case cases[] = {
      {true, wxSize(96, 13), wxSize(96 + label.x + 2 * 2 + 11, 13 + 2 * 2 - 4)},
      {true, wxSize(0, 0), wxSize(label.x + 2 * 2 + 26, label.y + 2 * 2)},
      {false, wxSize(96, 13), wxSize(96, 13 + label.y + 2)},
  };
  for (const Case &c : cases) {
    list.SetTextBeside(c.beside);
    EXPECT_EQ(list.GetItemSize(c.base), c.expected) << c.beside << " " << c.base.x;
  }
}

TEST_F(RibbonListButtonTest, RemovingAllItemsMeasuresTheLabelsAnew) {
  CRibbonListButton list(33011, "Line Weight\nsw", 20, -1, 333, 0, Labels(true));
  list.MeasureLabels(m_bar);
  const wxSize measured = list.GetLargestLabel();
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetLargestLabel(), wxSize(0, 0));
  const CRibbonListButton fresh(33011, "Line Weight\nsw", 20, -1, 333, 0, Labels(true));
  // The source has never been measured, so the copy brings back the labels but leaves the size at
  // 0 by 0, and opening the list has to measure again.
  list.CopyFrom(fresh);
  EXPECT_EQ(list.GetCount(), 7u);
  EXPECT_EQ(list.GetLargestLabel(), wxSize(0, 0));
  wxPopupTransientWindow *popup = Open(list);
  EXPECT_EQ(list.GetLargestLabel(), measured);
  popup->Dismiss();
}

// The item's picture stands in its cell left of the label, the label right of the cell.
TEST_F(RibbonListButtonTest, AnItemDrawsItsLineInTheCellAndItsLabelBeside) {
  CRibbonListButton list(33011, "Line Weight\nsw", 20, -1, 333, 0, Labels(true));
  list.MeasureLabels(m_bar);
  // The 8 extra rows leave 17 inside the insets, so the 13 pixel picture is centred at y = 4.
  // Without them the inner height would be 9, less than the picture.
  const wxSize size = list.GetItemSize(wxSize(96, 13)) + wxSize(0, 8);
  wxBitmap bitmap(size.x, size.y, 24);
  {
    // The DC has its own block because the bitmap must be released from it before being converted
    // to an image.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(m_bar->GetFont());
    list.DrawItem(dc, wxRect(size), 6, false, *wxBLACK);
  }
  const wxImage image = bitmap.ConvertToImage();
  // Counts pixels in columns x0 up to but not including x1, over the full height; the drawing is
  // black on white, so the red channel is enough.
  auto dark = [&](int x0, int x1) {
    int count = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < size.y; ++y)
        count += image.GetRed(x, y) < 128 ? 1 : 0;
    return count;
  };
  // The inset of 2, the picture's 96 and a margin of 2 on each side make 102, the first column
  // after the cell.
  const int cellRight = 2 + 96 + 2 * 2;
  // Index 6 is the seventh line. 80 columns with more than 5 dark rows on average allow for some
  // lighter edge pixels.
  EXPECT_GT(dark(10, 90), 80 * 5) << "the 7 pt line across the cell";
  EXPECT_EQ(dark(0, 2), 0) << "the left margin";
  EXPECT_GT(dark(cellRight + 11, size.x), 0) << "the label";
  EXPECT_EQ(dark(cellRight, cellRight + 11), 0) << "the gap before the label";
}

TEST_F(RibbonListButtonTest, PickingARowSendsTheCommandWithTheItemIndex) {
  CRibbonListButton *weights = m_ribbon->FindListButton(33011);
  struct Case {
    int row, command, index;
  };
  // Rows 2 and 6 are items and send the list's id with their index; row 7 is the first sub-item
  // and sends its own id with -1.
  for (const Case &c : {Case{2, 33011, 2}, Case{6, 33011, 6}, Case{7, 33012, -1}}) {
    m_commands.clear();
    // The weak reference turns null when the popup is deleted, which happens some time after the
    // click and so has to be waited for.
    wxWeakRef<wxPopupTransientWindow> popup = Open(*weights);
    qm::test::ClickAt(popup, RowCentre(*weights, c.row));
    ASSERT_TRUE(qm::test::PumpUntil([&] { return !m_commands.empty(); })) << c.row;
    EXPECT_EQ(m_commands, (std::vector<std::pair<int, int>>{{c.command, c.index}}));
    EXPECT_TRUE(qm::test::PumpUntil([&] { return !popup; })) << "the popup goes when picked";
    qm::test::ParkPointer();
  }
}

TEST_F(RibbonListButtonTest, AHighlightIsKeptOnlyWhileAnEditorViewIsActive) {
  CRibbonListButton *dashes = m_ribbon->FindListButton(33013);
  bool editorView = false;
  // The callback captures the flag by reference, so changing the variable later switches the state
  // without setting a new callback.
  m_ribbon->SetEditorViewActive([&] { return editorView; });
  wxPopupTransientWindow *popup = Open(*dashes);
  qm::test::MoveMouseTo(popup, RowCentre(*dashes, 3));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return !m_highlights.empty(); }));
  EXPECT_EQ(m_highlights.back(), 3);
  // The target still received the highlight, but the ribbon did not keep it without an active
  // editor view.
  EXPECT_EQ(m_ribbon->GetHighlightedItem(), -1);

  editorView = true;
  // The pointer has to reach a different item, because the popup sends nothing while it stays on
  // the same one.
  qm::test::MoveMouseTo(popup, RowCentre(*dashes, 5));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return m_highlights.back() == 5; }));
  EXPECT_EQ(m_ribbon->GetHighlightedItem(), 5);
  // The "More Lines..." row ends the highlight, which keeps the last item.
  qm::test::MoveMouseTo(popup, RowCentre(*dashes, 7));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return m_highlights.back() == -1; }));
  EXPECT_EQ(m_ribbon->GetHighlightedItem(), 5);
  popup->Dismiss();
  qm::test::ParkPointer();
}

} // namespace
