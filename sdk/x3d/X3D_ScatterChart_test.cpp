/*
 * Checks the chart's saved lines, its attribute table, its answers on behalf of Series children,
 * and cloning. Nodes live on the stack and are linked by hand, so no page is needed.
 */
#include "sdk/x3d/X3D_ScatterChart.h"

#include "sdk/x3d/X3D_Series.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_ScatterChart>;

TEST(X3DScatterChart, NewChartSavesEveryLine) {
  CX3D_ScatterChart chart;
  EXPECT_EQ(chart.Get_pg_type(), 42);
  EXPECT_EQ(std::u16string(chart.Get_pg_nodename()), u"ScatterChart");
  // axis_auto has a getter but no line in the saved text below.
  EXPECT_FALSE(chart.Get_axis_auto());
  EXPECT_EQ(SavedX3DText(chart, u"\t"),
            u"\t\tsize=\"100.000000,100.000000\"\n\t\theight=\"100.000000\"\n"
            u"\t\tgrid_visible=\"hidden\"\n\t\toutline_visible=\"visible\"\n"
            u"\t\txyaxis_visible=\"visible\"\n\t\tzaxis_visible=\"visible\"\n"
            u"\t\taxis_x_min=\"0.000000\"\n\t\taxis_x_max=\"100.000000\"\n"
            u"\t\taxis_y_min=\"0.000000\"\n\t\taxis_y_max=\"100.000000\"\n"
            u"\t\taxis_z_min=\"0.000000\"\n\t\taxis_z_max=\"100.000000\"\n");
}

TEST(X3DScatterChart, AttributeTable) {
  // A size_y write changes only the second number, so 20 gives "100.000000,20.000000". Visibility
  // flags accept the exact words alone: "Hidden" and "false" return true yet leave the default,
  // visible. The useGeoCache row shows that attributes of the base class still get through.
  CheckX3DAttributeTable<CX3D_ScatterChart>({
      Row{u"size", u"50 60", nullptr, nullptr, 1, u"50.000000,60.000000",
          u"size=\"50.000000,60.000000\"", true},
      Row{u"size_y", u"20", nullptr, nullptr, 1, u"20.000000", u"size=\"100.000000,20.000000\"",
          true},
      Row{u"height", u"5", nullptr, nullptr, 1, u"5.000000", u"height=\"5.000000\"", true},
      Row{u"grid_visible", u"visible", [](auto &n) { EXPECT_TRUE(n.Get_grid_visible()); }, nullptr,
          3, u"true", u"grid_visible=\"visible\"", true},
      Row{u"outline_visible", u"hidden", nullptr, nullptr, 3, u"false",
          u"outline_visible=\"hidden\"", true},
      Row{u"xyaxis_visible", u"Hidden", nullptr, nullptr, 3, u"true", nullptr, true},
      Row{u"zaxis_visible", u"false", nullptr, nullptr, 3, u"true", nullptr, true},
      Row{u"axis_x_min", u"-10", nullptr, nullptr, 1, u"-10.000000", u"axis_x_min=\"-10.000000\"",
          true},
      Row{u"axis_z_max", u"1e3", nullptr, nullptr, 1, u"1000.000000", u"axis_z_max=\"1000.000000\"",
          true},
      Row{u"useGeoCache", u"false", nullptr, nullptr, 3, u"false", u"useGeoCache=\"false\"", true},
  });
}

TEST(X3DScatterChart, AnswersSeriesAttributesByIdButSetsNone) {
  CX3D_ScatterChart chart;
  CX3D_Series other;
  CX3D_Series s1;
  other.Set_id(u"s0");
  s1.Set_id(u"s1");
  s1.Set_symbol_size(11);
  chart.SetFirstChild(&other);
  // The series that is asked for comes second, so the search has to pass a sibling with another id
  // first.
  other.SetNextSibling(&s1);

  VariableStruct var;
  ASSERT_TRUE(chart.GetAttribute(u"s1.symbol_size", &var));
  // The answer carries the type code for an integer, as the series itself gives it.
  EXPECT_EQ(var.type, 0);
  EXPECT_EQ(std::u16string(var.value), u"11");
  EXPECT_EQ(var.pValue, s1.GetAttribute(u"symbol_size", &var) ? var.pValue : nullptr);
  EXPECT_FALSE(chart.GetAttribute(u"s9.symbol_size", &var));
  // The earlier successful answer left a pointer in the struct; a refusal has to clear it.
  EXPECT_EQ(var.pValue, nullptr);
  EXPECT_FALSE(chart.GetAttribute(u"s1.unknown", &var));
  // An empty id before the dot is refused even though symbol_size is a valid series name.
  EXPECT_FALSE(chart.GetAttribute(u".symbol_size", &var));
  // Uses the hyphen spelling that a series accepts for writing, so the refusal comes from the
  // chart and not from a wrong name.
  EXPECT_FALSE(chart.SetAttribute(u"s1.symbol-size", u"3"));
  EXPECT_EQ(s1.Get_symbol_size(), 11);
  EXPECT_FALSE(chart.GetAttribute(u"size_z", &var));
}

TEST(X3DScatterChart, CloneCopiesSettingsNotChildren) {
  CX3D_Series child;
  CX3D_ScatterChart source;
  source.SetFirstChild(&child);
  source.Set_size(3, 4);
  source.Set_zaxis_visible(false);
  // The values set here differ from the defaults, so comparing the saved texts proves that they
  // were copied.
  source.Set_axis_y_max(7);
  CX3D_ScatterChart clone;
  clone.Clone(&source);
  EXPECT_EQ(SavedX3DText(clone), SavedX3DText(source));
  // Only settings are copied; the source's child is not attached to the clone.
  EXPECT_EQ(clone.GetFirstChild(), nullptr);
}

} // namespace
