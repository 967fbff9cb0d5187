#include "sdk/svg/SvgHandler.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/core/FixedText.h"
#include "sdk/core/ObjectId.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeDefs.h"
#include "sdk/svg/SvgNodeDesc.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeG.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgHmi.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgSetPin.h"
#include "sdk/svg/SvgNodePgStruct.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeScript.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeStyle.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace {

void ShowError(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
}

bool HasId(CSvgNodeBase *node, std::u16string_view id) {
  return std::u16string_view(node->Get_id()) == id;
}

struct ElementType {
  std::u16string_view name;
  int code;
};

// Element names of a page file and their type codes.
constexpr ElementType kElementTypes[] = {
    {u"pg-resource", DEF_NODE_PG_RESOURCE},
    {u"pg-logic", DEF_NODE_PG_LOGIC},
    {u"pg-hmi", DEF_NODE_PG_HMI},
    {u"style", DEF_NODE_STYLE},
    {u"#text", DEF_NODE_SHARP_TEXT},
    {u"#cdata-section", DEF_NODE_CDATA},
    {u"defs", DEF_NODE_DEFS},
    {u"symbol", DEF_NODE_SYMBOL},
    {u"desc", DEF_NODE_DESC},
    {u"g", DEF_NODE_G},
    {u"line", DEF_NODE_LINE},
    {u"polyline", DEF_NODE_POLYLINE},
    {u"polygon", DEF_NODE_POLYGON},
    {u"circle", DEF_NODE_CIRCLE},
    {u"ellipse", DEF_NODE_ELLIPSE},
    {u"rect", DEF_NODE_RECT},
    {u"text", DEF_NODE_TEXT},
    {u"image", DEF_NODE_IMAGE},
    {u"pg-editbox", DEF_NODE_PG_EDITBOX},
    {u"use", DEF_NODE_USE},
    {u"pg-trend", DEF_NODE_PG_TREND},
    {u"pg-trend-contour", DEF_NODE_PG_CONTOUR},
    {u"pg-trendseries", DEF_NODE_PG_TRENDSERIES},
    {u"pg-trendtitle", DEF_NODE_PG_TRENDTITLE},
    {u"pg-trendlegend", DEF_NODE_PG_TRENDLEGEND},
    {u"pg-trendxaxis", DEF_NODE_PG_TRENDXAXIS},
    {u"pg-trendyaxis", DEF_NODE_PG_TRENDYAXIS},
    {u"pg-trendgraph", DEF_NODE_PG_TRENDGRAPH},
    {u"pg-pin", DEF_NODE_PG_PIN},
    {u"pg-link", DEF_NODE_PG_LINK},
    {u"path", DEF_NODE_PATH},
    {u"script", DEF_NODE_SCRIPT},
    {u"pg-set-attribute", DEF_NODE_PG_SET_ATTRIBUTE},
    {u"pg-attribute", DEF_NODE_PG_ATTRIBUTE},
    {u"pg-struct", DEF_NODE_PG_STRUCT},
    {u"clipPath", DEF_NODE_CLIPPATH},
    {u"linearGradient", DEF_NODE_LINEAR_GRADIENT},
    {u"radialGradient", DEF_NODE_RADIAL_GRADIENT},
    {u"stop", DEF_NODE_STOP},
    {u"pg-set-pin", DEF_NODE_PG_SET_PIN},
};

// The node class of a type code; null for the codes whose class this library does not hold.
std::unique_ptr<CSvgNodeBase> MakeNode(int code) {
  switch (code) {
  case DEF_NODE_SHARP_TEXT:
    return std::make_unique<CSvgNodeSharpText>();
  case DEF_NODE_CDATA:
    return std::make_unique<CSvgNodeCdata>();
  case DEF_NODE_PG_EDITBOX:
    return std::make_unique<CSvgNodePgEditBox>();
  case DEF_NODE_IMAGE:
    return std::make_unique<CSvgNodeImage>();
  case DEF_NODE_DEFS:
    return std::make_unique<CSvgNodeDefs>();
  case DEF_NODE_DESC:
    return std::make_unique<CSvgNodeDesc>();
  case DEF_NODE_SCRIPT:
    return std::make_unique<CSvgNodeScript>();
  case DEF_NODE_CLIPPATH:
    return std::make_unique<CSvgNodeClipPath>();
  case DEF_NODE_STYLE_ITEM:
    return std::make_unique<CSvgNodeResource>();
  case DEF_NODE_LINEAR_GRADIENT:
    return std::make_unique<CSvgNodeGradient>();
  case DEF_NODE_RADIAL_GRADIENT: {
    // One class serves both kinds; the element name follows the kind.
    auto gradient = std::make_unique<CSvgNodeGradient>();
    gradient->Set_pg_nodename(u"radialGradient");
    return gradient;
  }
  case DEF_NODE_STOP:
    return std::make_unique<CSvgNodeStop>();
  case DEF_NODE_SVG:
    return std::make_unique<CSvgNodeSvg>();
  case DEF_NODE_STYLE:
    return std::make_unique<CSvgNodeStyle>();
  case DEF_NODE_G:
    return std::make_unique<CSvgNodeG>();
  case DEF_NODE_TEXT:
    return std::make_unique<CSvgNodeText>();
  case DEF_NODE_PATH:
    return std::make_unique<CSvgNodePath>();
  case DEF_NODE_LINE:
    return std::make_unique<CSvgNodeLine>();
  case DEF_NODE_POLYLINE:
    return std::make_unique<CSvgNodePoly>();
  case DEF_NODE_POLYGON: {
    auto polygon = std::make_unique<CSvgNodePoly>();
    polygon->Set_pg_nodename(u"polygon");
    return polygon;
  }
  case DEF_NODE_CIRCLE: {
    auto circle = std::make_unique<CSvgNodeEllipse>();
    circle->Set_pg_nodename(u"circle");
    return circle;
  }
  case DEF_NODE_ELLIPSE:
    return std::make_unique<CSvgNodeEllipse>();
  case DEF_NODE_RECT:
    return std::make_unique<CSvgNodeRect>();
  case DEF_NODE_POLYRECT: {
    // A rectangle with free corners is saved as, and read back as, a polygon.
    auto rect = std::make_unique<CSvgNodeRect>();
    rect->Set_pg_nodename(u"polygon");
    return rect;
  }
  case DEF_NODE_SYMBOL:
    return std::make_unique<CSvgNodeSymbol>();
  case DEF_NODE_USE:
    return std::make_unique<CSvgNodeUse>();
  case DEF_NODE_PG_SET_ATTRIBUTE:
    return std::make_unique<CSvgNodePgSetAttribute>();
  case DEF_NODE_PG_SET_PIN:
    return std::make_unique<CSvgNodePgSetPin>();
  case DEF_NODE_PG_TREND:
    return std::make_unique<CSvgNodePgTrend>();
  case DEF_NODE_PG_TRENDSERIES:
    return std::make_unique<CSvgNodePgTrendSeries>();
  case DEF_NODE_PG_CONTOUR:
  case DEF_NODE_PG_CONTOUR2:
    return std::make_unique<CSvgNodePgTrendContour>();
  case DEF_NODE_PG_TRENDTITLE:
    return std::make_unique<CSvgNodePgTrendTitle>();
  case DEF_NODE_PG_TRENDLEGEND:
    return std::make_unique<CSvgNodePgTrendLegend>();
  case DEF_NODE_PG_TRENDXAXIS:
    return std::make_unique<CSvgNodePgTrendXaxis>();
  case DEF_NODE_PG_TRENDYAXIS:
    return std::make_unique<CSvgNodePgTrendYaxis>();
  case DEF_NODE_PG_TRENDGRAPH:
    return std::make_unique<CSvgNodePgTrendGraph>();
  case DEF_NODE_PG_RESOURCE:
    return std::make_unique<CSvgNodePgResource>();
  case DEF_NODE_PG_LOGIC:
    return std::make_unique<CSvgNodePgLogic>();
  case DEF_NODE_PG_HMI:
    return std::make_unique<CSvgNodePgHmi>();
  case DEF_NODE_PG_PIN:
    return std::make_unique<CSvgNodePgPin>();
  case DEF_NODE_PG_LINK:
    return std::make_unique<CSvgNodePgLink>();
  case DEF_NODE_PG_ATTRIBUTE:
    return std::make_unique<CSvgNodePgAttribute>();
  case DEF_NODE_PG_STRUCT:
    return std::make_unique<CSvgNodePgStruct>();
  default:
    return std::make_unique<CSvgNodeBase>();
  }
}

// The fixed id of a trend part code; null for every other code.
const char16_t *TrendPartId(int code) {
  switch (code) {
  case DEF_NODE_PG_TRENDTITLE:
    return u"title";
  case DEF_NODE_PG_TRENDLEGEND:
    return u"legend";
  case DEF_NODE_PG_TRENDXAXIS:
    return u"xaxis";
  case DEF_NODE_PG_TRENDYAXIS:
    return u"yaxis";
  case DEF_NODE_PG_TRENDGRAPH:
    return u"graph";
  default:
    return nullptr;
  }
}

} // namespace

CSvgHandler::CSvgHandler() = default;

CSvgHandler::~CSvgHandler() {
  // Out of the project's list first, so no other page's release visits a page being torn down.
  if (m_pProject != nullptr)
    m_pProject->UnregisterPage(this);
  DestorySvgHandler();
}

void CSvgHandler::DestorySvgHandler() {
  if (m_szSvgFileName[0] != u'\0') {
    // The autosave copy of the page and of its side file.
    const qm::PathParts parts = qm::SplitPath(m_szSvgFileName);
    for (const CString &autosave :
         {CString(m_szSvgFileName) + u"~", parts.drive + parts.folder + parts.name + u".dat~"}) {
      if (qm::FileExists(autosave)) {
        std::error_code ignored;
        std::filesystem::remove(qm::NativePath(autosave), ignored);
      }
    }
  }
  // The page's task nodes leave the task manager and its scripts the engines before the tree
  // they point into is deleted.
  if (m_nSvgFileType == 0)
    DeleteAllTaskObject(m_pRootObject);
  RemovePictureValueList();
  RemoveSymbolList();
  RemoveCopyObject();
  DeleteAllScript();
  DeleteRootObject();
  m_mapObjectList.clear();
  m_mapVariableList.clear();
}

int CSvgHandler::GetSvgObjectType(const CString &name) const {
  for (const ElementType &type : kElementTypes)
    if (type.name == name.View())
      return type.code;
  return DEF_NODE_UNKNOWN;
}

CSvgNodeBase *CSvgHandler::CreateSvgObjectType(int code, CSvgNodeBase *source) {
  std::unique_ptr<CSvgNodeBase> node = MakeNode(code);
  if (!node)
    return nullptr;
  // The parts of a trend chart have fixed ids, by which the chart addresses them.
  if (const char16_t *fixed = TrendPartId(code))
    node->Set_id(fixed);
  else
    node->Set_id(MakeUniqueObjectId());
  // A plain base node stands for every code without a class of its own and keeps code 0.
  if (node->Get_pg_type() != DEF_NODE_UNKNOWN)
    node->Set_pg_type(code);
  if (source != nullptr)
    node->Clone(source);
  node->SetSvgHandler(this);
  return node.release();
}

void CSvgHandler::SetSvgFileName(const char16_t *path) {
  CopyFixedText(m_szSvgFileName, path);
}

void CSvgHandler::SetPageName(const char16_t *name) {
  CopyFixedText(m_szPageName, name);
}

void CSvgHandler::SetRelativeFileName(const char16_t *name) {
  CopyFixedText(m_szRelativeFileName, name);
}

void CSvgHandler::SetInternetAddress(const char16_t *address) {
  CopyFixedText(m_szInternetAddress, address);
}

void CSvgHandler::SetExternalTaskName(const char16_t *name) {
  m_strExternalTaskName = name ? name : u"";
}

void CSvgHandler::SetExternalTaskLibraryName(const char16_t *name) {
  CopyFixedText(m_szExternalTaskLibraryName, name);
  m_bExternalTaskLibrary = true;
}

void CSvgHandler::SetModify(bool modify) {
  m_bModify = modify;
  if (modify && m_pProject != nullptr)
    m_pProject->SetModifyProject(true);
}

bool CSvgHandler::InsertObjectTail(CSvgNodeBase *parent, CSvgNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  CSvgNodeBase *last = GetChildTailNode(parent);
  node->SetParent(parent);
  node->SetNextSibling(nullptr);
  node->SetPrevSibling(last);
  if (last != nullptr)
    last->SetNextSibling(node);
  else
    parent->SetFirstChild(node);
  return true;
}

bool CSvgHandler::InsertobjectHead(CSvgNodeBase *parent, CSvgNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  CSvgNodeBase *first = parent->GetFirstChild();
  node->SetParent(parent);
  node->SetPrevSibling(nullptr);
  node->SetNextSibling(first);
  if (first != nullptr)
    first->SetPrevSibling(node);
  parent->SetFirstChild(node);
  return true;
}

bool CSvgHandler::InsertObjectNext(CSvgNodeBase *parent, CSvgNodeBase *sibling,
                                   CSvgNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  if (sibling == nullptr)
    return InsertObjectTail(parent, node);
  CSvgNodeBase *next = sibling->GetNextSibling();
  node->SetParent(parent);
  node->SetPrevSibling(sibling);
  node->SetNextSibling(next);
  sibling->SetNextSibling(node);
  if (next != nullptr)
    next->SetPrevSibling(node);
  return true;
}

bool CSvgHandler::InsertObjectPrev(CSvgNodeBase *parent, CSvgNodeBase *sibling,
                                   CSvgNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  if (sibling == nullptr)
    return InsertObjectTail(parent, node);
  CSvgNodeBase *prev = sibling->GetPrevSibling();
  node->SetParent(parent);
  node->SetPrevSibling(prev);
  node->SetNextSibling(sibling);
  sibling->SetPrevSibling(node);
  if (prev != nullptr)
    prev->SetNextSibling(node);
  else
    parent->SetFirstChild(node);
  return true;
}

CSvgNodeBase *CSvgHandler::GetChildHeadNode(CSvgNodeBase *node) const {
  return node != nullptr ? node->GetFirstChild() : nullptr;
}

CSvgNodeBase *CSvgHandler::GetChildTailNode(CSvgNodeBase *node) const {
  CSvgNodeBase *child = GetChildHeadNode(node);
  while (child != nullptr && child->GetNextSibling() != nullptr)
    child = child->GetNextSibling();
  return child;
}

CSvgNodeBase *CSvgHandler::GetDefsNode(CSvgNodeBase *node) const {
  if (node == nullptr)
    return nullptr;
  if (node->Get_pg_type() == DEF_NODE_DEFS)
    return node;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeBase *found = GetDefsNode(child))
      return found;
  return nullptr;
}

bool CSvgHandler::JumpLinkObject(CSvgNodeBase *newParent, CSvgNodeBase *sibling,
                                 CSvgNodeBase *oldParent, CSvgNodeBase *node) {
  if (newParent == nullptr || oldParent == nullptr || node == nullptr) {
    ShowError(u"error : Jump Link object.");
    return false;
  }
  if (!UnlinkObject(oldParent, node)) {
    ShowError(u"error : Jump Link Object.");
    return false;
  }
  node->SetParent(nullptr);
  if (sibling != nullptr)
    return InsertObjectNext(newParent, sibling, node);
  return InsertObjectTail(newParent, node);
}

void CSvgHandler::DeleteObject(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  ForgetMappedNode(node);
  delete node;
  SetModify(true);
}

void CSvgHandler::DeleteObjectOnlyChild(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  CSvgNodeBase *child = node->GetFirstChild();
  node->SetFirstChild(nullptr);
  while (child != nullptr) {
    CSvgNodeBase *next = child->GetNextSibling();
    DeleteObjectOnlyChild(child);
    DeleteObject(child);
    child = next;
  }
}

bool CSvgHandler::DeleteObjectWithChild(CSvgNodeBase *node) {
  if (node == nullptr)
    return false;
  CSvgNodeBase *parent = node->GetParent();
  if (parent != nullptr) {
    if (parent->GetFirstChild() == nullptr) {
      ShowError(u"DeleteObjectWithChild - 자식객체를 찾지 못하였습니다.");
      return false;
    }
    CSvgNodeBase *child = parent->GetFirstChild();
    while (child != nullptr && child != node)
      child = child->GetNextSibling();
    if (child == nullptr)
      return false;
  }
  SetModifyMemory(true);
  ReleaseProjectReferencesInto(node);
  DelMapList(node);
  DeleteObjectOnlyChild(node);
  if (parent == nullptr) {
    if (node == m_pRootObject)
      m_pRootObject = nullptr;
    DeleteObject(node);
    return false;
  }
  CSvgNodeBase *prev = node->GetPrevSibling();
  CSvgNodeBase *next = node->GetNextSibling();
  if (prev != nullptr)
    prev->SetNextSibling(next);
  else
    parent->SetFirstChild(next);
  if (next != nullptr)
    next->SetPrevSibling(prev);
  DeleteObject(node);
  return true;
}

void CSvgHandler::DeleteRootObject() {
  if (m_pRootObject == nullptr)
    return;
  // Other pages may still bind this page's variables, symbols and values.
  ReleaseProjectReferencesInto(m_pRootObject);
  DeleteObjectOnlyChild(m_pRootObject);
  DeleteObject(m_pRootObject);
  m_pRootObject = nullptr;
}

void CSvgHandler::DeleteAllObject() {
  if (m_pRootObject != nullptr) {
    // The root's whole content goes: one release for every other page.
    ReleaseProjectReferencesInto(m_pRootObject);
    for (CSvgNodeBase *child = m_pRootObject->GetFirstChild(); child;
         child = child->GetNextSibling())
      DelMapList(child);
    DeleteObjectOnlyChild(m_pRootObject);
  }
  SetModify(true);
}

void CSvgHandler::DeleteBufferObject(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  delete node;
  SetModify(true);
}

void CSvgHandler::MemoryBufferClear(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  CSvgNodeBase *child = node->GetFirstChild();
  node->SetFirstChild(nullptr);
  while (child != nullptr) {
    CSvgNodeBase *next = child->GetNextSibling();
    MemoryBufferClear(child);
    DeleteBufferObject(child);
    child = next;
  }
}

bool CSvgHandler::DeleteBufferObjectWithChild(CSvgNodeBase *node) {
  MemoryBufferClear(node);
  DeleteBufferObject(node);
  SetModify(true);
  return true;
}

CSvgNodeBase *CSvgHandler::GetObjectById(CSvgNodeBase *parent, const char16_t *id, int code) const {
  if (parent == nullptr || id == nullptr)
    return nullptr;
  for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (HasId(child, id) && (code == 0 || child->Get_pg_type() == code))
      return child;
    if (CSvgNodeBase *found = GetObjectById(child, id, code))
      return found;
  }
  return nullptr;
}

CSvgNodeBase *CSvgHandler::GetObjectByFullId(CSvgNodeBase *parent, const char16_t *id,
                                             int code) const {
  if (parent == nullptr || parent->GetFirstChild() == nullptr || id == nullptr)
    return nullptr;
  const std::u16string_view text(id);
  const size_t dot = text.find(u'.');
  const bool split = dot != std::u16string_view::npos && dot >= 1;
  const std::u16string_view head = split ? text.substr(0, dot) : text;
  for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (!HasId(child, head))
      continue;
    if (!split)
      return child;
    CSvgNodeBase *scope = child->Get_pg_type() == DEF_NODE_USE ? child->GetFirstChild() : child;
    const CString rest(text.substr(dot + 1));
    return GetObjectByFullId(scope, rest, code);
  }
  return nullptr;
}

CSvgNodeBase *CSvgHandler::GetObjectBySystemID(CSvgNodeBase *node, int systemId) const {
  if (node == nullptr)
    return nullptr;
  if (node->GetSystemID() == systemId)
    return node;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeBase *found = GetObjectBySystemID(child, systemId))
      return found;
  return nullptr;
}

float CSvgHandler::GetSvgWidth() const {
  const CSvgNodeSvg *root = NodeCast<CSvgNodeSvg>(m_pRootObject);
  return root != nullptr ? root->Get_width() : 0;
}

float CSvgHandler::GetSvgHeight() const {
  const CSvgNodeSvg *root = NodeCast<CSvgNodeSvg>(m_pRootObject);
  return root != nullptr ? root->Get_height() : 0;
}

void CSvgHandler::SetSvgWidth(float width) {
  if (CSvgNodeSvg *root = NodeCast<CSvgNodeSvg>(m_pRootObject))
    root->Set_width(width, true);
}

void CSvgHandler::SetSvgHeight(float height) {
  if (CSvgNodeSvg *root = NodeCast<CSvgNodeSvg>(m_pRootObject))
    root->Set_height(height, true);
}
