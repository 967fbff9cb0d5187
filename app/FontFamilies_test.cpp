// The font family list that the ribbon's font box and the properties pane share.
#include "app/FontFamilies.h"
#include "app/RibbonTestFrame.h"

#include <wx/combobox.h>
#include <wx/fontenum.h>

#include <gtest/gtest.h>

namespace {

TEST(FontFamilies, TheToolkitsFamiliesOnceEachByNameUncutWithArialWhenItIsDrawn) {
  const wxArrayString &names = FontFamilyNames();
  ASSERT_FALSE(names.empty());
  // Strictly less for each neighbouring pair proves the order and the absence of duplicates at
  // once, as two equal names would fail.
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_LT(names[i - 1], names[i]) << "sorted, each once";
  for (const wxString &face : wxFontEnumerator::GetFacenames())
    EXPECT_NE(names.Index(face), wxNOT_FOUND) << face << " listed whole";
  // fonts-liberation2 draws Arial with its metric-compatible Liberation Sans.
  ASSERT_TRUE(FontconfigResolvesFamily("Arial"));
  EXPECT_NE(names.Index("Arial"), wxNOT_FOUND);
  EXPECT_EQ(&FontFamilyNames(), &names) << "looked up once";
}

TEST(FontFamilies, FontconfigResolvesInstalledFamiliesAndTheirStandInsNotFallbacks) {
  const struct {
    const char *family;
    bool resolved;
  } cases[] = {{"Liberation Sans", true},
               {"DejaVu Sans", true},
               {"Arial", true},
               {"Times New Roman", true},
               {"No Such Quillmar Face", false},
               {"", false}};
  for (const auto &c : cases)
    EXPECT_EQ(FontconfigResolvesFamily(c.family), c.resolved) << c.family;
}

using RibbonFontBox = RibbonFrameTest;

// The comparison covers order as well as content, so the box must show the list unsorted by itself
// and with nothing added.
TEST_F(RibbonFontBox, ListsTheSharedFamilies) {
  wxComboBox *box = m_ribbon->GetFontCombo();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetStrings(), FontFamilyNames());
}

} // namespace
