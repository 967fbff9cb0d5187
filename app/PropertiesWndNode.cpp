// The property tab of a page node: its builders in order and the write-back of an edited row.
#include "app/PropertiesWnd.h"

#include "app/ChoiceTextProperty.h"
#include "app/CommandIds.h"
#include "app/DlgStyle.h"
#include "app/ObjectToolBar.h"
#include "app/PropertiesHost.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgFillGradient.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/propgrid/propgrid.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool IsOneOf(const CString &name, std::initializer_list<const char16_t *> names) {
  for (const char16_t *candidate : names)
    if (name == candidate)
      return true;
  return false;
}

// Rows whose value is a colour, written as "#" and six hexadecimal digits.
const std::initializer_list<const char16_t *> kColourRows = {u"fill",
                                                             u"stroke",
                                                             u"color",
                                                             u"text-color",
                                                             u"grid-stroke",
                                                             u"font-color",
                                                             u"band-high-fill",
                                                             u"band-low-fill",
                                                             u"symbol-fill",
                                                             u"stop-color",
                                                             u"symbol-stroke",
                                                             u"xaxis-font-color",
                                                             u"yaxis-font-color",
                                                             u"value-font-color"};

// Rows that change which rows exist: the tab is rebuilt after their write.
const std::initializer_list<const char16_t *> kRebuildRows = {
    u"gradient", u"label-format", u"trend-flow", u"bar-visible", u"current-value-type",
    u"auto",     u"interface",    u"variable",   u"type",        u"struct",
    u"DrawType", u"use-text"};

double NumberOf(const CString &text) {
  return std::strtod(qm::ToUtf8(text).c_str(), nullptr);
}

// The value name of an initial-value row: the row name after its first blank.
CString InitialValueName(const CString &rowName) {
  const int blank = rowName.Find(u' ');
  return blank < 0 ? rowName : rowName.Mid(blank + 1);
}

void Report(const char16_t *format, const CString &first) {
  CString message;
  message.Format(format, first);
  qm::MessageBox(message, CString(), qm::MB_OK);
}

// The n-th child of kind stop (counting from 1); null when there is none.
CSvgNodeBase *NthStop(CSvgNodeBase *gradient, int n) {
  for (CSvgNodeBase *child = gradient->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_STOP && --n == 0)
      return child;
  return nullptr;
}

// Trend parts whose size and position are refused below 0 and marked user-set otherwise.
void MarkUserSet(CSvgNodeBase *target, const CString &name) {
  if (auto *trend = dynamic_cast<CSvgNodePgTrend *>(target)) {
    if (name == u"width")
      trend->Set_widthflag(true);
    else if (name == u"height")
      trend->Set_heightflag(true);
  } else if (auto *graph = dynamic_cast<CSvgNodePgTrendGraph *>(target)) {
    if (name == u"x")
      graph->Set_x_flag(true);
    else if (name == u"y")
      graph->Set_y_flag(true);
    else if (name == u"width")
      graph->Set_width_flag(true);
    else if (name == u"height")
      graph->Set_height_flag(true);
  } else if (auto *title = dynamic_cast<CSvgNodePgTrendTitle *>(target)) {
    if (name == u"x")
      title->Set_x_flag(true);
    else if (name == u"y")
      title->Set_y_flag(true);
  }
}

bool IsUserSetRow(CSvgNodeBase *target, const CString &name) {
  switch (target->Get_pg_type()) {
  case DEF_NODE_PG_TREND:
    return IsOneOf(name, {u"width", u"height"});
  case DEF_NODE_PG_TRENDGRAPH:
    return IsOneOf(name, {u"x", u"y", u"width", u"height"});
  case DEF_NODE_PG_TRENDTITLE:
    return IsOneOf(name, {u"x", u"y"});
  default:
    return false;
  }
}

CSvgNodeGradient *GradientOf(CSvgNodeBase *node) {
  auto *graphic = dynamic_cast<CSvgNodeGbase *>(node);
  return graphic != nullptr ? graphic->GetGradientNode() : nullptr;
}

// The rows of a gradient's geometry.
const std::initializer_list<const char16_t *> kGradientCoordinates = {
    u"x1", u"y1", u"x2", u"y2", u"cx", u"cy", u"r", u"fx", u"fy"};

// The tree's element of the node's gradient and the one that holds its stops; both null but
// on a page drawn by SVG's rules.
struct TreeGradient {
  CSvgNodeGradient *element = nullptr;
  CSvgNodeGradient *stops = nullptr;
};

TreeGradient TreeGradientOf(CSvgNodeBase *node) {
  auto *graphic = dynamic_cast<CSvgNodeGbase *>(node);
  if (graphic == nullptr)
    return {};
  return {TreeFillGradient(*graphic), TreeFillGradientStops(*graphic)};
}

// A symbol's new id: its instances refer to it, and the frame's view title and symbol panes
// show it.
void RenameSymbol(IPropertiesHost *host, const CString &oldId, const CString &newId) {
  qmrSetModifyUseHref(u"#" + oldId, u"#" + newId);
  if (host == nullptr)
    return;
  host->RenameSymbolView(oldId, newId);
  // Without a project in the frame its explorer and panes list no libraries to refresh.
  if (!host->IsProjectLoaded())
    return;
  host->RefreshHmiBranch();
  host->RefreshLogicBranch();
  if (CObjectToolBar *pane = host->GetSymbolPane(ID_VIEW_HMI_SYMBOLS))
    pane->FillHmiLibraries(true);
  if (CObjectToolBar *pane = host->GetSymbolPane(ID_VIEW_LOGIC_SYMBOLS))
    pane->FillLogicLibraries(true);
}

} // namespace

void CPropertiesWnd::AddNodePropertyGroups(CSvgNodeBase *node) {
  SetPropListFont();
  if (CSvgNodeBase *child = node->GetFirstChild())
    AddLinkGroup(child);
  if (CSvgNodeBase *parent = node->GetParent();
      parent != nullptr && parent->Get_pg_type() == DEF_NODE_PG_PIN)
    AddPinGroup(parent);
  AddGeneralGroup(node);
  AddBrushGroup(node);
  AddPenGroup(node);
  AddArrowGroup(node);
  AddFontGroup(node);
  AddLayoutGroup(node);
  AddTransformGroup(node);
  AddStyleClassGroup(node);
  AddTrendGroup(node);
  AddTrendSeriesGroup(node);
  AddTrendTitleGroup(node);
  AddTrendLegendGroup(node);
  AddTrendXaxisGroup(node);
  AddTrendYaxisGroup(node);
  AddTrendGraphGroup(node);
  AddEditBoxGroup(node);
  AddContourGroup(node);
  switch (node->Get_pg_type()) {
  case DEF_NODE_POLYGON:
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
  case DEF_NODE_RECT:
  case DEF_NODE_PATH:
    AddTextGroup(node);
    break;
  default:
    break;
  }
}

void CPropertiesWnd::EditLocalStyle(CSvgNodeBase *node, const EditedRow &row) {
  std::unique_ptr<CDlgStyle> dialog;
  RunWhileWorkerParked([&] { dialog = std::make_unique<CDlgStyle>(this, node); });
  if (dialog->ShowModal() != wxID_OK)
    return;
  // The worker ran while the dialog was open and may have deleted the node.
  if (GetCurrentNode() != node)
    return;
  CSvgHandler *page = node->GetSvgHandler();
  if (page == nullptr)
    return;
  CString declarations;
  bool taken = false;
  RunWhileWorkerParked([&] {
    declarations = dialog->GetResource().GetStyleValue(true);
    // An edit of the page like any other: one undo step, and the page marked modified.
    page->UpdateAttribute(node, u"style", declarations, true, false);
    auto *graphic = dynamic_cast<CSvgNodeGbase *>(node);
    taken = graphic != nullptr && graphic->Get_pg_local_style() != nullptr;
  });
  auto *style = dynamic_cast<ChoiceTextProperty *>(FindRow(row));
  if (style == nullptr)
    return;
  style->RemoveAllOptions();
  if (taken) {
    style->SetValue(ToWx(declarations));
    style->AddOption("<Modify> style");
    style->AddOption("<Delete> style");
  } else {
    style->SetValue("New");
    style->AddOption("<Add> style");
  }
  GetGrid()->RefreshProperty(style);
}

void CPropertiesWnd::UpdateNodeProperty(CSvgNodeBase *node, const EditedRow &row) {
  const CString &name = row.name;
  CString value = row.value;
  if ((name == u"id" || name == u"type") && qmrGetScriptOperationMode()) {
    qmrSetScriptOperationMode(0);
    qmrSetTaskOperationMode(QMR_MODE_EDIT, 24, true);
  }
  // The mode switches wait for the worker, which may have deleted the node meanwhile.
  if (GetCurrentNode() != node)
    return;
  CSvgHandler *page = node->GetSvgHandler();
  if (page == nullptr) {
    qm::MessageBox(u"Failed to obtain Svg Handler.", CString(), qm::MB_OK);
    return;
  }
  if (name == u"style" && EditStyleChoice(node, *page, row))
    return;
  if (IsOneOf(name, kColourRows))
    value = u"#" + value;
  // The class list offers rules as "element.name"; the node takes the class name as CSS writes
  // it, which selects that rule for the node's element.
  if (row.group == u"Style & Class" && name == u"class") {
    if (const int dot = value.Find(u'.'); dot >= 0)
      value = value.Mid(dot + 1);
  }

  CSvgNodeBase *target = node;
  // A trend's duration is written as its attribute (so the page is saved with it) and shows
  // again from the node.
  bool rebuild = IsOneOf(name, kRebuildRows) ||
                 (node->Get_pg_type() == DEF_NODE_PG_TREND && name == u"duration");
  CSvgNodeBase *parent = node->GetParent();
  if (row.group == u"PIN Properties" && parent != nullptr &&
      parent->Get_pg_type() == DEF_NODE_PG_PIN) {
    if (row.level1 == u"initial") {
      const CString valueName = InitialValueName(name);
      bool set = false;
      RunWhileWorkerParked(
          [&] { set = page->SetUsePinValue(parent->GetParent(), valueName, value); });
      if (!set)
        Report(u"%s - Initial value could not be set.", valueName);
      return;
    }
    target = parent;
  } else if (row.group == u"LINK Properties") {
    if (CSvgNodeBase *link = node->GetFirstChild();
        link != nullptr && link->Get_pg_type() == DEF_NODE_PG_LINK)
      target = link;
  } else if (row.group == u"Brush" && row.level1 == u"Gradient" &&
             IsGraphicKind(node->Get_pg_type())) {
    if (!FindGradientTarget(node, row, value, target, rebuild))
      return;
  }

  auto *symbol = dynamic_cast<CSvgNodeSymbol *>(target);
  if (symbol != nullptr && row.level1 == u"initial") {
    bool set = false;
    RunWhileWorkerParked([&] {
      set = symbol->SetValueByName(InitialValueName(name), value, true);
      if (set)
        page->SetModify(true);
    });
    if (!set)
      Report(u"%s - Initial value could not be set.", InitialValueName(name));
    return;
  }

  if (IsUserSetRow(target, name)) {
    if (NumberOf(value) < 0) {
      qm::MessageBox(u"Values less than 0 can not be entered.", CString(), qm::MB_OK);
      return;
    }
    RunWhileWorkerParked([&] {
      MarkUserSet(target, name);
      page->SetModify(true);
    });
  }
  if (target->Get_pg_type() == DEF_NODE_USE && name == u"interface-id") {
    qmrSetUseAttribute_interface_id(page, target, value);
    return;
  }
  if (target->Get_pg_type() == DEF_NODE_USE && name == u"interface") {
    qmrSetUseAttribute_interface(page, target, value);
    // The request is only posted: the rebuild waits until the worker has run it.
    RunWhileWorkerParked([] {});
    ShowSvgNode(GetCurrentNode());
    return;
  }

  WriteNodeAttribute(*page, target, row, value, rebuild);
}

bool CPropertiesWnd::EditStyleChoice(CSvgNodeBase *node, CSvgHandler &page, const EditedRow &row) {
  if (row.value == u"<Add> style" || row.value == u"<Modify> style") {
    EditLocalStyle(node, row);
    return true;
  }
  if (row.value != u"<Delete> style")
    return false;
  RunWhileWorkerParked([&] { page.UpdateAttribute(node, u"style", u"", true, false); });
  if (auto *style = dynamic_cast<ChoiceTextProperty *>(FindRow(row))) {
    style->RemoveAllOptions();
    style->SetValue(wxString());
    style->AddOption("<Add> style");
  }
  return true;
}

bool CPropertiesWnd::FindGradientTarget(CSvgNodeBase *node, const EditedRow &row, CString &value,
                                        CSvgNodeBase *&target, bool &rebuild) {
  const CString &name = row.name;
  CSvgNodeGradient *gradient = GradientOf(node);
  // A page drawn by SVG's rules saves the gradient elements of its tree, which the shape's
  // gradient is a resolved copy of: the edit goes to the element (its stops to the element
  // whose stops the copy took) in the form the element keeps.
  TreeGradient tree;
  RunWhileWorkerParked([&] { tree = TreeGradientOf(node); });
  const bool stopRow = row.level2.Left(5) == u"stop ";
  if (tree.element != nullptr && gradient != nullptr) {
    if (stopRow && name == u"offset")
      value += u"%";
    else if (!stopRow && IsOneOf(name, kGradientCoordinates))
      value = SvgGradientRowText(*gradient, name.View(), value);
  }
  CSvgNodeBase *stops = tree.element != nullptr ? tree.stops : gradient;
  if (stopRow) {
    if (gradient == nullptr) {
      qm::MessageBox(u"error : Missed gradient attribute.", CString(), qm::MB_OK);
      return false;
    }
    const int n = std::atoi(qm::ToUtf8(row.level2.Mid(5)).c_str());
    RunWhileWorkerParked([&] {
      if (CSvgNodeBase *stop = stops != nullptr ? NthStop(stops, n) : nullptr)
        target = stop;
    });
  } else {
    if (gradient == nullptr) {
      qm::MessageBox(u"error : Missed attribute.", CString(), qm::MB_OK);
      return false;
    }
    target = tree.element != nullptr ? tree.element : gradient;
    if (name == u"stop-count" && tree.element != nullptr && stops != nullptr)
      target = stops;
    rebuild = rebuild || name == u"stop-count" || name == u"gradient-type";
  }
  return true;
}

void CPropertiesWnd::WriteNodeAttribute(CSvgHandler &page, CSvgNodeBase *target,
                                        const EditedRow &row, const CString &value, bool rebuild) {
  const CString &name = row.name;
  const CString oldId(target->Get_id());
  CString kind;
  if (target->Get_pg_type() == DEF_NODE_USE) {
    const CString type(target->Get_type());
    if (type == u"hmi" || type == u"logic")
      kind = type;
  }
  const bool isSymbol = target->Get_pg_type() == DEF_NODE_SYMBOL;
  if (!qmrSetAttributeByNodeSync(&page, target, name, value, true, true)) {
    CString message;
    message.Format(u"Could not update property value - %s=%s", name, value);
    qm::MessageBox(message, CString(), qm::MB_OK);
    if (wxPGProperty *shown = FindRow(row))
      shown->SetValueFromString(ToWx(row.value));
    return;
  }
  if (name == u"id") {
    qmrNotifyDeleteObject(&page, oldId, kind);
    if (isSymbol)
      RenameSymbol(m_pHost, oldId, value);
  }
  if (rebuild)
    ShowSvgNode(GetCurrentNode());
}
