#include "app/AppTestSupport.h"
#include "app/PaneTestSupport.h"

#include "app/MainFrame.h"
#include "app/PropertiesWnd.h"
#include "app/PropertyRowTable.h"

#include "platform/Xml.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qm::test {
namespace {

// A node of a fixture page by its id ("" the page root), and its element in a saved copy of
// the page: the index-th element of its tag in document order, so that it is found after its
// id was edited too.
struct NodeCase {
  const char *page;
  const char16_t *id;
  const char *tag;
  int index;
  // A node whose element keeps no id is found again as this child's parent.
  const char16_t *childId = nullptr;
};

const NodeCase kNodes[] = {
    {"groups.svg", u"", "svg", 0},
    {"groups.svg", u"GR", "rect", 0},
    {"groups.svg", u"RC", "circle", 0},
    {"groups.svg", u"EL", "ellipse", 0},
    {"groups.svg", u"PG", "polygon", 0},
    {"groups.svg", u"AL", "line", 0},
    {"groups.svg", u"T1", "text", 0},
    {"groups.svg", u"T2", "text", 1},
    {"groups.svg", u"IM", "image", 0},
    {"groups.svg", u"PA", "path", 0},
    {"groups.svg", u"GG", "g", 0},
    {"shapes.svg", u"R1", "rect", 0},
    {"shapes.svg", u"P1", "polyline", 0},
    {"roundtrip.svg", u"W1", "polyline", 0},
    {"roundtrip.svg", u"PR", "rect", 0},
    {"roundtrip.svg", u"AR", "rect", 1},
    {"roundtrip.svg", u"U1", "use", 0},
    {"roundtrip.svg", u"LS", "symbol", 1},
    {"roundtrip.svg", u"EB", "pg-editbox", 0},
    {"roundtrip.svg", u"PN", "pg-pin", 0, u"PR"},
};

// Rows that do not round trip by their nature, by table and name, with the reason.
struct Exempt {
  const char *table;
  const char *name;
  const char *reason;
  const char *tag = nullptr; // only for nodes of that element; null: every node
};
const Exempt kExempt[] = {
    {"General", "pg-classname", "greyed: the page's class, set when the page is made"},
    {"General", "pg-name", "greyed: the page's name, set when the page is made"},
    {"General", "pg-libraryname", "greyed: the page's library, set when the page is made"},
    {"General", "pg-create-time", "greyed: the time the page was made"},
    {"Style & Class", "style",
     "its entries open the style dialog, whose accepted style reaches the file in the pane's "
     "style dialog test"},
    {"General", "struct", "shown for a symbol of a task or logic library only"},
    {"General", "id", "a pin's element keeps its pin attributes only, no id", "pg-pin"},
    {"General", "class", "a pin's element keeps its pin attributes only, no class", "pg-pin"},
    {"General", "interface-id",
     "binds the instance to a task object of its symbol, which only a running task lends; "
     "otherwise the instance keeps its id"},
};

// The exemption of the row on a node of that element; with no element, any of the row's.
const Exempt *ExemptOf(const std::string &table, const std::string &name,
                       const char *tag = nullptr) {
  for (const Exempt &exempt : kExempt)
    if (table == exempt.table && name == exempt.name &&
        (tag == nullptr || exempt.tag == nullptr || std::string(tag) == exempt.tag))
      return &exempt;
  return nullptr;
}

// The tables whose every row must round trip, by the label the test gives them.
std::map<std::string, std::span<const PropertyRowSpec>> Tables() {
  return {{"General", GeneralGroupRows()},
          {"Transform", TransformGroupRows()},
          {"Style & Class", StyleClassGroupRows()},
          {"Brush", BrushGroupRows()},
          {"Edit box brush", EditBoxBrushRows()},
          {"Gradient", GradientGroupRows()},
          {"Stop", GradientStopRows()},
          {"Pen", PenGroupRows()},
          {"Arrow", ArrowGroupRows()},
          {"Font", FontGroupRows()},
          {"Text", TextGroupRows()},
          {"Link", LinkGroupRows()},
          {"Pin", PinGroupRows()}};
}

const PropertyRowSpec *Find(std::span<const PropertyRowSpec> rows, const CString &name) {
  for (const PropertyRowSpec &spec : rows)
    if (name == spec.name)
      return &spec;
  return nullptr;
}

// A leaf row of the grid with the table and the table row it was built from.
struct TableRow {
  EditedRow path;
  std::string table;
  const PropertyRowSpec *spec;
};

bool StartsWith(const CString &text, const char16_t *head) {
  return text.Left(CString(head).GetLength()) == head;
}

// The table row a grid row comes from, by its group and levels; nothing for the rows that no
// table makes (a pin's values, the struct member rows).
std::optional<TableRow> TableRowOf(wxPGProperty *row, CSvgNodeBase &node) {
  const EditedRow path = CPropertiesWnd::ReadRow(row);
  const int depth = CPropertiesWnd::DepthOf(row);
  std::map<std::string, std::span<const PropertyRowSpec>> tables = Tables();
  const LayoutGroupSpec layout = LayoutGroupOf(node);
  std::string table;
  std::span<const PropertyRowSpec> rows;
  if (path.group.Right(12) == u") Properties") {
    table = "General";
    rows = tables[table];
    if (depth == 2) {
      const PropertyRowSpec *group = Find(rows, path.level1);
      if (group == nullptr || group->kind != RowKind::Group)
        return std::nullopt;
      table = "General " + ToUtf8(path.level1);
      rows = group->children;
    }
  } else if (!layout.rows.empty() && path.group == layout.caption) {
    table = "Layout of " + std::string(node.Get_pg_nodename() != nullptr
                                           ? ToUtf8(CString(node.Get_pg_nodename()))
                                           : "");
    rows = layout.rows;
  } else if (path.group == u"Brush" && path.level1 == u"Gradient") {
    table = StartsWith(path.level2, u"stop ") ? "Stop" : "Gradient";
    rows = tables[table];
  } else if (path.group == u"Brush") {
    table = node.Get_pg_type() == DEF_NODE_PG_EDITBOX ? "Edit box brush" : "Brush";
    rows = tables[table];
  } else if (path.group == u"LINK Properties") {
    table = "Link";
    rows = tables[table];
  } else if (path.group == u"PIN Properties") {
    if (depth != 1)
      return std::nullopt;
    table = "Pin";
    rows = tables[table];
  } else if (tables.count(ToUtf8(path.group)) != 0) {
    table = ToUtf8(path.group);
    rows = tables[table];
  } else {
    return std::nullopt;
  }
  const PropertyRowSpec *spec = Find(rows, path.name);
  if (spec == nullptr)
    return std::nullopt;
  return TableRow{path, table, spec};
}

// The value given to a row by its kind and what the row shows for it after a reload.
struct NewValue {
  wxVariant value;
  std::string shown;
  double number = 0;
  wxColour colour;
};

// Texts by row name; other text rows take "edited".
const std::map<std::string, std::string> kTexts = {
    {"id", "Edited"},          {"points", "0,0 9,0 9,9"},   {"d", "M0,0 L5,5"},
    {"href", "pic.png"},       {"stroke-dasharray", "3,1"}, {"variable-format", "%.2f"},
    {"interface-id", "#ai_2"}, {"type", "float"},
};

std::string FloatText(double number) {
  return wxString::FromCDouble(number, 6).utf8_string();
}

// A number away from the current one, inside the row's spin range when it has one.
double NextNumber(double current, bool fraction) {
  if (fraction && current >= 0 && current <= 1)
    return current >= 0.5 ? current - 0.5 : current + 0.5;
  const double step = fraction ? 2.5 : 7;
  return current >= 50 ? current - step : current + step;
}

NewValue NewValueOf(wxPGProperty *row, const PropertyRowSpec &spec) {
  const CString current = CPropertiesWnd::ReadRow(row).value;
  NewValue next;
  switch (spec.kind) {
  case RowKind::Int: {
    long number = long(NextNumber(row->GetValue().GetLong(), false));
    // A gradient holds 2 to 5 stops.
    if (CString(spec.name) == u"stop-count")
      number = row->GetValue().GetLong() == 3 ? 4 : 3;
    next.value = wxVariant(number);
    next.number = double(number);
    next.shown = std::to_string(number);
    break;
  }
  case RowKind::Float:
  case RowKind::Double: {
    const double number = NextNumber(row->GetValue().GetDouble(), true);
    next.value = wxVariant(number);
    next.number = number;
    next.shown = FloatText(number);
    break;
  }
  case RowKind::Colour: {
    next.colour = current == u"ff0000" ? wxColour(0, 0, 255) : wxColour(255, 0, 0);
    next.value = ColourValueOf(next.colour);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02x%02x%02x", next.colour.Red(), next.colour.Green(),
                  next.colour.Blue());
    next.shown = digits;
    break;
  }
  case RowKind::Choice:
  case RowKind::EditChoice: {
    // The last choice that differs from the value: the first ones are mostly the defaults,
    // which a page need not write.
    const wxPGChoices &choices = row->GetChoices();
    for (unsigned i = choices.GetCount(); i-- > 0;) {
      const wxString label = choices.GetLabel(i);
      if (FromWx(label) != current && !label.StartsWith("<")) {
        next.shown = label.utf8_string();
        break;
      }
    }
    next.value = wxVariant(wxString::FromUTF8(next.shown));
    break;
  }
  case RowKind::Text:
  case RowKind::Group: {
    const auto text = kTexts.find(ToUtf8(CString(spec.name)));
    next.shown = text != kTexts.end() ? text->second : "edited";
    next.value = wxVariant(wxString::FromUTF8(next.shown));
    break;
  }
  }
  return next;
}

// A colour attribute as "#rrggbb" or "rgb(r,g,b)".
std::optional<wxColour> ColourOf(const std::string &text) {
  unsigned r = 0, g = 0, b = 0;
  if (std::sscanf(text.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3 ||
      std::sscanf(text.c_str(), "rgb(%u,%u,%u)", &r, &g, &b) == 3)
    return wxColour(r, g, b);
  return std::nullopt;
}

pugi::xml_node ElementAt(const pugi::xml_document &dom, const char *tag, int index) {
  int seen = 0;
  return dom.find_node([&](pugi::xml_node node) {
    return node.type() == pugi::node_element && std::string(node.name()) == tag && seen++ == index;
  });
}

// The element a row writes: the node's own, its link, its pin, its gradient or a stop of it.
pugi::xml_node TargetOf(const pugi::xml_document &dom, pugi::xml_node element,
                        const EditedRow &row) {
  if (row.group == u"LINK Properties")
    return element.child("pg-link");
  if (row.group == u"PIN Properties")
    return element.parent();
  if (row.group != u"Brush" || row.level1 != u"Gradient")
    return element;
  std::string fill = element.attribute("fill").value();
  if (fill.rfind("url(#", 0) != 0)
    return {};
  const std::string id = fill.substr(5, fill.find(')') - 5);
  const pugi::xml_node gradient = dom.find_node(
      [&](pugi::xml_node node) { return std::string(node.attribute("id").value()) == id; });
  // A gradient without stops of its own takes those of the gradient it refers to.
  pugi::xml_node stops = gradient;
  for (int depth = 0; stops && !stops.child("stop") && depth < 8; ++depth) {
    std::string href = stops.attribute("xlink:href").value();
    if (href.empty())
      href = stops.attribute("href").value();
    stops = href.rfind('#', 0) == 0 ? dom.find_node([&](pugi::xml_node node) {
      return std::string(node.attribute("id").value()) == href.substr(1);
    })
                                    : pugi::xml_node();
  }
  if (!StartsWith(row.level2, u"stop "))
    return row.name == u"stop-count" && stops ? stops : gradient;
  int n = std::atoi(ToUtf8(row.level2.Mid(5)).c_str());
  for (pugi::xml_node stop = stops.child("stop"); stop; stop = stop.next_sibling("stop"))
    if (--n == 0)
      return stop;
  return {};
}

// The element's attribute of that name (or its xlink form), or the declaration of that name in its
// style attribute ("stop-color:rgb(1,2,3);stop-opacity:1").
std::optional<std::string> AttributeOf(pugi::xml_node element, const std::string &name) {
  for (const std::string &written : {name, "xlink:" + name})
    if (const pugi::xml_attribute attribute = element.attribute(written.c_str()))
      return std::string(attribute.value());
  const std::string style = element.attribute("style").value();
  for (std::size_t at = 0; at < style.size();) {
    const std::size_t end = std::min(style.find(';', at), style.size());
    const std::string declaration = style.substr(at, end - at);
    const std::size_t colon = declaration.find(':');
    if (colon != std::string::npos && declaration.substr(0, colon) == name)
      return declaration.substr(colon + 1);
    at = end + 1;
  }
  return std::nullopt;
}

// What is wrong with the saved target for the edit, or nothing.
std::string FileFault(pugi::xml_node target, pugi::xml_node before, const TableRow &row,
                      const NewValue &next) {
  if (!target)
    return "the row's element is missing";
  const std::string name = ToUtf8(row.path.name);
  if (name == "center-x" || name == "center-y") {
    const std::string now =
        target.attribute(name == "center-x" ? "pg-xcenter" : "pg-ycenter").value();
    return std::fabs(std::atof(now.c_str()) - next.number) < 1e-4 ? std::string() : now;
  }
  if (row.table == "Transform") {
    const std::string now = target.attribute("transform").value();
    return now != before.attribute("transform").value() ? std::string()
                                                        : "transform stays \"" + now + "\"";
  }
  if (row.table == "Font" && name == "text") {
    const std::string text =
        wxString::FromUTF8(target.child_value()).Trim().Trim(false).utf8_string();
    return text == next.shown ? std::string() : "text \"" + text + "\"";
  }
  if (name == "gradient") {
    const bool url = std::string(target.attribute("fill").value()).rfind("url(", 0) == 0;
    return url == (next.shown == "true")
               ? std::string()
               : "fill \"" + std::string(target.attribute("fill").value()) + "\"";
  }
  if (name == "gradient-type")
    return next.shown == target.name() ? std::string() : "element " + std::string(target.name());
  if (name == "stop-count") {
    int stops = 0;
    for (pugi::xml_node stop = target.child("stop"); stop; stop = stop.next_sibling("stop"))
      ++stops;
    return stops == int(next.number) ? std::string() : std::to_string(stops) + " stops";
  }
  // The class list offers "element.name"; the page writes the class name, as CSS does.
  if (row.table == "Style & Class" && name == "class") {
    const std::string written = target.attribute("class").value();
    const std::size_t dot = next.shown.find('.');
    const std::string expected = next.shown == "none"       ? std::string()
                                 : dot == std::string::npos ? next.shown
                                                            : next.shown.substr(dot + 1);
    return written == expected ? std::string() : "class \"" + written + "\"";
  }
  const std::optional<std::string> found = AttributeOf(target, name);
  // A value the page need not write (a new node's) is left out: then the edit removed it.
  if (!found)
    return AttributeOf(before, name) ? std::string() : "no attribute " + name;
  const std::string &text = *found;
  switch (row.spec->kind) {
  case RowKind::Int:
  case RowKind::Float:
  case RowKind::Double:
    return std::fabs(std::atof(text.c_str()) - next.number) < 1e-4 ? std::string() : text;
  case RowKind::Colour:
    return ColourOf(text) == next.colour ? std::string() : text;
  default:
    return text == next.shown ? std::string() : text;
  }
}

class RowTables : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_program.Start()); }
  void TearDown() override { Unload(); }

  CPropertiesWnd &Pane() { return *m_program.Frame().GetPropertiesWnd(); }
  wxPropertyGrid &Grid() { return *Pane().GetGrid(); }

  // A fresh copy of the fixture page, loaded in place of the last one.
  void LoadFixture(const char *page) {
    Unload();
    m_copy = m_program.Folder() / page;
    std::filesystem::copy_file(kPaneFixtures + page, m_copy,
                               std::filesystem::copy_options::overwrite_existing);
    Reload();
  }
  void Reload() {
    m_page = qmrLoadSvgPageFile(Text(m_copy.string()).c_str());
    ASSERT_NE(m_page, nullptr) << m_copy;
  }
  void Unload() {
    if (m_page != nullptr)
      qmrDeleteSvgPageFile(Text(m_copy.string()).c_str());
    m_page = nullptr;
  }
  CSvgNodeBase *NodeById(const CString &id) {
    CSvgNodeBase *found = nullptr;
    RunWhileWorkerParked([&] {
      if (id.IsEmpty()) {
        found = m_page->GetRootObject();
        return;
      }
      // In document order: a symbol's own shapes before an instance's copies of them.
      std::vector<CSvgNodeBase *> open{m_page->GetRootObject()};
      while (!open.empty() && found == nullptr) {
        CSvgNodeBase *node = open.back();
        open.pop_back();
        if (CString(node->Get_id()) == id)
          found = node;
        std::vector<CSvgNodeBase *> children;
        for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
             child = child->GetNextSibling())
          children.push_back(child);
        open.insert(open.end(), children.rbegin(), children.rend());
      }
    });
    return found;
  }
  // The table rows the node shows, in grid order.
  std::vector<TableRow> TableRowsOf(CSvgNodeBase *node) {
    Pane().ShowSvgNode(node);
    std::vector<TableRow> rows;
    for (wxPropertyGridIterator it = Grid().GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
      if (!(*it)->IsCategory() && (*it)->GetChildCount() == 0)
        if (std::optional<TableRow> row = TableRowOf(*it, *node))
          rows.push_back(*row);
    return rows;
  }
  // Edits the row as the user does and returns once the pane's updater has run.
  void Edit(wxPGProperty *row, const wxVariant &value) {
    Grid().ChangePropertyValue(row, value);
    bool ran = false;
    Pane().CallAfter([&] { ran = true; });
    ASSERT_TRUE(PumpUntil([&] { return ran; }));
  }
  qm::XmlDocument Saved() {
    EXPECT_TRUE(qmrSaveSvgFile(m_page, Text(m_copy.string()).c_str()));
    qm::XmlDocument saved;
    EXPECT_EQ(saved.LoadFile(FromUtf8(m_copy.string())), qm::XmlLoadStatus::Ok);
    return saved;
  }

  // Edits the row of the node on a fresh copy of its page, saves the page and checks the
  // row's element in the file and the value the pane shows after a reload (and before the save
  // when asked); false when the row offers no other value here.
  bool RoundTripRow(const NodeCase &node, const TableRow &row, bool shownBeforeSave = false) {
    const std::string where = std::string(node.page) + " " + ToUtf8(CString(node.id)) + " " +
                              ToUtf8(row.path.group) + "/" + ToUtf8(row.path.level1) + "/" +
                              ToUtf8(row.path.level2) + "/" + ToUtf8(row.path.name);
    // Each row from the fixture as it is.
    LoadFixture(node.page);
    qm::XmlDocument before = Saved();
    Pane().ShowSvgNode(NodeById(node.id));
    wxPGProperty *edited = Pane().FindRow(row.path);
    if (edited == nullptr || !edited->IsEnabled()) {
      ADD_FAILURE() << where << ": no enabled row";
      return false;
    }
    const NewValue next = NewValueOf(edited, *row.spec);
    // A list that offers no other value here is edited on another node.
    if (next.shown.empty())
      return false;
    {
      qm::ScriptedAnswerer answers;
      Edit(edited, next.value);
      EXPECT_EQ(Told(answers), std::vector<std::string>()) << where;
    }
    if (shownBeforeSave) {
      // What the node paints with shows the value before the page is saved and read again.
      Pane().ShowSvgNode(NodeById(node.id));
      wxPGProperty *now = Pane().FindRow(row.path);
      EXPECT_EQ(now != nullptr ? ToUtf8(CPropertiesWnd::ReadRow(now).value)
                               : std::string("<no row>"),
                next.shown)
          << where << " before the save";
    }
    qm::XmlDocument saved = Saved();
    const pugi::xml_node element = ElementAt(saved.Dom(), node.tag, node.index);
    if (!element) {
      ADD_FAILURE() << where << ": the element is gone";
      return true;
    }
    const pugi::xml_node old =
        TargetOf(before.Dom(), ElementAt(before.Dom(), node.tag, node.index), row.path);
    EXPECT_EQ(FileFault(TargetOf(saved.Dom(), element, row.path), old, row, next), "")
        << where << " = " << next.shown;
    // Reloaded, the pane shows the value.
    const CString id = FromUtf8(element.attribute("id").value());
    Unload();
    Reload();
    CSvgNodeBase *again = node.childId == nullptr ? NodeById(id) : nullptr;
    if (node.childId != nullptr)
      if (CSvgNodeBase *child = NodeById(node.childId))
        again = child->GetParent();
    if (again == nullptr) {
      ADD_FAILURE() << where << ": no node " << ToUtf8(id) << " after the reload";
      return true;
    }
    Pane().ShowSvgNode(again);
    wxPGProperty *reloaded = Pane().FindRow(row.path);
    EXPECT_EQ(reloaded != nullptr ? ToUtf8(CPropertiesWnd::ReadRow(reloaded).value)
                                  : std::string("<no row>"),
              next.shown)
        << where;
    return true;
  }

  StartedProgram m_program;
  std::filesystem::path m_copy;
  CSvgHandler *m_page = nullptr;
};

TEST_F(RowTables, EveryRowOfEveryTableRoundTripsThroughTheFile) {
  std::set<std::pair<std::string, std::string>> covered;
  std::map<std::string, std::span<const PropertyRowSpec>> tables = Tables();
  for (const NodeCase &node : kNodes) {
    LoadFixture(node.page);
    CSvgNodeBase *shown = NodeById(node.id);
    ASSERT_NE(shown, nullptr) << node.page << " " << ToUtf8(CString(node.id));
    const std::vector<TableRow> rows = TableRowsOf(shown);
    const std::span<const PropertyRowSpec> layout = LayoutGroupOf(*shown).rows;
    for (const TableRow &row : rows) {
      if (row.table.rfind("Layout of ", 0) == 0)
        tables[row.table] = layout;
      if (ExemptOf(row.table, ToUtf8(row.path.name), node.tag) != nullptr)
        continue;
      if (RoundTripRow(node, row))
        covered.insert({row.table, ToUtf8(row.path.name)});
    }
  }
  // Every row of every table, the layouts of the kinds shown among them, was edited or is
  // exempt.
  for (const auto &[table, rows] : tables)
    for (const PropertyRowSpec &spec : rows) {
      const std::string name = ToUtf8(CString(spec.name));
      if (spec.kind == RowKind::Group) {
        for (const PropertyRowSpec &child : spec.children)
          EXPECT_TRUE(covered.count({table + " " + name, ToUtf8(CString(child.name))}) != 0)
              << table << " " << name << " " << ToUtf8(CString(child.name));
        continue;
      }
      EXPECT_TRUE(covered.count({table, name}) != 0 || ExemptOf(table, name) != nullptr)
          << table << " " << name << " was not edited";
    }
}

// Shapes of a page drawn by SVG's rules paint with resolved copies of the gradient elements the
// file keeps: a gradient over the box with fractions and percentages, a radial one taking its
// stops from the linear one it refers to, and one in user space.
const NodeCase kSvgRulesNodes[] = {
    {"svgrules.svg", u"SR", "rect", 0},
    {"svgrules.svg", u"SC", "circle", 0},
    {"svgrules.svg", u"SU", "rect", 1},
};

TEST_F(RowTables, GradientRowsOfAPageDrawnBySvgRulesReachTheElementsTheFileKeeps) {
  std::set<std::pair<std::string, std::string>> covered;
  for (const NodeCase &node : kSvgRulesNodes) {
    LoadFixture(node.page);
    CSvgNodeBase *shown = NodeById(node.id);
    ASSERT_NE(shown, nullptr) << ToUtf8(CString(node.id));
    for (const TableRow &row : TableRowsOf(shown))
      if (row.table == "Gradient" || row.table == "Stop")
        if (RoundTripRow(node, row, true))
          covered.insert({row.table, ToUtf8(row.path.name)});
  }
  std::map<std::string, std::span<const PropertyRowSpec>> tables = Tables();
  for (const char *table : {"Gradient", "Stop"})
    for (const PropertyRowSpec &spec : tables[table])
      EXPECT_TRUE(covered.count({table, ToUtf8(CString(spec.name))}) != 0)
          << table << " " << ToUtf8(CString(spec.name)) << " was not edited";
}

} // namespace
} // namespace qm::test
