// The property tab of a shape whose geometry is a chart (terrain, contour surface, scatter
// chart): its three groups as reviewed, and each edited row reaching the chart and the saved
// scene.
#include "app/AppTestSupport.h"
#include "app/PaneTestSupport.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

#include <cstdlib>
#include <filesystem>

namespace qm::test {
namespace {

// Each test gets a started program and its own copy of the chart scene, so the edits can be saved
// over the file while the fixture stays as it was.
class X3DCharts : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_copy = m_program.Folder() / "charts.x3d";
    std::filesystem::copy_file(kPaneFixtures + "charts.x3d", m_copy);
    // Kept last: a failed ASSERT in Load leaves only Load, so a step after it would run with a
    // null page. The fatal failure still keeps the test body from running.
    Load();
  }
  void Load() {
    m_page = qmrLoadX3DPageFile(Text(m_copy.string()).c_str());
    ASSERT_NE(m_page, nullptr);
  }
  CPropertiesWnd &Pane() { return *m_program.Frame().GetPropertiesWnd(); }
  wxPropertyGrid &Grid() { return *Pane().GetGrid(); }
  CX3DNodeBase *Node(const char *id) {
    return m_page->GetObjectById(m_page->GetRootObject(), qm::FromUtf8(id), 0);
  }
  // Matches the label, not the property name, and gives the first hit or null, so callers check
  // before use.
  wxPGProperty *Row(const char *name) {
    for (wxPropertyGridIterator it = Grid().GetIterator(); !it.AtEnd(); ++it)
      if ((*it)->GetLabel() == name)
        return *it;
    return nullptr;
  }

  StartedProgram m_program;
  std::filesystem::path m_copy;
  CX3DHandler *m_page = nullptr;
};

TEST_F(X3DCharts, EachChartShowsItsGroupsAsReviewed) {
  for (const char *id : {"terrain", "contour", "scatter"}) {
    CX3DNodeBase *node = Node(id);
    ASSERT_NE(node, nullptr) << id;
    Pane().ShowX3DNode(node);
    const std::string golden = std::string("x3d_") + id + ".txt";
    const std::string dump = DumpGrid(Grid());
    // Setting the variable, even to nothing, rewrites the golden first, and the comparison below
    // then reads back the same dump. The temporary stream closes at the semicolon, before that
    // read.
    if (std::getenv("QM_WRITE_GOLDENS") != nullptr)
      std::ofstream(kPaneFixtures + golden, std::ios::binary) << dump;
    EXPECT_EQ(dump, ReadFile(kPaneFixtures + golden)) << golden;
  }
}

TEST_F(X3DCharts, EditedRowsReachTheChartAndTheSavedScene) {
  // Editing one part must keep its siblings: size_x 150 is saved as "150.000000,60.000000", with
  // the 60 untouched.
  const struct {
    const char *shape, *row, *value, *saved;
  } cases[] = {
      {"terrain", "size_x", "150", "size=\"150.000000,60.000000\""},
      {"terrain", "terrainType", "my own", "terrainType=\"my own\""},
      {"terrain", "grid_visible", "visible", "grid_visible=\"visible\""},
      {"contour", "subdivision_z", "7", "subdivision=\"20.500000,10.000000,7.000000\""},
      {"contour", "hidden_points", "z", "hidden_points=\"z\""},
      {"scatter", "axis_y_max", "12.5", "axis_y_max=\"12.500000\""},
      {"scatter", "outline_visible", "hidden", "outline_visible=\"hidden\""},
  };
  for (const auto &c : cases) {
    Pane().ShowX3DNode(Node(c.shape));
    wxPGProperty *row = Row(c.row);
    ASSERT_NE(row, nullptr) << c.row;
    ScriptedAnswerer answers;
    Grid().ChangePropertyValue(row, wxVariant(c.value));
    // Saves anew on every poll, as a single save made before the edit lands would never contain
    // the new text.
    ASSERT_TRUE(PumpUntil([&] {
      // EXPECT, because ASSERT returns void and cannot stand in a lambda that returns bool.
      EXPECT_TRUE(qmrSaveX3DFile(m_page, Text(m_copy.string()).c_str()));
      return ReadPage(m_copy).find(c.saved) != std::string::npos;
    })) << c.row
        << "\n"
        << ReadPage(m_copy);
    EXPECT_TRUE(answers.Messages().empty()) << c.row;
  }
}

} // namespace
} // namespace qm::test
