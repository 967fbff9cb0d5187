// The property tab of a 3D node: the shape's identity, material, transform and geometry groups,
// an inline's identity, transform and url, one table per group; and the write-back of an edited
// row to the node around the shown object that takes it.
#include "app/ChoiceTextProperty.h"
#include "app/PropertiesWnd.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Appearance.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_ChartNode.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Contour.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_Cylinder.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_LineSet.h"
#include "sdk/x3d/X3D_Material.h"
#include "sdk/x3d/X3D_Normal.h"
#include "sdk/x3d/X3D_ScatterChart.h"
#include "sdk/x3d/X3D_Shape.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "sdk/x3d/X3D_Text.h"
#include "sdk/x3d/X3D_Transform.h"

#include <wx/propgrid/propgrid.h>

#include <algorithm>
#include <vector>

// A row of a 3D group: a list row offers its choices, "true" and "false" when it names none.
struct X3DRowSpec {
  // The label of the row, and the attribute name matched and offered to nodes on write-back, where
  // u"id" and the three colour names get their own treatment.
  const char16_t *name;
  RowKind kind;
  const char16_t *description;
  // A plain function pointer, so a table entry can only use a lambda without captures. It runs
  // while the row is built and casts the node to the type written in the entry, so a table must be
  // shown only with a node of that type.
  RowValue (*value)(CX3DNodeBase &node);
  // Handed on to MakeValueRow; AddX3DRows also tests it for kRowDisabled and greys the row.
  unsigned flags = 0;
  std::span<const char16_t *const> choices = {};
};

// A point or vector list: its text, or the notice when it is too long to show; a notice row is
// greyed so that it is never written back over the list.
struct X3DListRow {
  const char16_t *name;
  const char16_t *description;
  // Replaces the list in the row once the text passes kMaxListText characters.
  const char16_t *notice;
};

namespace {

// Longest point or vector list shown; a longer one shows a notice instead, greyed.
constexpr int kMaxListText = 1000;

const char16_t *const kFlagDescription = u"true 또는 false 중 하나를 지정합니다.";

// The two texts must stay equal to the "true" and "false" options that AddX3DRows adds, or the
// value would match none of its choices.
RowValue Flag(bool on) {
  return CString(on ? u"true" : u"false");
}

// A colour component of 0 to 1 as its byte: times 255, truncated, the low eight bits.
unsigned char ColourByte(float component) {
  // The clamp keeps the conversion to an integer in range for huge inputs. It does not limit the
  // colour: 0.5 gives 127.5 and so 127, while 1.5 gives 382, whose low eight bits are 126.
  const float scaled = std::clamp(component * 255.0f, -1e9f, 1e9f);
  return static_cast<unsigned char>(static_cast<long long>(scaled) & 0xff);
}

// The pointer must lead to at least three floats, read in the order red, green, blue.
RowValue Colour(const float *rgb) {
  return wxColour(ColourByte(rgb[0]), ColourByte(rgb[1]), ColourByte(rgb[2]));
}

// For nodes already known to be materials: AddX3DMaterialGroup checks with X3DNodeCast before it
// uses the table whose rows come here.
CX3D_X3DMaterialNode &Material(CX3DNodeBase &node) {
  return X3DNodeAs<CX3D_X3DMaterialNode>(node);
}

// Get_id is reached through the base class, so the same table serves a shape and an inline.
const X3DRowSpec kIdRows[] = {
    {u"id", RowKind::Text, u"객체의 이름을 지정합니다.",
     [](CX3DNodeBase &node) -> RowValue { return CString(node.Get_id()); }},
};

// The names of the three colour rows are repeated in IsColourRow, which decides whether an edited
// value gets its "#". A colour row added or renamed here has to be changed there too.
const X3DRowSpec kMaterialRows[] = {
    {u"diffuseColor", RowKind::Colour, u"diffuseColor",
     [](CX3DNodeBase &node) { return Colour(Material(node).Get_diffuseColor()); }},
    {u"emissiveColor", RowKind::Colour, u"emissiveColor",
     [](CX3DNodeBase &node) { return Colour(Material(node).Get_emissiveColor()); }},
    {u"specularColor", RowKind::Colour, u"specularColor",
     [](CX3DNodeBase &node) { return Colour(Material(node).Get_specularColor()); }},
    {u"ambientIntensity", RowKind::Float, u"ambientIntensity",
     [](CX3DNodeBase &node) -> RowValue { return Material(node).Get_ambientIntensity(); }},
    {u"shininess", RowKind::Float, u"shininess",
     [](CX3DNodeBase &node) -> RowValue { return Material(node).Get_shininess(); }},
    {u"transparency", RowKind::Float, u"transparency",
     [](CX3DNodeBase &node) -> RowValue { return Material(node).Get_transparency(); }},
};

// The index is pasted into the lambda body as a literal. Passed in at run time it would have to be
// captured, and a lambda with captures does not convert to the function pointer in X3DRowSpec.
#define VECTOR_ROW(name, type, getter, index)                                                      \
  X3DRowSpec {                                                                                     \
    name, RowKind::Float, name,                                                                    \
        [](CX3DNodeBase &node) -> RowValue { return X3DNodeAs<type>(node).getter()[index]; }       \
  }
#define FLOAT_ROW(name, type, getter)                                                              \
  X3DRowSpec {                                                                                     \
    name, RowKind::Float, name,                                                                    \
        [](CX3DNodeBase &node) -> RowValue { return X3DNodeAs<type>(node).getter(); }              \
  }
// Names no choices, which makes AddX3DRows offer "true" and "false".
#define FLAG_ROW(name, type, getter)                                                               \
  X3DRowSpec {                                                                                     \
    name, RowKind::Choice, kFlagDescription,                                                       \
        [](CX3DNodeBase &node) { return Flag(X3DNodeAs<type>(node).getter()); }                    \
  }

// These rows read the transform above the shown object, not the object itself; each component of a
// vector is a row of its own, so an edit names one component, such as translation_y.
const X3DRowSpec kTransformRows[] = {
    VECTOR_ROW(u"translation_x", CX3D_Transform, Get_translation, 0),
    VECTOR_ROW(u"translation_y", CX3D_Transform, Get_translation, 1),
    VECTOR_ROW(u"translation_z", CX3D_Transform, Get_translation, 2),
    VECTOR_ROW(u"rotation_x", CX3D_Transform, Get_rotation, 0),
    VECTOR_ROW(u"rotation_y", CX3D_Transform, Get_rotation, 1),
    VECTOR_ROW(u"rotation_z", CX3D_Transform, Get_rotation, 2),
    VECTOR_ROW(u"scale_x", CX3D_Transform, Get_scale, 0),
    VECTOR_ROW(u"scale_y", CX3D_Transform, Get_scale, 1),
    VECTOR_ROW(u"scale_z", CX3D_Transform, Get_scale, 2),
    VECTOR_ROW(u"center_x", CX3D_Transform, Get_center, 0),
    VECTOR_ROW(u"center_y", CX3D_Transform, Get_center, 1),
    VECTOR_ROW(u"center_z", CX3D_Transform, Get_center, 2),
};

// Read through the common geometry base, so the table fits several kinds; AddX3DGeometryGroups
// tries the cast before showing it.
const X3DRowSpec kGeneralGeometryRows[] = {
    FLAG_ROW(u"solid", CX3D_X3DGeometryNode, Get_solid),
};

const X3DRowSpec kBoxRows[] = {
    VECTOR_ROW(u"size_x", CX3D_Box, Get_size, 0),
    VECTOR_ROW(u"size_y", CX3D_Box, Get_size, 1),
    VECTOR_ROW(u"size_z", CX3D_Box, Get_size, 2),
};

const X3DRowSpec kConeRows[] = {
    FLOAT_ROW(u"bottomRadius", CX3D_Cone, Get_bottomRadius),
    FLOAT_ROW(u"height", CX3D_Cone, Get_height),
    FLOAT_ROW(u"subdivision", CX3D_Cone, Get_subdivision),
    FLOAT_ROW(u"topRadius", CX3D_Cone, Get_topRadius),
};

// The vertical count is element 0 of the subdivision and the horizontal one element 1: with 24 and
// 30 stored, subdivision_v shows 24 and subdivision_h shows 30.
const X3DRowSpec kSphereRows[] = {
    FLOAT_ROW(u"radius", CX3D_Sphere, Get_radius),
    VECTOR_ROW(u"subdivision_v", CX3D_Sphere, Get_subdivision, 0),
    VECTOR_ROW(u"subdivision_h", CX3D_Sphere, Get_subdivision, 1),
};

const X3DRowSpec kCylinderRows[] = {
    FLOAT_ROW(u"radius", CX3D_Cylinder, Get_radius),
    FLOAT_ROW(u"height", CX3D_Cylinder, Get_height),
    FLOAT_ROW(u"subdivision", CX3D_Cylinder, Get_subdivision),
    FLAG_ROW(u"side", CX3D_Cylinder, Get_side),
    FLAG_ROW(u"bottom", CX3D_Cylinder, Get_bottom),
    FLAG_ROW(u"top", CX3D_Cylinder, Get_top),
};
// VISIBILITY_ROW writes these two words out again as the row's value, so both places must change
// together. The specs keep only a span over these arrays, which therefore need static storage.
const char16_t *const kVisibilityChoices[] = {u"visible", u"hidden"};
const char16_t *const kTerrainTypes[] = {u"contour", u"contour bar", u"bar", u"point"};
const char16_t *const kElevationTypes[] = {u"color+height", u"color", u"height"};

// Turns a flag into one of the two words in kVisibilityChoices; since choices are given, "true"
// and "false" are not added.
#define VISIBILITY_ROW(name, type, getter)                                                         \
  X3DRowSpec {                                                                                     \
    name, RowKind::EditChoice, name,                                                               \
        [](CX3DNodeBase &node) -> RowValue {                                                       \
          return CString(X3DNodeAs<type>(node).getter() ? u"visible" : u"hidden");                 \
        },                                                                                         \
        0, kVisibilityChoices                                                                      \
  }
// The cast makes the value an int, as the row kind expects, whatever element type the getter
// returns; a fraction would be dropped.
#define WHOLE_ROW(name, description, type, getter, index)                                          \
  X3DRowSpec {                                                                                     \
    name, RowKind::Int, description, [](CX3DNodeBase &node) -> RowValue {                          \
      return static_cast<int>(X3DNodeAs<type>(node).getter()[index]);                              \
    }                                                                                              \
  }
#define TEXT_ROW(name, type, getter)                                                               \
  X3DRowSpec {                                                                                     \
    name, RowKind::Text, name,                                                                     \
        [](CX3DNodeBase &node) -> RowValue { return CString(X3DNodeAs<type>(node).getter()); }     \
  }

// Reads the size through the chart base class, which lets the terrain, contour and scatter tables
// share it. The help text is a separate argument because it differs from the label: "size x"
// against size_x.
#define CHART_SIZE_ROW(name, description, index)                                                   \
  X3DRowSpec {                                                                                     \
    name, RowKind::Float, description, [](CX3DNodeBase &node) -> RowValue {                        \
      return X3DNodeAs<CX3D_ChartNode>(node).Get_size()[index];                                    \
    }                                                                                              \
  }

// The subdivisions are Float rows here, while the contour shows its own as Int rows through
// WHOLE_ROW.
const X3DRowSpec kTerrainRows[] = {
    CHART_SIZE_ROW(u"size_x", u"size x", 0),
    CHART_SIZE_ROW(u"size_y", u"size y", 1),
    {u"subdivision_x", RowKind::Float, u"subdivision x",
     [](CX3DNodeBase &node) -> RowValue {
       return X3DNodeAs<CX3D_Terrain>(node).Get_subdivision()[0];
     }},
    {u"subdivision_y", RowKind::Float, u"subdivision y",
     [](CX3DNodeBase &node) -> RowValue {
       return X3DNodeAs<CX3D_Terrain>(node).Get_subdivision()[1];
     }},
    FLOAT_ROW(u"height", CX3D_Terrain, Get_height),
};

// The visibility rows of a chart; a scatter chart has no values, so not the last.
const X3DRowSpec kChartGuiRows[] = {
    VISIBILITY_ROW(u"grid_visible", CX3D_ChartNode, Get_grid_visible),
    VISIBILITY_ROW(u"outline_visible", CX3D_ChartNode, Get_outline_visible),
    VISIBILITY_ROW(u"xyaxis_visible", CX3D_ChartNode, Get_xyaxis_visible),
    VISIBILITY_ROW(u"zaxis_visible", CX3D_ChartNode, Get_zaxis_visible),
    VISIBILITY_ROW(u"value_visible", CX3D_GridChartNode, Get_value_visible),
};

// Draws on two classes: the type rows come from the terrain itself, the elevation limits and
// colours from the grid chart base it shares with the contour.
const X3DRowSpec kTerrainElevationRows[] = {
    {u"terrainType", RowKind::EditChoice, u"terrainType",
     [](CX3DNodeBase &node) -> RowValue {
       return CString(X3DNodeAs<CX3D_Terrain>(node).Get_terrainType());
     },
     0, kTerrainTypes},
    {u"elevationType", RowKind::EditChoice, u"elevationType",
     [](CX3DNodeBase &node) -> RowValue {
       return CString(X3DNodeAs<CX3D_Terrain>(node).Get_elevationType());
     },
     0, kElevationTypes},
    FLOAT_ROW(u"minElevation", CX3D_GridChartNode, Get_minElevation),
    FLOAT_ROW(u"maxElevation", CX3D_GridChartNode, Get_maxElevation),
    TEXT_ROW(u"colorElevation", CX3D_GridChartNode, Get_colorElevation),
};

const X3DRowSpec kContourRows[] = {
    CHART_SIZE_ROW(u"size_x", u"size x", 0),
    CHART_SIZE_ROW(u"size_y", u"size y", 1),
    FLOAT_ROW(u"height", CX3D_Contour, Get_height),
    WHOLE_ROW(u"subdivision_x", u"subdivision x", CX3D_Contour, Get_subdivision, 0),
    WHOLE_ROW(u"subdivision_y", u"subdivision y", CX3D_Contour, Get_subdivision, 1),
    WHOLE_ROW(u"subdivision_z", u"subdivision z", CX3D_Contour, Get_subdivision, 2),
    TEXT_ROW(u"hidden_points", CX3D_Contour, Get_hiddenPoint),
};

// The last three rows of the terrain's elevation table without its type rows, whose getters belong
// to CX3D_Terrain.
const X3DRowSpec kContourElevationRows[] = {
    FLOAT_ROW(u"minElevation", CX3D_GridChartNode, Get_minElevation),
    FLOAT_ROW(u"maxElevation", CX3D_GridChartNode, Get_maxElevation),
    TEXT_ROW(u"colorElevation", CX3D_GridChartNode, Get_colorElevation),
};

const X3DRowSpec kScatterChartRows[] = {
    CHART_SIZE_ROW(u"size_x", u"size x", 0),
    CHART_SIZE_ROW(u"size_y", u"size y", 1),
    FLOAT_ROW(u"height", CX3D_ScatterChart, Get_height),
};

// Read from the scatter chart's own class, one row for each end of each axis.
const X3DRowSpec kScatterChartAxisRows[] = {
    FLOAT_ROW(u"axis_x_min", CX3D_ScatterChart, Get_axis_x_min),
    FLOAT_ROW(u"axis_x_max", CX3D_ScatterChart, Get_axis_x_max),
    FLOAT_ROW(u"axis_y_min", CX3D_ScatterChart, Get_axis_y_min),
    FLOAT_ROW(u"axis_y_max", CX3D_ScatterChart, Get_axis_y_max),
    FLOAT_ROW(u"axis_z_min", CX3D_ScatterChart, Get_axis_z_min),
    FLOAT_ROW(u"axis_z_max", CX3D_ScatterChart, Get_axis_z_max),
};

#undef VECTOR_ROW
#undef FLOAT_ROW
#undef FLAG_ROW
#undef VISIBILITY_ROW
#undef WHOLE_ROW
#undef TEXT_ROW
#undef CHART_SIZE_ROW

const X3DRowSpec kLineSetRows[] = {
    {u"vertexCount", RowKind::Int, u"vertexCount",
     [](CX3DNodeBase &node) -> RowValue {
       return X3DNodeAs<CX3D_LineSet>(node).Get_vertexCount();
     }},
};

// The index lists are ordinary text rows: they are shown whole at any length, unlike points and
// vectors, which pass through AddX3DListGroup and its limit.
const X3DRowSpec kFaceSetRows[] = {
    {u"coordIndex", RowKind::Text, u"coordIndex",
     [](CX3DNodeBase &node) -> RowValue {
       return CString(X3DNodeAs<CX3D_IndexedFaceSet>(node).Get_coordIndex());
     }},
    {u"normalIndex", RowKind::Text, u"normalIndex",
     [](CX3DNodeBase &node) -> RowValue {
       return CString(X3DNodeAs<CX3D_IndexedFaceSet>(node).Get_normalIndex());
     }},
};

// Shown greyed. X3DWriteRoute would also offer an inline's url only to the transform around it,
// not to the inline, so enabling this row alone would not make it editable.
const X3DRowSpec kInlineRows[] = {
    {u"url", RowKind::Text, u"url",
     [](CX3DNodeBase &node) -> RowValue { return CString(X3DNodeAs<CX3D_Inline>(node).Get_url()); },
     kRowDisabled},
};

const X3DRowSpec kTextRows[] = {
    {u"string", RowKind::Text, u"text 내용",
     [](CX3DNodeBase &node) -> RowValue { return X3DNodeAs<CX3D_Text>(node).Get_string(); }},
};

const X3DListRow kPointRow = {u"point", u"coordinate를 지정합니다.", u"Point Length Too Long."};
const X3DListRow kVectorRow = {u"vector", u"vector를 지정합니다.", u"vector Length Too Long."};

// The shape's geometry; without one, its first child that is a 3D text; else null.
CX3DNodeBase *GeometryOf(CX3DNodeBase &shape) {
  // The cast turns away nodes that are not shapes, so callers can ask about any node and must be
  // ready for null.
  auto *node = X3DNodeCast<CX3D_X3DShapeNode>(&shape);
  if (node == nullptr)
    return nullptr;
  // A geometry set on the shape wins; the text children are looked at only when there is none.
  if (CX3DNodeBase *geometry = node->Get_geometry())
    return geometry;
  // Only direct children are searched, in sibling order, and the first text ends the search.
  for (CX3DNodeBase *child = shape.GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_X3D_TEXT)
      return child;
  return nullptr;
}

// Null when the node is no shape, or when the shape lacks an appearance or a material;
// X3DWriteRoute removes that null from its list.
CX3DNodeBase *MaterialOf(CX3DNodeBase &shape) {
  auto *node = X3DNodeCast<CX3D_X3DShapeNode>(&shape);
  CX3D_Appearance *appearance = node != nullptr ? node->Get_appearance() : nullptr;
  return appearance != nullptr ? appearance->Get_material() : nullptr;
}

// Looks at the direct parent only; a transform further up does not count as the object's own.
CX3DNodeBase *TransformOf(CX3DNodeBase &node) {
  CX3DNodeBase *parent = node.GetParent();
  return parent != nullptr && parent->Get_pg_type() == DEF_X3D_TRANSFORM ? parent : nullptr;
}

// The format must hold one %s, which takes the name of the node, as in u"(%s) Box Properties".
CString Caption(const char16_t *format, CX3DNodeBase &node) {
  CString caption;
  caption.Format(format, CString(node.Get_pg_nodename()));
  return caption;
}

// Exact match against the names in kMaterialRows; any other row is written without the "#".
bool IsColourRow(const CString &name) {
  return name == u"diffuseColor" || name == u"emissiveColor" || name == u"specularColor";
}

// The live node of that handler, pointer and serial number: found in the handler's tree.
bool IsInTree(CX3DNodeBase *root, const CX3DNodeBase *node, double serial) {
  // Walks the siblings in the loop and goes down into children by recursion, so the call depth
  // follows the nesting of the tree. The siblings of the root are searched as well, and a null
  // root gives false.
  for (CX3DNodeBase *at = root; at != nullptr; at = at->GetNextSibling()) {
    // The sought node may already be gone, so its pointer is only compared and never followed; the
    // serial number is read from the tree's own node. It tells the remembered node from a newer
    // one at the same address.
    if (at == node && at->GetSystemID() == serial)
      return true;
    if (IsInTree(at->GetFirstChild(), node, serial))
      return true;
  }
  return false;
}

// Whether the page is one of the project's loaded pages; a page of no project counts as loaded.
bool IsLoadedPage(const CX3DHandler *page) {
  // Without an active project there is no page list to check against.
  if (qmrGetActiveProject() == nullptr)
    return true;
  const QmrPtrList *pages = qmrGetPageList();
  // Compares addresses only, so a page that has been deleted can be asked about. A null list skips
  // the loop and counts as not loaded.
  for (int i = 0; pages != nullptr && i < pages->count; ++i)
    if (static_cast<const QmrPageFileStruct *>(pages->items[i])->pX3DHandler == page)
      return true;
  return false;
}

} // namespace

// Gives the remembered node only after finding it again in its page, since page and node can go
// away while the pane still holds their addresses. Callers get null both when nothing is shown and
// when the node is gone.
CX3DNodeBase *CPropertiesWnd::GetCurrentX3DNode() const {
  if (m_pX3DNode == nullptr)
    return nullptr;
  // A node of no page is its owner's to keep alive.
  if (m_pX3DHandler == nullptr)
    return m_pX3DNode;
  // Stays false when the lambda leaves early, so an unloaded page gives null.
  bool live = false;
  RunWhileWorkerParked([&] {
    // A page closed since, or a new one at its address, is not the page of the node.
    if (!IsLoadedPage(m_pX3DHandler))
      return;
    // The handler is followed only here, after IsLoadedPage has found it in the list; asking for
    // the root any earlier could read a deleted page.
    live = m_pX3DHandler->GetRootObject() != nullptr &&
           IsInTree(m_pX3DHandler->GetRootObject(), m_pX3DNode, m_dX3DSerial);
  });
  return live ? m_pX3DNode : nullptr;
}

// A null page is turned away first, because a shown node without a page also has a null handler
// stored and would otherwise match.
void CPropertiesWnd::ForgetX3DPage(const CX3DHandler *page) {
  if (page != nullptr && m_pX3DHandler == page)
    ShowX3DNode(nullptr);
}

// The three fields belong together and are taken while the node is alive. GetCurrentX3DNode later
// compares the serial number without touching the node, so it cannot be fetched at that point.
// Null resets all three.
void CPropertiesWnd::SetCurrentX3DNode(CX3DNodeBase *node) {
  m_pX3DNode = node;
  m_dX3DSerial = node != nullptr ? node->GetSystemID() : 0;
  m_pX3DHandler = node != nullptr ? node->GetX3DHandler() : nullptr;
}

// Builds one group from a table: each row's value is read from the node once, at this moment, so
// later changes to the node show only after the groups are built again.
void CPropertiesWnd::AddX3DRows(const CString &caption, std::span<const X3DRowSpec> rows,
                                CX3DNodeBase &node) {
  wxPGProperty *group = AppendGroup(caption);
  for (const X3DRowSpec &spec : rows) {
    const wxString label = ToWx(CString(spec.name));
    // The name is qualified by the group, so that equal labels in differently named groups remain
    // apart, while the label shown stays short.
    wxPGProperty *row = MakeValueRow(spec.kind, spec.flags, spec.value(node), label,
                                     group->GetName() + "." + label);
    // Succeeds for rows that offer a list and skips text, number and colour rows, so choices in
    // the spec of such a row would have no effect.
    if (auto *choices = dynamic_cast<ChoiceTextProperty *>(row)) {
      // Only an empty list gets the two flag words; a visibility row offers just "visible" and
      // "hidden".
      if (spec.choices.empty()) {
        choices->AddOption("true");
        choices->AddOption("false");
      }
      for (const char16_t *choice : spec.choices)
        choices->AddOption(ToWx(CString(choice)));
    }
    row->SetHelpString(ToWx(CString(spec.description)));
    if ((spec.flags & kRowDisabled) != 0)
      row->Enable(false);
    // From here on the grid owns the row.
    GetGrid()->AppendIn(group, row);
  }
}

// Shows one long text as a group with a single row. The value function of a spec cannot capture
// the text, so the row is made empty through AddX3DRows and filled afterwards.
void CPropertiesWnd::AddX3DListGroup(CX3DNodeBase &node, const X3DListRow &list,
                                     const CString &text) {
  // Strictly greater: 1000 characters are still shown and can be edited, 1001 bring up the notice.
  const bool tooLong = text.GetLength() > kMaxListText;
  const X3DRowSpec row = {list.name, RowKind::Text, list.description,
                          [](CX3DNodeBase &) -> RowValue { return CString(); },
                          tooLong ? unsigned(kRowDisabled) : 0u};
  AddX3DRows(Caption(u"(%s) Properties", node), {&row, 1}, node);
  // AddX3DRows has just appended its single row, which makes it the last item of the grid. Nothing
  // may be added between the two calls, or the text would land in another row.
  wxPGProperty *shown = GetGrid()->GetLastItem(wxPG_ITERATE_DEFAULT);
  shown->SetValueFromString(ToWx(tooLong ? CString(list.notice) : text));
}

// Rebuilds the whole tab for one node. The old rows go first and the node is remembered before its
// type is looked at, so null leaves an empty tab with nothing current, and a type without groups
// leaves an empty tab with the node still current.
void CPropertiesWnd::AddX3DNodeGroups(CX3DNodeBase *node) {
  ClearGrid();
  SetCurrentX3DNode(node);
  if (node == nullptr)
    return;
  switch (node->Get_pg_type()) {
  // The scene root gets a heading without rows.
  case DEF_X3D_X3D:
    AppendGroup(Caption(u"(%s) Properties", *node));
    break;
  case DEF_X3D_SHAPE:
    AddX3DGeometryGroups(node);
    break;
  // An inline takes its transform rows from the same parent lookup as a shape, but has neither
  // material nor geometry groups.
  case DEF_X3D_INLINE:
    SetPropListFont();
    AddX3DRows(Caption(u"(%s) Inline Properties", *node), kIdRows, *node);
    AddX3DTransformGroup(node);
    AddX3DInlineGroup(node);
    break;
  default:
    break;
  }
}

// The groups appear in the order of these calls. The geometry is looked up once and its type picks
// the table, which keeps the casts in the row lambdas valid.
void CPropertiesWnd::AddX3DGeometryGroups(CX3DNodeBase *shape) {
  SetPropListFont();
  AddX3DShapeGroup(shape);
  AddX3DMaterialGroup(shape);
  AddX3DTransformGroup(shape);
  CX3DNodeBase *geometry = GeometryOf(*shape);
  // A shape without geometry keeps only its material and transform groups; AddX3DShapeGroup has
  // skipped the id as well.
  if (geometry == nullptr)
    return;
  // The general group depends on the class, not the type code, so a geometry of a kind not listed
  // below can still show its solid flag.
  if (X3DNodeCast<CX3D_X3DGeometryNode>(geometry) != nullptr)
    AddX3DRows(u"General Geometry", kGeneralGeometryRows, *geometry);
  switch (geometry->Get_pg_type()) {
  case DEF_X3D_BOX:
    AddX3DBoxGroup(geometry);
    break;
  case DEF_X3D_CONE:
    AddX3DConeGroup(geometry);
    break;
  case DEF_X3D_CYLINDER:
    AddX3DCylinderGroup(geometry);
    break;
  case DEF_X3D_SPHERE:
    AddX3DSphereGroup(geometry);
    break;
  case DEF_X3D_LINESET:
    AddX3DLineSetGroup(geometry);
    break;
  case DEF_X3D_INDEXED_FACESET:
    AddX3DFaceSetGroup(geometry);
    break;
  case DEF_X3D_TEXT:
    AddX3DTextGroup(geometry);
    break;
  case DEF_X3D_TERRAIN:
    AddX3DTerrainGroup(geometry);
    break;
  case DEF_X3D_CONTOUR:
    AddX3DContourGroup(geometry);
    break;
  case DEF_X3D_SCATTER_CHART:
    AddX3DScatterChartGroup(geometry);
    break;
  default:
    break;
  }
}

// The caption names the geometry, but the id row reads the shape, and X3DWriteRoute sends an
// edited id to the shape too.
void CPropertiesWnd::AddX3DShapeGroup(CX3DNodeBase *shape) {
  if (CX3DNodeBase *geometry = GeometryOf(*shape))
    AddX3DRows(Caption(u"(%s) Shape Properties", *geometry), kIdRows, *shape);
}

// MaterialOf can give null, and the code relies on the cast giving null in turn before the
// material is dereferenced.
void CPropertiesWnd::AddX3DMaterialGroup(CX3DNodeBase *shape) {
  CX3DNodeBase *material = MaterialOf(*shape);
  if (X3DNodeCast<CX3D_X3DMaterialNode>(material) != nullptr)
    AddX3DRows(Caption(u"(%s) Properties", *material), kMaterialRows, *material);
}

// Shows nothing when the direct parent is no transform, so such an object has no translation,
// rotation, scale or center rows to edit.
void CPropertiesWnd::AddX3DTransformGroup(CX3DNodeBase *node) {
  if (CX3DNodeBase *transform = TransformOf(*node))
    AddX3DRows(Caption(u"(%s) Properties", *transform), kTransformRows, *transform);
}

// Like the other single-kind groups below, this expects a node whose type code was checked by the
// switch in AddX3DGeometryGroups; the row lambdas cast without a check of their own here.
void CPropertiesWnd::AddX3DBoxGroup(CX3DNodeBase *box) {
  AddX3DRows(Caption(u"(%s) Box Properties", *box), kBoxRows, *box);
}

void CPropertiesWnd::AddX3DConeGroup(CX3DNodeBase *cone) {
  AddX3DRows(Caption(u"(%s) Cone Properties", *cone), kConeRows, *cone);
}

void CPropertiesWnd::AddX3DSphereGroup(CX3DNodeBase *sphere) {
  AddX3DRows(Caption(u"(%s) Sphere Properties", *sphere), kSphereRows, *sphere);
}

void CPropertiesWnd::AddX3DCylinderGroup(CX3DNodeBase *cylinder) {
  AddX3DRows(Caption(u"(%s) Sphere Properties", *cylinder), kCylinderRows, *cylinder);
}

// The points live in a separate node, so they form a second group captioned with that node's name.
// A coord of another class than CX3D_Coordinate gets no point group.
void CPropertiesWnd::AddX3DLineSetGroup(CX3DNodeBase *lineSet) {
  AddX3DRows(Caption(u"(%s) Sphere Properties", *lineSet), kLineSetRows, *lineSet);
  CX3DNodeBase *coord = X3DNodeAs<CX3D_LineSet>(*lineSet).Get_coord();
  if (auto *coordinate = X3DNodeCast<CX3D_Coordinate>(coord))
    AddX3DListGroup(*coordinate, kPointRow, coordinate->Get_point());
}

// Points and vectors are read from the coord and normal nodes, the same two that X3DWriteRoute
// adds for edits. Either may be missing, and its group is then left out.
void CPropertiesWnd::AddX3DFaceSetGroup(CX3DNodeBase *faceSet) {
  AddX3DRows(Caption(u"(%s) FaceSet Properties", *faceSet), kFaceSetRows, *faceSet);
  auto &composed = X3DNodeAs<CX3D_X3DComposedGeometryNode>(*faceSet);
  if (auto *coordinate = X3DNodeCast<CX3D_Coordinate>(composed.Get_coord()))
    AddX3DListGroup(*coordinate, kPointRow, coordinate->Get_point());
  if (CX3D_Normal *normal = composed.Get_normal())
    AddX3DListGroup(*normal, kVectorRow, normal->Get_vector());
}

void CPropertiesWnd::AddX3DInlineGroup(CX3DNodeBase *inlineNode) {
  AddX3DRows(Caption(u"(%s) Inline Properties", *inlineNode), kInlineRows, *inlineNode);
}

// The node may be a text child of the shape, found by GeometryOf, and not its geometry.
void CPropertiesWnd::AddX3DTextGroup(CX3DNodeBase *text) {
  AddX3DRows(Caption(u"(%s) 3d text Properties", *text), kTextRows, *text);
}

// Lists the nodes an edited row is offered to. Order matters, because UpdateX3DNodeProperty stops
// at the first that accepts: for a box under a transform it is shape, box, material, transform.
// The list may be empty but holds no null.
std::vector<CX3DNodeBase *> CPropertiesWnd::X3DWriteRoute(CX3DNodeBase &node, const CString &name) {
  std::vector<CX3DNodeBase *> route;
  // An id names the object shown: it reaches no node around it.
  if (name == u"id") {
    // Returning here keeps a new id from being offered to the geometry, material or transform once
    // the shown object has refused it, which could rename the wrong node.
    if (node.Get_pg_type() == DEF_X3D_SHAPE || node.Get_pg_type() == DEF_X3D_INLINE)
      route.push_back(&node);
    return route;
  }
  if (node.Get_pg_type() == DEF_X3D_INLINE) {
    // May add null, when the inline has no transform around it; the erase at the end removes it.
    route.push_back(TransformOf(node));
  } else if (node.Get_pg_type() == DEF_X3D_SHAPE) {
    CX3DNodeBase *geometry = GeometryOf(node);
    // Geometry, material and transform can each be null here; the gaps are closed in one go below.
    route = {&node, geometry, MaterialOf(node), TransformOf(node)};
    // A face set keeps its points and vectors in its coordinate and normal nodes.
    if (auto *composed = X3DNodeCast<CX3D_X3DComposedGeometryNode>(geometry)) {
      route.push_back(composed->Get_coord());
      route.push_back(composed->Get_normal());
    }
  }
  // UpdateX3DNodeProperty passes each entry on as a target without testing it, so the nulls have
  // to go first.
  std::erase(route, nullptr);
  return route;
}

// Offers the edited row to the nodes of the route until one takes it. The node must not be null; a
// node that is neither shape nor inline is ignored without a message.
void CPropertiesWnd::UpdateX3DNodeProperty(CX3DNodeBase *node, const EditedRow &row) {
  const int code = node->Get_pg_type();
  if (code != DEF_X3D_SHAPE && code != DEF_X3D_INLINE)
    return;
  CX3DHandler *page = nullptr;
  std::vector<CX3DNodeBase *> route;
  // The page and the route are read from the tree in one parked step, so both describe the same
  // state. The writes follow after that step has ended.
  RunWhileWorkerParked([&] {
    page = node->GetX3DHandler();
    route = X3DWriteRoute(*node, row.name);
  });
  // A shape without a page is left alone silently, whereas an inline goes on with a null page.
  if (code == DEF_X3D_SHAPE && page == nullptr)
    return;
  CString value = row.value;
  // The row holds the bare digits, so ff8000 is sent as #ff8000. Only a shape has a material in
  // its route, so an inline needs no such prefix.
  if (code == DEF_X3D_SHAPE && IsColourRow(row.name))
    value = u"#" + value;
  for (CX3DNodeBase *target : route)
    if (qmrSetAttribute3DByNodeSync(page, target, row.name, value, true, true))
      return;
  // Reached when each node refused the row and also when the route was empty, so the user hears of
  // either case once.
  qm::MessageBox(u"Could not update properties value.", CString(), qm::MB_OK);
}

void CPropertiesWnd::AddX3DTerrainGroup(CX3DNodeBase *terrain) {
  AddX3DRows(Caption(u"(%s) Terrain Properties", *terrain), kTerrainRows, *terrain);
  AddX3DRows(Caption(u"(%s) Terrain GUI Properties", *terrain), kChartGuiRows, *terrain);
  AddX3DRows(Caption(u"(%s) Elevation Properties", *terrain), kTerrainElevationRows, *terrain);
}

void CPropertiesWnd::AddX3DContourGroup(CX3DNodeBase *contour) {
  AddX3DRows(Caption(u"(%s) Contour3D Properties", *contour), kContourRows, *contour);
  AddX3DRows(Caption(u"(%s) Contour GUI Properties", *contour), kChartGuiRows, *contour);
  AddX3DRows(Caption(u"(%s) Elevation Properties", *contour), kContourElevationRows, *contour);
}

// The GUI group takes the first four entries of kChartGuiRows, leaving out value_visible, which is
// read through CX3D_GridChartNode. That row must stay the last, and a row added before it changes
// what the four are.
void CPropertiesWnd::AddX3DScatterChartGroup(CX3DNodeBase *chart) {
  AddX3DRows(Caption(u"(%s) ScatterChart3D Properties", *chart), kScatterChartRows, *chart);
  AddX3DRows(Caption(u"(%s) ScatterChart3D GUI Properties", *chart),
             std::span<const X3DRowSpec>(kChartGuiRows).first(4), *chart);
  AddX3DRows(Caption(u"(%s) ScatterChart3D Axis Properties", *chart), kScatterChartAxisRows,
             *chart);
}
