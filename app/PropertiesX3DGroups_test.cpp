/*
 * Runs the started program on a private copy of a scene file and drives the properties pane as a
 * user would: show a node, edit a row, pump events until the effect arrives. Row tests then save
 * the scene, load it again and check both the file text and the pane, while the display tests
 * compare grid dumps with golden files. Loading again replaces the page, so nodes are looked up
 * afresh by id and not kept across it. The later tests cover closed pages and the event tab with
 * its script editors.
 */
#include "app/AppTestSupport.h"
#include "app/DlgScriptEditor.h"
#include "app/PaneTestSupport.h"
#include "sdk/dialogs/QmrColourProperty.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3D_Appearance.h"
#include "sdk/x3d/X3D_Material.h"
#include "sdk/x3d/X3D_Shape.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

#include <filesystem>
#include <vector>

namespace qm::test {
namespace {

// The started program with a scene of one shape per geometry kind, each under its transform,
// a shape without transform, one without geometry and an inline.
class X3DGroups : public testing::Test {
protected:
  // The tests save over the scene, so each works on a copy in the program's folder and the
  // fixtures stay unchanged.
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_copy = m_program.Folder() / "scene.x3d";
    std::filesystem::copy_file(kPaneFixtures + "scene.x3d", m_copy);
    std::filesystem::copy_file(kPaneFixtures + "inline_part.x3d",
                               m_program.Folder() / "inline_part.x3d");
    Load();
  }
  void Load() {
    m_page = qmrLoadX3DPageFile(Text(m_copy.string()).c_str());
    ASSERT_NE(m_page, nullptr);
  }
  // Saves the scene, then loads it again from the file.
  void SaveAndReload() {
    // The pane is reset before the page is deleted, so that it no longer refers to nodes about to
    // go. Node pointers fetched before this call are invalid afterwards, as m_page is a new page.
    ASSERT_TRUE(qmrSaveX3DFile(m_page, Text(m_copy.string()).c_str()));
    Pane().Reset();
    qmrDeleteX3dPageFile(Text(m_copy.string()).c_str());
    Load();
  }

  CPropertiesWnd &Pane() { return *m_program.Frame().GetPropertiesWnd(); }
  wxPropertyGrid &Grid() { return *Pane().GetGrid(); }
  // An empty id stands for the scene root; an unknown id gives null, which the tests use to show
  // that a node was renamed or never existed.
  CX3DNodeBase *Node(const char *id) {
    if (*id == '\0')
      return m_page->GetRootObject();
    return m_page->GetObjectById(m_page->GetRootObject(), qm::FromUtf8(id), 0);
  }
  // Gives the first row with that label, whatever its group, or null; a label used in two groups
  // would reach only the upper one.
  wxPGProperty *Row(const char *name) {
    for (wxPropertyGridIterator it = Grid().GetIterator(); !it.AtEnd(); ++it)
      if ((*it)->GetLabel() == name)
        return *it;
    return nullptr;
  }
  std::string Value(const char *name) {
    wxPGProperty *row = Row(name);
    return row != nullptr ? ToUtf8(CPropertiesWnd::ReadRow(row).value) : "<none>";
  }
  // ChangePropertyValue acts as if the user had made the change, so the pane's own change handling
  // runs; setting the value directly would not start a write-back.
  void Edit(wxPGProperty *row, const wxVariant &value) {
    ASSERT_NE(row, nullptr);
    Grid().ChangePropertyValue(row, value);
  }

  StartedProgram m_program;
  std::filesystem::path m_copy;
  // Not owned by the fixture: the page is released by its file name through qmrDeleteX3dPageFile.
  CX3DHandler *m_page = nullptr;
};

TEST_F(X3DGroups, EachKindShowsItsGroupsAsReviewed) {
  // The empty id is the scene root, and "tbox" is a transform shown by itself, which has no groups
  // of its own in AddX3DNodeGroups.
  const struct {
    const char *id;
    const char *golden;
  } cases[] = {
      {"", "x3d_root.txt"},         {"box", "x3d_box.txt"},           {"cone", "x3d_cone.txt"},
      {"sphere", "x3d_sphere.txt"}, {"cylinder", "x3d_cylinder.txt"}, {"lines", "x3d_lineset.txt"},
      {"faces", "x3d_faceset.txt"}, {"label", "x3d_text.txt"},        {"part", "x3d_inline.txt"},
      {"loose", "x3d_loose.txt"},   {"bare", "x3d_bare.txt"},         {"tbox", "x3d_transform.txt"},
  };
  for (const auto &c : cases) {
    CX3DNodeBase *node = Node(c.id);
    ASSERT_NE(node, nullptr) << c.golden;
    Pane().ShowX3DNode(node);
    EXPECT_EQ(Pane().GetCurrentX3DNode(), node);
    const std::string dump = DumpGrid(Grid());
    // With the variable set, each dump is written as the new golden file first, so the comparison
    // below reads back what was just written; such a run records and does not test.
    if (std::getenv("QM_WRITE_GOLDENS") != nullptr)
      std::ofstream(kPaneFixtures + c.golden, std::ios::binary) << dump;
    EXPECT_EQ(dump, ReadFile(kPaneFixtures + c.golden)) << c.golden;
  }
}

// The saved scene with every run of white space as one blank.
std::string Collapsed(const std::filesystem::path &path) {
  // Blanks at the start are dropped and one at the end may stay: a line break, two blanks and
  // "<Box", then another break and "size" become "<Box size". The anchors and expected texts
  // therefore do not depend on how the file is laid out.
  std::string text;
  for (char c : ReadPage(path)) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!blank)
      text += c;
    else if (!text.empty() && text.back() != ' ')
      text += ' ';
  }
  return text;
}

// The opening tag found by the anchors in turn (each after the one before), up to its '>'.
std::string Element(const std::string &saved, std::initializer_list<const char *> anchors) {
  // Each search starts where the previous anchor was found, so "id=\"box\"" followed by "<Box"
  // gives the first box tag after that id. The result begins at the last anchor: with an id as the
  // only anchor, attributes written before it in the tag are not included.
  std::size_t at = 0;
  for (const char *anchor : anchors) {
    at = saved.find(anchor, at);
    // The text names the anchor that failed; it contains none of the expected attributes, so the
    // check fails with a readable message.
    if (at == std::string::npos)
      return "<missing " + std::string(anchor) + ">";
  }
  // Without a closing '>' the length becomes huge and substr returns the rest of the text.
  return saved.substr(at, saved.find('>', at) - at);
}

// One edit and the three places its effect is checked: the element that took it, the attribute
// text in the saved file, and the row after loading again.
struct RouteCase {
  const char *shown; // the node shown
  const char *row;
  wxVariant value;
  std::initializer_list<const char *> taker; // anchors of the saved element that took the row
  const char *inFile;                        // what that element then holds
  const char *after;                         // the row after a reload
};

TEST_F(X3DGroups, EachRowReachesTheNodeThatTakesItAndTheSavedFile) {
  // The cases share one file and build on each other, so a later one sees the edits before it. The
  // two id edits stand last, because afterwards the old ids find nothing. The colour shows the
  // round trip: 128 is saved as 128/255, or 0.501961, and times 255 that truncates to 128 again,
  // hence ff8000.
  const RouteCase cases[] = {
      {"box",
       "size_x",
       wxVariant(100.0),
       {"id=\"box\"", "<Box"},
       "size=\"100.000000,40.000000,20.000000\"",
       "100.000000"},
      {"box",
       "translation_y",
       wxVariant(7.0),
       {"id=\"tbox\""},
       "translation=\"1.000000,7.000000,3.000000\"",
       "7.000000"},
      {"box",
       "diffuseColor",
       ColourValueOf(wxColour(255, 128, 0)),
       {"id=\"box\"", "<Material"},
       "diffuseColor=\"1.000000,0.501961,0.000000\"",
       "ff8000"},
      {"box",
       "ambientIntensity",
       wxVariant(0.5),
       {"id=\"box\"", "<Material"},
       "ambientIntensity=\"0.500000\"",
       "0.500000"},
      {"box", "solid", wxVariant("false"), {"id=\"box\"", "<Box"}, "solid=\"false\"", "false"},
      {"cylinder",
       "side",
       wxVariant("false"),
       {"id=\"cylinder\"", "<Cylinder"},
       "side=\"false\"",
       "false"},
      {"sphere",
       "subdivision_h",
       wxVariant(30.0),
       {"id=\"sphere\"", "<Sphere"},
       "subdivision=\"24.000000,30.000000\"",
       "30.000000"},
      {"label",
       "string",
       wxVariant("world"),
       {"id=\"label\"", "<Text"},
       "string=\"world\"",
       "world"},
      {"lines",
       "point",
       wxVariant("0 0 0 1 1 1"),
       {"id=\"lines\"", "<Coordinate"},
       "point=\"0 0 0 1 1 1\"",
       "0 0 0 1 1 1"},
      {"faces",
       "normalIndex",
       wxVariant("1 1 1 -1"),
       {"id=\"faces\"", "<IndexedFaceSet"},
       "normalIndex=\"1 1 1 -1\"",
       "1 1 1 -1"},
      {"faces",
       "vector",
       wxVariant("0 0 1"),
       {"id=\"faces\"", "<Normal"},
       "vector=\"0 0 1\"",
       "0 0 1"},
      {"part",
       "translation_x",
       wxVariant(4.0),
       {"id=\"tinline\""},
       "translation=\"4.000000,0.000000,0.000000\"",
       "4.000000"},
      // An id reaches the object shown only: the shape, or the inline itself.
      {"box", "id", wxVariant("box2"), {"<Shape"}, "id=\"box2\"", "<none>"},
      {"part", "id", wxVariant("part2"), {"<Inline"}, "id=\"part2\"", "<none>"},
  };
  for (const RouteCase &c : cases) {
    Pane().ShowX3DNode(Node(c.shown));
    Edit(Row(c.row), c.value);
    // The edit does not have to be finished when Edit returns; saving before the page is marked as
    // modified could write the old value.
    ASSERT_TRUE(PumpUntil([&] { return qmrGetModifyPage(Text(m_copy.string()).c_str()); }))
        << c.row;
    SaveAndReload();
    const std::string saved = Collapsed(m_copy);
    EXPECT_NE(Element(saved, c.taker).find(c.inFile), std::string::npos)
        << c.row << ": " << Element(saved, c.taker);
    // After an id edit the old id finds no node, so the row check is passed over and the lookups
    // after the loop cover the new ids.
    if (CX3DNodeBase *shown = Node(c.shown)) {
      Pane().ShowX3DNode(shown);
      EXPECT_EQ(Value(c.row), c.after) << c.row;
    }
  }
  EXPECT_NE(Node("box2"), nullptr);
  EXPECT_NE(Node("part2"), nullptr);
  // Guards the early return for ids in X3DWriteRoute: the inline's new id must not have gone to
  // the transform around it.
  EXPECT_NE(Node("tinline"), nullptr) << "the transform keeps its id";
}

TEST_F(X3DGroups, RowsNoNodeTakesAreReportedAndChangeNothing) {
  qm::ScriptedAnswerer answers;
  // The id of another shape: refused by the shape and offered to no other node.
  Pane().ShowX3DNode(Node("box"));
  // "cone" already belongs to another shape of the scene, so the shape refuses it, and the route
  // for an id has no further node to try.
  Edit(Row("id"), wxVariant("cone"));
  ASSERT_TRUE(PumpUntil([&] { return answers.Messages().size() == 1; }));
  EXPECT_EQ(ToUtf8(answers.Messages().back().text), "Could not update properties value.");
  EXPECT_EQ(ToUtf8(CString(Node("box")->Get_id())), "box");
  EXPECT_EQ(Node("box2"), nullptr);

  // A shape without transform: its transform rows reach no node.
  Pane().ShowX3DNode(Node("loose"));
  // The pane offers no such row here, so the edit is passed to UpdateX3DNodeProperty by hand to
  // reach the refusal. That call reports before it returns, and the count is checked without
  // pumping.
  EXPECT_EQ(Row("translation_x"), nullptr);
  EditedRow row;
  row.name = u"translation_x";
  row.value = u"1.000000";
  Pane().UpdateX3DNodeProperty(Node("loose"), row);
  ASSERT_EQ(answers.Messages().size(), 2u);
  EXPECT_EQ(ToUtf8(answers.Messages().back().text), "Could not update properties value.");
}

TEST_F(X3DGroups, ColoursAreTruncatedAndLongListsShownAsANoticeThatIsNeverWritten) {
  CX3DNodeBase *box = Node("box");
  RunWhileWorkerParked([&] {
    // The floats, once the colour text was read into them.
    CX3D_Material *material = static_cast<CX3D_Shape *>(box)->Get_appearance()->Get_material();
    material->Get_diffuseColor();
    material->Set_diffuseColor(1.0f, 0.5f, 0.0f);
  });
  Pane().ShowX3DNode(box);
  // 0.5 times 255 is 127.5, which truncates to 127, or 7f; rounding would give 80.
  EXPECT_EQ(Value("diffuseColor"), "ff7f00");

  // 1000 characters are shown whole, 1001 as the notice, greyed.
  Pane().ShowX3DNode(Node("lines"));
  EXPECT_EQ(Value("point").size(), 1000u);
  EXPECT_TRUE(Row("point")->IsEnabled());
  Pane().ShowX3DNode(Node("faces"));
  EXPECT_EQ(Value("point"), "Point Length Too Long.");
  EXPECT_FALSE(Row("point")->IsEnabled());
  // A face set's points go to its coordinate node.
  EditedRow row;
  // Written past the greyed row by a direct call. The new text has 17 characters, well below the
  // limit, so the list itself is shown again in place of the notice.
  row.name = u"point";
  row.value = u"0 0 0 1 0 0 0 1 0";
  Pane().UpdateX3DNodeProperty(Node("faces"), row);
  Pane().ShowX3DNode(Node("faces"));
  EXPECT_EQ(Value("point"), "0 0 0 1 0 0 0 1 0");
}

TEST_F(X3DGroups, ANodeOfAClosedPageIsForgotten) {
  Pane().ShowX3DNode(Node("box"));
  ASSERT_EQ(Pane().GetCurrentX3DNode(), Node("box"));
  // The pane is deliberately not reset first: it still holds the addresses of the node and its
  // page, and must find out by itself that they are gone.
  qmrDeleteX3dPageFile(Text(m_copy.string()).c_str());
  m_page = nullptr;
  EXPECT_EQ(Pane().GetCurrentX3DNode(), nullptr);
  // Tab commands and edits then change nothing.
  wxCommandEvent properties(wxEVT_TOOL, ID_PROPERTIES_TAB);
  Pane().GetEventHandler()->ProcessEvent(properties);
  EXPECT_EQ(Grid().GetRoot()->GetChildCount(), 0u);
  EditedRow row;
  row.name = u"size_x";
  row.value = u"1.000000";
  // There is no expectation after this; the point is that an edit without a current node returns
  // without following the old pointer.
  Pane().OnPropertyChanged(row);
}

// The event tab of the shape shown, by the tab command.
void ShowEventTab(CPropertiesWnd &pane, CX3DNodeBase *node) {
  // The node has to be shown before the tab command, which then builds the event rows for it.
  pane.ShowX3DNode(node);
  wxCommandEvent events(wxEVT_TOOL, ID_EVENT_TAB);
  pane.GetEventHandler()->ProcessEvent(events);
}

// A missing row and a row without choices both give an empty list.
std::vector<std::string> ChoicesOf(wxPGProperty *row) {
  std::vector<std::string> choices;
  if (row != nullptr && row->GetChoices().IsOk())
    for (unsigned i = 0; i < row->GetChoices().GetCount(); ++i)
      choices.push_back(row->GetChoices().GetLabel(i).utf8_string());
  return choices;
}

TEST_F(X3DGroups, TheEventTabShowsTheLanguageTwelveEventsAndTheUserFunctions) {
  ShowEventTab(Pane(), Node("box"));
  ASSERT_EQ(Pane().GetTab(), CPropertiesWnd::kTabEvents);
  EXPECT_EQ(Value("type"), ToUtf8(Pane().GetScriptType())) << "no script: the pane's type";
  // The groups are taken by position: events second, user functions third. A group added before
  // them would shift both.
  wxPGProperty *events = Grid().GetRoot()->Item(1);
  ASSERT_EQ(events->GetLabel(), "(Shape) Event");
  ASSERT_EQ(events->GetChildCount(), 12u);
  EXPECT_EQ(events->Item(10)->GetLabel(), "onload");
  EXPECT_EQ(ChoicesOf(events->Item(10)), std::vector<std::string>{"<Add> _onload"});
  EXPECT_EQ(Row("ontask"), nullptr);
  wxPGProperty *user = Grid().GetRoot()->Item(2);
  ASSERT_EQ(user->GetChildCount(), 1u);
  EXPECT_EQ(Value("New"), "<New Function>");

  // A script typed " Text/JavaScript " is shown as JavaScript.
  ShowEventTab(Pane(), Node("sphere"));
  EXPECT_EQ(Value("type"), "text/javascript");
  ShowEventTab(Pane(), Node("cone"));
  EXPECT_EQ(Value("type"), "text/javascript");
  EXPECT_EQ(Value("onclick"), "_onclick");
  EXPECT_EQ(ChoicesOf(Row("onclick")),
            (std::vector<std::string>{"<Delete> _onclick", "<Edit Code>"}));
  EXPECT_EQ(Value("helper"), "helper");
  EXPECT_EQ(ChoicesOf(Row("helper")), (std::vector<std::string>{"<Delete> helper", "<Edit Code>"}));
}

TEST_F(X3DGroups, EventEditsDeleteWithoutAQuestionAndOpenTheEditor) {
  qm::ScriptedAnswerer answers;
  ShowEventTab(Pane(), Node("cone"));
  // Choosing an entry of the list is the command itself: the text "<Delete> _onclick" is what the
  // pane receives as the new value.
  Edit(Row("onclick"), wxVariant("<Delete> _onclick"));
  ASSERT_TRUE(PumpUntil([&] { return ChoicesOf(Row("onclick")).size() == 1; }));
  EXPECT_EQ(ChoicesOf(Row("onclick")), std::vector<std::string>{"<Add> _onclick"});
  EXPECT_EQ(Value("onclick"), "");
  EXPECT_TRUE(answers.Messages().empty()) << "no question before the delete";
  // Showing the node again builds the rows from the script, which proves that the function was
  // removed there and not only from the grid.
  ShowEventTab(Pane(), Node("cone"));
  EXPECT_EQ(Value("onclick"), "") << "the handler is gone from the script";
  EXPECT_EQ(Value("helper"), "helper");

  // Editors are counted from this starting point, so the test does not depend on how many were
  // open before.
  const std::size_t editors = m_program.Frame().GetScriptEditors().size();
  Edit(Row("onload"), wxVariant("<Add> _onload"));
  ASSERT_TRUE(
      PumpUntil([&] { return m_program.Frame().GetScriptEditors().size() == editors + 1; }));
  EXPECT_EQ(ToUtf8(m_program.Frame().GetScriptEditors().back()->GetEventName()), "_onload");
  EXPECT_EQ(ToUtf8(m_program.Frame().GetScriptEditors().back()->GetMode()), "<Add> _onload");
  EXPECT_EQ(ToUtf8(m_program.Frame().GetScriptEditors().back()->GetLanguage()), "text/javascript");
  // Waits until the row can be found again before editing it, as opening the editor may leave the
  // pane to be rebuilt.
  ASSERT_TRUE(PumpUntil([&] { return Row("New") != nullptr; }));
  Edit(Row("New"), wxVariant("<New>"));
  ASSERT_TRUE(
      PumpUntil([&] { return m_program.Frame().GetScriptEditors().size() == editors + 2; }));
  EXPECT_EQ(ToUtf8(m_program.Frame().GetScriptEditors().back()->GetEventName()), "New");
  EXPECT_EQ(ToUtf8(m_program.Frame().GetScriptEditors().back()->GetMode()), "<New>");
}

TEST_F(X3DGroups, ALanguageChangeAsksAndYesDeletesTheScript) {
  qm::ScriptedAnswerer answers;
  ShowEventTab(Pane(), Node("cone"));
  // The shown language again asks nothing.
  Edit(Row("type"), wxVariant("text/javascript"));
  ASSERT_TRUE(PumpUntil([&] { return Row("type") != nullptr && Value("helper") == "helper"; }));
  EXPECT_TRUE(answers.Messages().empty());

  // The answer is queued before the edit, so that it is ready when the question comes up.
  answers.Push(qm::IDNO);
  Edit(Row("type"), wxVariant("text/lua"));
  ASSERT_TRUE(PumpUntil([&] { return answers.Messages().size() == 1; }));
  EXPECT_EQ(ToUtf8(answers.Messages().back().text),
            "If script type changed object script deleted. \nContinue");
  // After No the row has to return to the old language, and the helper function must still be
  // there.
  ASSERT_TRUE(PumpUntil([&] { return Value("type") == "text/javascript"; }));
  EXPECT_EQ(Value("helper"), "helper");

  answers.Push(qm::IDYES);
  Edit(Row("type"), wxVariant("text/lua"));
  // Both conditions are awaited, since the question is answered before the rows are rebuilt
  // without the deleted script.
  ASSERT_TRUE(
      PumpUntil([&] { return answers.Messages().size() == 2 && Row("helper") == nullptr; }));
  EXPECT_EQ(Value("type"), "text/lua");
  EXPECT_EQ(ToUtf8(Pane().GetScriptType()), "text/lua");
  EXPECT_EQ(ChoicesOf(Row("onclick")), std::vector<std::string>{"<Add> _onclick"});
}

} // namespace
} // namespace qm::test
