/*
 * Checks the palette dialog from text to ends and back, then the markers, the two modes and real
 * mouse input on the field. The text cases use unshown dialogs and compare the parsed ends, their
 * RGB and the written result. The other tests open a visible dialog, because markers and mouse
 * positions depend on the field's actual size, and expected values are computed from that size.
 */
#include "app/DlgPalette.h"

#include "app/AppTestSupport.h"
#include "platform/WxText.h"

#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/windowptr.h>

namespace qm::test {
namespace {

class ColourPalette : public testing::Test {
protected:
  void SetUp() override { m_frame = NewTestFrame(wxSize(200, 100)); }
  // The text is parsed before showing, and the wait for the field to be on screen matters to the
  // tests that send mouse input. The returned pointer stays owned by m_dialog.
  DlgPalette *Open(const char16_t *text) {
    m_dialog = new DlgPalette(m_frame);
    m_dialog->ParsePaletteText(text);
    m_dialog->Show();
    EXPECT_TRUE(PumpUntil([&] { return m_dialog->GetField()->IsShownOnScreen(); }));
    return m_dialog.get();
  }
  // Hue, saturation, lightness and alpha of both ends, with fractions cut as BuildPaletteText
  // does.
  static std::string Ends(const DlgPalette &dialog) {
    std::string text;
    for (int e = 0; e < 2; ++e) {
      const DlgPalette::End &end = dialog.GetEnd(e);
      text += std::to_string(end.hue) + "," + std::to_string(static_cast<int>(end.saturation)) +
              "," + std::to_string(static_cast<int>(end.lightness)) + "," +
              std::to_string(end.alpha) + (e == 0 ? " " : "");
    }
    return text;
  }
  static std::string Rgb(const DlgPalette::End &end) {
    return std::to_string(end.red) + "," + std::to_string(end.green) + "," +
           std::to_string(end.blue);
  }

  wxFrame *m_frame = nullptr;
  // wxWindowPtr ends the dialog's life through Destroy, as a shown top-level window needs.
  wxWindowPtr<DlgPalette> m_dialog;
};

// For hue 120 with saturation and lightness 50, the RGB maximum is 0.75 of 255 and the minimum
// 0.25, cut to 191 and 63. The unknown word and the empty text leave a new dialog's defaults,
// alpha 255 included, unlike the text with too few arguments, which clears alpha too.
TEST_F(ColourPalette, ReadsEveryKindOfColourElevationText) {
  const struct {
    const char16_t *text;
    const char *ends;
    const char *rgb;
    const char *written;
  } cases[] = {
      {u"hsla_elevation_r(0:240,100:100,50:50,255:255)", "0,100,50,255 240,100,50,255",
       "255,0,0 0,0,255", "hsla_elevation_r(0:240,100:100,50:50,255:255)"},
      {u"HSL_Elevation_L(120,50,50)", "120,50,50,255 120,50,50,255", "63,191,63 63,191,63",
       "hsla_elevation_r(120:120,50:50,50:50,255:255)"},
      {u"rgb_elevation(255:0,0,0:255)", "0,100,50,255 240,100,50,255", "255,0,0 0,0,255",
       "hsla_elevation_r(0:240,100:100,50:50,255:255)"},
      // Red 300 counts as 44: lightness (44 / 255) / 2, 8 percent.
      {u"rgba_elevation(300,0,0,128)", "0,100,8,128 0,100,8,128", "300,0,0 300,0,0",
       "hsla_elevation_r(0:0,100:100,8:8,128:128)"},
      {u"rgb(255,0,0) rgb(0,0,255)", "0,100,50,255 0,100,50,255", "0,0,0 0,0,0",
       "hsla_elevation_r(0:0,100:100,50:50,255:255)"},
      {u"hsl_elevation_r(30,60)", "0,0,0,0 0,0,0,0", "0,0,0 0,0,0",
       "hsla_elevation_r(0:0,0:0,0:0,0:0)"},
      {u"spiral(1,2,3)", "0,0,0,255 0,0,0,255", "0,0,0 0,0,0",
       "hsla_elevation_r(0:0,0:0,0:0,255:255)"},
      {u"", "0,0,0,255 0,0,0,255", "0,0,0 0,0,0", "hsla_elevation_r(0:0,0:0,0:0,255:255)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    // A new dialog per case, so no end carries values over from the case before.
    DlgPalette dialog(m_frame);
    dialog.ParsePaletteText(c.text);
    EXPECT_EQ(Ends(dialog), c.ends);
    EXPECT_EQ(Rgb(dialog.GetEnd(0)) + " " + Rgb(dialog.GetEnd(1)), c.rgb);
    dialog.OnPaletteOk();
    EXPECT_EQ(ToUtf8(dialog.GetResultText()), c.written);
  }
}

TEST_F(ColourPalette, PlacesTheMarkersAndFollowsTheModes) {
  DlgPalette *dialog = Open(u"hsla_elevation_r(0:240,100:50,50:25,255:255)");
  const wxSize size = dialog->GetField()->GetClientSize();
  // Hue 0 is the left edge and full saturation the top.
  EXPECT_EQ(dialog->GetMarker(0), wxPoint(0, 0));
  EXPECT_EQ(dialog->GetMarker(1), wxPoint(static_cast<int>(240 * (size.x / 360.0)),
                                          static_cast<int>(50 * (size.y / 100.0))));
  EXPECT_EQ(dialog->GetEndBox(DlgPalette::ID_HUE)->GetValue(), "0");
  dialog->OnEndRadio(1);
  EXPECT_EQ(dialog->GetEndBox(DlgPalette::ID_HUE)->GetValue(), "240");
  EXPECT_EQ(dialog->GetEndBox(DlgPalette::ID_SATURATION)->GetValue(), "50");
  EXPECT_EQ(dialog->GetEndBox(DlgPalette::ID_LIGHTNESS)->GetValue(), "25");

  dialog->OnModeRadio(1);
  EXPECT_FLOAT_EQ(dialog->GetReference(), 100.0f);
  EXPECT_EQ(dialog->FindWindow(DlgPalette::ID_LIGHT_MODE)->GetLabel(), "on");
  EXPECT_EQ(dialog->FindWindow(DlgPalette::ID_SATURATION_MODE)->GetLabel(), "off");
  // In light mode the height follows lightness, so the first marker leaves the top edge for the
  // middle.
  EXPECT_EQ(dialog->GetMarker(0).y, static_cast<int>((size.y / 100.0) * 50));
  EXPECT_EQ(dialog->GetMarker(1).y, static_cast<int>((size.y / 100.0) * 25));
  dialog->OnModeRadio(0);
  EXPECT_FLOAT_EQ(dialog->GetReference(), 50.0f);
}

// A real drag of the second end past the field's corner keeps it on the field and in range.
TEST_F(ColourPalette, ADragPastTheEdgeIsClamped) {
  DlgPalette *dialog = Open(u"hsla_elevation_r(0:240,100:100,50:50,255:255)");
  // Mouse edits go to the selected end, which starts as the first.
  dialog->OnEndRadio(1);
  wxPanel *field = dialog->GetField();
  const wxSize size = field->GetClientSize();
  DragWith(field, wxPoint(size.x / 2, size.y / 2), wxPoint(size.x + 40, size.y + 40),
           wxMOUSE_BTN_LEFT, 6);
  // The mouse events arrive through the event loop, so the test pumps it until the marker reaches
  // the corner.
  ASSERT_TRUE(PumpUntil([&] { return dialog->GetMarker(1) == wxPoint(size.x, size.y); }));
  const DlgPalette::End &end = dialog->GetEnd(1);
  // Past the right edge the hue drops to 0 instead of stopping at 360; the bottom edge is
  // saturation 0.
  EXPECT_EQ(end.hue, 0);
  EXPECT_FLOAT_EQ(end.saturation, 0.0f);
  EXPECT_EQ(dialog->GetEnd(0).hue, 0) << "the first end is not edited";
  EXPECT_FLOAT_EQ(dialog->GetEnd(0).saturation, 100.0f);
  // A press inside takes the point as it is.
  ClickAt(field, wxPoint(size.x / 4, size.y / 4));
  ASSERT_TRUE(PumpUntil([&] { return dialog->GetMarker(1) == wxPoint(size.x / 4, size.y / 4); }));
  // Division comes first in size.x / 4, matching the whole-pixel position that was clicked.
  EXPECT_EQ(dialog->GetEnd(1).hue, size.x / 4 * 360 / size.x);
  EXPECT_FLOAT_EQ(dialog->GetEnd(1).saturation,
                  static_cast<float>((size.y - size.y / 4) * 100 / size.y));
  dialog->OnPaletteOk();
  // A starts-with check: the first end's hue is known, while the second depends on the field's
  // size.
  EXPECT_EQ(ToUtf8(dialog->GetResultText()).rfind("hsla_elevation_r(0:", 0), 0u);
}

} // namespace
} // namespace qm::test
