// The chart setup window over a real trend window's chart: the series list, adding and
// removing, and the property grid whose edits reach the series at once.
#include "sdk/dialogs/DlgChartSetup.h"

#include "platform/Utf.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/dialogs/DlgDBTrend.h"
#include "sdk/dialogs/QmrColourProperty.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/testing.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using qm::test::PumpUntil;

// A trend window of three tags on the fixture project with a worker.
struct SetupFixture {
  // Members are initialised in the order written: the factory is installed before the project
  // exists, and the one it replaces is kept for the destructor.
  CDialogWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  qm::test::ProjectFixture fixture;
  std::unique_ptr<CQMRProject> project = std::make_unique<CQMRProject>(nullptr, true);
  CDlgDBTrend *window = nullptr;

  // A constructor cannot use the ASSERT macros, which return from the function. Failures are only
  // recorded here, so each test that uses the fixture first asserts that window is set.
  SetupFixture() {
    SetActiveProject(project.get());
    EXPECT_TRUE(project->LoadProject(CString(qm::Utf8ToUtf16(fixture.File().string()))));
    // Three variables in group P, which the trend below names as "@P.a", "@P.b" and "@P.c"; these
    // also become the ids of the series.
    for (const char16_t *name : {u"a", u"b", u"c"})
      EXPECT_EQ(
          project->GetDBManager().AddVariable(u"P", u"", u"int", name, u"1", u"", u"false", u""),
          DB_DONE);
    QmrWindow made = qmrCreatePopupTrend(0, u"@P.a @P.b @P.c", 20, 20, 800, 500);
    EXPECT_NE(made, nullptr);
    // The handle is read as the IDlgDBTrend interface first and only then as the concrete window
    // that holds the dialog.
    if (made != nullptr)
      window = static_cast<CDBTrendWindow *>(static_cast<IDlgDBTrend *>(made))->GetDialog();
  }
  ~SetupFixture() {
    // The project is closed and taken out of the active slot before it is destroyed, so nothing
    // finds a dead project there. Pending events are pumped while this fixture's factory is still
    // installed; the former one goes back last.
    project->CloseActiveProject();
    SetActiveProject(nullptr);
    project.reset();
    qm::test::PumpPending();
    SetViewWindowFactory(previous);
  }
  CSvgNodePgTrend *Trend() const { return window->GetTrend(); }
  // Runs read on the worker and brings its result back. The result type must be
  // default-constructible and assignable, because value exists before the worker fills it.
  template <typename F> auto Read(F read) {
    decltype(read()) value{};
    qmr::RunOnWorker(project.get(), [&] { value = read(); });
    return value;
  }
  // A colour the getter gives, read on the worker.
  template <typename Get> std::array<int, 3> Rgb(Get get) {
    // The bytes are copied before the worker moves on, and widened to int so that a failed
    // comparison prints numbers and not characters.
    return Read([&] {
      const unsigned char *c = get();
      return std::array<int, 3>{c[0], c[1], c[2]};
    });
  }
  // Reads the ids from the chart itself, in child order, so a test can compare them with the
  // list's rows.
  std::vector<std::string> SeriesIds() {
    return Read([&] {
      std::vector<std::string> ids;
      for (CSvgNodeBase *child = Trend()->GetFirstChild(); child; child = child->GetNextSibling())
        if (auto *series = NodeCast<CSvgNodePgTrendSeries>(child))
          ids.push_back(qm::ToUtf8(CString(series->Get_id())));
      return ids;
    });
  }
};

std::vector<std::string> Rows(wxListCtrl *list) {
  std::vector<std::string> rows;
  for (long i = 0; i < list->GetItemCount(); ++i)
    rows.push_back(list->GetItemText(i).utf8_string());
  return rows;
}

// Changing the state makes the list send its selection event, which runs OnSelect and BuildGrid.
// The tests rely on the grid being filled when this returns.
void Select(CDlgChartSetup &setup, long row) {
  setup.GetList()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

std::string Shown(CDlgChartSetup &setup, const char *name) {
  wxPGProperty *property = setup.GetGrid()->GetProperty(name);
  return property != nullptr ? property->GetValueAsString().utf8_string() : "<none>";
}

TEST(DlgChartSetupTest, ListsTheSeriesAndAddsSeries4) {
  SetupFixture f;
  ASSERT_NE(f.window, nullptr);
  CDlgChartSetup setup(f.project.get(), f.Trend());
  EXPECT_EQ(setup.GetTitle(), "Chart Setup");
  for (int id : {CDlgChartSetup::kIdAdd, CDlgChartSetup::kIdRemove})
    EXPECT_TRUE(static_cast<wxButton *>(setup.FindWindow(id))->GetBitmap().IsOk()) << id;
  EXPECT_EQ(Rows(setup.GetList()), (std::vector<std::string>{"@P.a", "@P.b", "@P.c"}));
  EXPECT_EQ(setup.GetGrid()->GetRoot()->GetChildCount(), 0u) << "empty until a series is chosen";
  // Three rows plus one give the name "Series4".
  setup.OnAdd();
  EXPECT_EQ(Rows(setup.GetList()), (std::vector<std::string>{"@P.a", "@P.b", "@P.c", "Series4"}));
  // Both the names and their order must agree between the chart and the list.
  EXPECT_EQ(f.SeriesIds(), Rows(setup.GetList()));
  // Remove without a selection does nothing.
  setup.OnRemove();
  EXPECT_EQ(f.SeriesIds().size(), 4u);
}

TEST(DlgChartSetupTest, TheGridShowsTheSelectedSeriesByItsType) {
  SetupFixture f;
  ASSERT_NE(f.window, nullptr);
  // Written straight to the series, because the grid's own type row offers only line and scatter.
  qmr::RunOnWorker(f.project.get(), [&] {
    for (CSvgNodeBase *child = f.Trend()->GetFirstChild(); child; child = child->GetNextSibling())
      if (auto *series = NodeCast<CSvgNodePgTrendSeries>(child);
          series && CString(series->Get_id()) == u"@P.b")
        series->SetAttribute(u"series-type", u"histogram");
  });
  CDlgChartSetup setup(f.project.get(), f.Trend());
  Select(setup, 0);
  ASSERT_NE(setup.GetSelected(), nullptr);
  EXPECT_EQ(Shown(setup, "id"), "@P.a");
  EXPECT_EQ(Shown(setup, "variable"), "@P.a");
  EXPECT_EQ(Shown(setup, "series-type"), "line");
  auto *type = setup.GetGrid()->GetProperty("series-type");
  ASSERT_NE(type, nullptr);
  // The two rows of kSeriesTypes.
  EXPECT_EQ(type->GetChoices().GetCount(), 2u);
  EXPECT_EQ(Shown(setup, "stroke-linecap"), "butt");
  // The upper limit set by SizeProperty.
  EXPECT_EQ(setup.GetGrid()->GetProperty("symbol-size-x")->GetAttribute(wxPG_ATTR_MAX).GetLong(),
            100);

  // A histogram has no type to choose.
  Select(setup, 1);
  EXPECT_EQ(Shown(setup, "id"), "@P.b");
  EXPECT_EQ(Shown(setup, "series-type"), "<none>");
  // Only the type row depends on the type; the colour rows stay for a histogram.
  EXPECT_NE(Shown(setup, "stroke"), "<none>");
}

TEST(DlgChartSetupTest, EditsReachTheSeriesAtOnce) {
  SetupFixture f;
  ASSERT_NE(f.window, nullptr);
  CDlgChartSetup setup(f.project.get(), f.Trend());
  Select(setup, 0);
  CSvgNodePgTrendSeries *series = setup.GetSelected();
  ASSERT_NE(series, nullptr);

  // Scatter: the grid is built again and shows it.
  setup.GetGrid()->ChangePropertyValue("series-type", 1);
  // The grid was given row number 1, "scatter"; the series must hold that row's code, 4.
  EXPECT_EQ(f.Read([&] { return series->Get_type(); }), 4);
  // OnChanged puts the rebuild off with CallAfter, so events have to be pumped before the new grid
  // can be relied on.
  ASSERT_TRUE(PumpUntil([&] { return Shown(setup, "series-type") == "scatter"; }));

  // WXVARIANT wraps the colour, since wxVariant does not take a wxColour directly.
  setup.GetGrid()->ChangePropertyValue("stroke", WXVARIANT(wxColour(255, 0, 0)));
  EXPECT_EQ(f.Rgb([&] { return series->Get_stroke(); }), (std::array<int, 3>{255, 0, 0}));

  // "none" is kept and shown again when the series is chosen anew.
  ASSERT_NE(Shown(setup, "symbol-type"), "none");
  // Row 0 is "none". Going to the second series and back rebuilds the grid from the stored value,
  // so the last check does not just see the text left by the edit.
  setup.GetGrid()->ChangePropertyValue("symbol-type", 0);
  Select(setup, 1);
  Select(setup, 0);
  EXPECT_EQ(Shown(setup, "symbol-type"), "none");

  // A new id shows in the list at once, and Remove takes the series of that id.
  setup.GetGrid()->ChangePropertyValue("id", wxString("renamed"));
  EXPECT_EQ(Rows(setup.GetList()), (std::vector<std::string>{"renamed", "@P.b", "@P.c"}));
  // The refilled list has no highlighted row now. Removal still works because it goes by
  // m_szSelected, which followed the new id.
  setup.OnRemove();
  EXPECT_EQ(f.SeriesIds(), (std::vector<std::string>{"@P.b", "@P.c"}));
  EXPECT_EQ(Rows(setup.GetList()), (std::vector<std::string>{"@P.b", "@P.c"}));
  // The pointer, the id text and the grid are emptied together after a removal.
  EXPECT_EQ(setup.GetSelected(), nullptr);
  EXPECT_EQ(setup.GetGrid()->GetRoot()->GetChildCount(), 0u);
}

// The property is used alone here, without a grid or a window.
TEST(QmrColourProperty, ItsTextIsAlwaysSixDigitsTheAutomaticEntryIncluded) {
  QmrColourProperty row("fill", "fill", wxColour(255, 0, 0));
  EXPECT_EQ(row.GetText(), "ff0000");
  EXPECT_EQ(row.GetChoices().GetLabel(0), wxString::FromUTF8("기본값"));
  EXPECT_EQ(row.GetChoices().GetLabel(1), wxString::FromUTF8("기타..."));
  row.SetAutomatic();
  // Compared with the digits of the current automatic colour and not with fixed ones, because a
  // system colour depends on the desktop's theme.
  EXPECT_EQ(row.GetText(), ColourDigits(QmrColourProperty::AutomaticColour()));
}

TEST(DlgChartSetupTest, ColourRowsOfferTheAutomaticColourAndTheColourDialog) {
  SetupFixture f;
  ASSERT_NE(f.window, nullptr);
  CDlgChartSetup setup(f.project.get(), f.Trend());
  Select(setup, 0);
  CSvgNodePgTrendSeries *series = setup.GetSelected();
  ASSERT_NE(series, nullptr);
  // Reads the series afresh at each call, so it shows what was really written and not what the row
  // displays.
  const auto stroke = [&] { return f.Rgb([&] { return series->Get_stroke(); }); };
  for (const char *name : {"stroke", "symbol-fill", "symbol-stroke"}) {
    // The cast proves that the row is the special colour property, which OnChanged needs to
    // recognise in order to add the "#".
    auto *row = dynamic_cast<QmrColourProperty *>(setup.GetGrid()->GetProperty(name));
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->GetChoices().GetLabel(0), wxString::FromUTF8("기본값"));
    EXPECT_EQ(row->GetChoices().GetLabel(row->GetCustomColourIndex()),
              wxString::FromUTF8("기타..."));
  }

  // "기본값": the button-face colour is written.
  wxVariant automatic;
  // A wxColourPropertyValue carries a colour type beside the colour; the system colour type is
  // what tells the automatic entry from a custom colour of equal value.
  automatic << wxColourPropertyValue(wxSYS_COLOUR_BTNFACE, QmrColourProperty::AutomaticColour());
  setup.GetGrid()->ChangePropertyValue("stroke", automatic);
  const wxColour face = QmrColourProperty::AutomaticColour();
  EXPECT_EQ(stroke(), (std::array<int, 3>{face.Red(), face.Green(), face.Blue()}));

  // "기타..." chosen in the row's list opens the colour dialog at the row's colour; cancelled,
  // it changes nothing; a colour picked there with OK reaches the row and the series.
  ASSERT_TRUE(setup.GetGrid()->SelectProperty("stroke", true));
  // The editor control exists only while its row is selected, hence the selection just before.
  auto *list = dynamic_cast<wxOwnerDrawnComboBox *>(setup.GetGrid()->GetEditorControl());
  ASSERT_NE(list, nullptr);
  auto *row = static_cast<QmrColourProperty *>(setup.GetGrid()->GetProperty("stroke"));
  // Setting the selection from code sends no event, so the event a user's choice would cause is
  // built and sent by hand.
  const auto chooseOther = [&] {
    list->SetSelection(row->GetCustomColourIndex());
    wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
    chosen.SetEventObject(list);
    chosen.SetInt(row->GetCustomColourIndex());
    list->ProcessWindowEvent(chosen);
  };
  // wxTEST_DIALOG answers the modal dialog opened by chooseOther. With only the expected starting
  // colour given, the dialog is cancelled.
  wxTEST_DIALOG(chooseOther(), qm::test::ExpectColourChoice(face));
  EXPECT_EQ(stroke(), (std::array<int, 3>{face.Red(), face.Green(), face.Blue()}));

  // The dialog must open at the same colour again, which shows that the cancelled run left the row
  // alone.
  wxTEST_DIALOG(chooseOther(), qm::test::ExpectColourChoice(face, wxColour(10, 200, 30)));
  // In hexadecimal 10 is 0a, 200 is c8 and 30 is 1e.
  EXPECT_EQ(Shown(setup, "stroke"), "0ac81e");
  EXPECT_EQ(stroke(), (std::array<int, 3>{10, 200, 30}));

  // Any other colour is written as its six digits.
  setup.GetGrid()->ChangePropertyValue("symbol-fill", WXVARIANT(wxColour(1, 2, 3)));
  // Each part keeps its leading zero, so 1, 2, 3 gives six digits and not three.
  EXPECT_EQ(Shown(setup, "symbol-fill"), "010203");
  EXPECT_EQ(f.Rgb([&] { return series->Get_symbol_fill(); }), (std::array<int, 3>{1, 2, 3}));
}

// A colour typed into the row's text: six digits, with or without "#", set it; other text
// leaves the colour as it was.
TEST(DlgChartSetupTest, ColourRowsTakeATypedColour) {
  SetupFixture f;
  ASSERT_NE(f.window, nullptr);
  CDlgChartSetup setup(f.project.get(), f.Trend());
  Select(setup, 0);
  CSvgNodePgTrendSeries *series = setup.GetSelected();
  ASSERT_NE(series, nullptr);
  const auto stroke = [&] { return f.Rgb([&] { return series->Get_stroke(); }); };
  struct Typed {
    const char *text;
    std::array<int, 3> rgb;
  };
  // The cases build on one another, so their order counts. The second is accepted despite its
  // spaces, "#" and capitals, and 80 in hexadecimal is 128. "12345" has five digits and "zz0000"
  // is not hexadecimal, so both expect the colour of the second case again.
  const Typed cases[] = {{"ff0000", {255, 0, 0}},
                         {" #00FF80 ", {0, 255, 128}},
                         {"12345", {0, 255, 128}},
                         {"zz0000", {0, 255, 128}},
                         {"0a0b0c", {10, 11, 12}}};
  for (const Typed &typed : cases) {
    SCOPED_TRACE(typed.text);
    ASSERT_TRUE(setup.GetGrid()->SelectProperty("stroke", true));
    auto *text = dynamic_cast<wxOwnerDrawnComboBox *>(setup.GetGrid()->GetEditorControl());
    ASSERT_NE(text, nullptr);
    // A read-only combo box would allow only choices from the list and no typed colour.
    EXPECT_FALSE(text->HasFlag(wxCB_READONLY));
    text->SetValue(typed.text);
    // Setting the text alone changes only the editor; the commit passes it to the property and so
    // on to the series.
    setup.GetGrid()->CommitChangesFromEditor();
    EXPECT_EQ(stroke(), typed.rgb);
  }
}

// The modal setup window as the user finds it: its rows, then OK.
class ExpectSetup : public wxExpectModalBase<CDlgChartSetup, ExpectSetup> {
public:
  // Called in place of showing the dialog to a user; the value returned becomes the result of the
  // modal run.
  int OnInvoked(CDlgChartSetup *setup) const {
    EXPECT_EQ(Rows(setup->GetList()), (std::vector<std::string>{"@P.a", "@P.b", "@P.c"}));
    return wxID_OK;
  }
};

TEST(DlgChartSetupTest, TheTrendsSetupButtonRunsItModally) {
  SetupFixture f;
  ASSERT_NE(f.window, nullptr);
  // The click is sent from inside the macro because the setup button's handler does not return
  // until the modal run has ended, and ExpectSetup has to be in place by then. The test fails if
  // no such dialog opens.
  wxTEST_DIALOG(
      {
        wxCommandEvent click(wxEVT_BUTTON, CDlgDBTrend::kIdSetup);
        f.window->FindWindow(CDlgDBTrend::kIdSetup)->ProcessWindowEvent(click);
      },
      ExpectSetup());
}

} // namespace
