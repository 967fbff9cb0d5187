// Style resources: the page's style sheet and its class lookup, clip paths, created styles and
// resources, and gradients.
#include "sdk/svg/SvgHandler.h"

#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/StyleParser.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeStyle.h"
#include "sdk/svg/SvgNodeType.h"

#include <memory>
#include <string>
#include <string_view>

// Appends one style item for each successful call and does not look for an existing rule, so a
// repeated name gives a second item. It returns false, with nothing appended, when there is no
// root to put a sheet in or when the style node has no first child to hold items.
bool CSvgHandler::CreateStyle(const char16_t *styleName) {
  CString name(styleName);
  // "class.name" or a name alone; leading dots are skipped and a third part is dropped.
  name.TrimLeft(u'.');
  // "button.red" gives class "button" and name "red". "plain" and "plain." both leave the class
  // empty and give the name "plain".
  CString classPart;
  CString namePart = name;
  const int dot = name.Find(u'.');
  if (dot >= 0) {
    CString second = name.Mid(dot + 1);
    const int end = second.Find(u'.');
    if (end >= 0)
      second = second.Left(end);
    if (!second.IsEmpty()) {
      classPart = name.Left(dot);
      namePart = second;
    } else {
      namePart = name.Left(dot);
    }
  }

  CSvgNodeBase *style = GetStyleNode(m_pRootObject);
  CSvgNodeBase *sheet = nullptr;
  if (style == nullptr) {
    if (m_pRootObject == nullptr) {
      SetModify(true);
      return false;
    }
    style = CreateSvgObjectType(DEF_NODE_STYLE, nullptr);
    // Items hang below the text child, not below the style node itself, so a new style node gets
    // its text child at once. Inserting at the head makes the style node the root's first child.
    InsertobjectHead(m_pRootObject, style);
    sheet = CreateSvgObjectType(DEF_NODE_SHARP_TEXT, nullptr);
    InsertobjectHead(style, sheet);
  } else {
    sheet = style->GetFirstChild();
  }
  if (sheet == nullptr)
    return false;
  auto *item = NodeAs<CSvgNodeResource>(CreateSvgObjectType(DEF_NODE_STYLE_ITEM, nullptr));
  item->Set_res_class(classPart);
  item->Set_res_name(namePart);
  InsertObjectTail(sheet, item);
  SetModify(true);
  return true;
}

// Empty text removes the local style and counts as success. Text that the parser rejects returns
// false before the setter is reached, so the node keeps the style it had.
bool CSvgHandler::SetObjectResource(CSvgNodeBase *node, const char16_t *declarations) {
  if (node == nullptr || !IsGraphicNodeCode(node->Get_pg_type()))
    return false;
  auto *graphic = dynamic_cast<CSvgNodeGbase *>(node);
  if (graphic == nullptr)
    return false;
  const CString text(declarations);
  if (text.IsEmpty()) {
    graphic->Set_pg_local_style(nullptr);
    SetModify(true);
    return true;
  }
  CStyleParser parser;
  CSvgNodeResource *parsed = parser.ParseInlineStyle(text);
  if (parsed == nullptr)
    return false;
  auto *item = NodeAs<CSvgNodeResource>(CreateSvgObjectType(DEF_NODE_STYLE_ITEM, parsed));
  CString itemName;
  // An inline style with neither class nor name gets the node name ".".
  itemName.Format(u"%s.%s", item->GetResClass(), item->GetResName());
  item->Set_pg_nodename(itemName);
  graphic->Set_pg_local_style(item);
  SetModify(true);
  return true;
}

// Returns a gradient that stands in no tree, so the caller must insert it or delete it together
// with its stops.
CSvgNodeGradient *CSvgHandler::CreateGradient(int code, const char16_t *id, const char16_t *colour1,
                                              const char16_t *colour2) {
  if (code != DEF_NODE_LINEAR_GRADIENT && code != DEF_NODE_RADIAL_GRADIENT) {
    ReportToProject(this, u"error : CreateGradient type is unknown type.");
    return nullptr;
  }
  // The pointer owns the node until the id has been checked, so the early returns free it. After
  // release() the raw pointer is the only handle on it.
  std::unique_ptr<CSvgNodeBase> made(CreateSvgObjectType(code, nullptr));
  auto *gradient = dynamic_cast<CSvgNodeGradient *>(made.get());
  if (gradient == nullptr)
    return nullptr;
  gradient->Set_id(id != nullptr ? id : u"");
  SetModify(true);
  if (id == nullptr || id[0] == u'\0') {
    ReportToProject(this, u"error : CreateGradient id is empty.");
    return nullptr;
  }
  made.release();
  struct StopSpec {
    float offset;
    const char16_t *colour;
  };
  // The colour reaches the stop as style text: "rgb(255,0,0)" becomes
  // "stop-color:rgb(255,0,0);stop-opacity:1". A null colour leaves the value after the colon
  // empty.
  for (const StopSpec &spec : {StopSpec{0, colour1}, StopSpec{100, colour2}}) {
    auto *stop = NodeAs<CSvgNodeStop>(CreateSvgObjectType(DEF_NODE_STOP, nullptr));
    stop->Set_offset(spec.offset);
    CString style;
    style.Format(u"stop-color:%s;stop-opacity:1", spec.colour != nullptr ? spec.colour : u"");
    stop->Set_style(style);
    InsertObjectTail(gradient, stop);
  }
  // The count is set by hand and has to match the number of stops inserted by the loop above.
  gradient->SetGradientStopCount(2);
  return gradient;
}

// A null parent stands for the root. Without a root the gradient has no place to go, so it is
// deleted here with its stops.
CSvgNodeGradient *CSvgHandler::CreateGradient(CSvgNodeBase *parent, int code, const char16_t *id,
                                              const char16_t *colour1, const char16_t *colour2) {
  CSvgNodeGradient *gradient = CreateGradient(code, id, colour1, colour2);
  if (gradient == nullptr)
    return nullptr;
  if (parent == nullptr)
    parent = m_pRootObject;
  if (parent == nullptr) {
    DeleteBufferObjectWithChild(gradient);
    return nullptr;
  }
  InsertObjectTail(parent, gradient);
  return gradient;
}

// Walks backwards from the node, so the nearest preceding sibling with that id wins. Later
// siblings and gradients nested inside other elements are not seen.
CSvgNodeGradient *CSvgHandler::GetGradientNode(CSvgNodeBase *node, const char16_t *id) {
  if (node == nullptr || id == nullptr)
    return nullptr;
  const CString key(id);
  for (CSvgNodeBase *sibling = node->GetPrevSibling(); sibling;
       sibling = sibling->GetPrevSibling()) {
    const int code = sibling->Get_pg_type();
    if ((code == DEF_NODE_LINEAR_GRADIENT || code == DEF_NODE_RADIAL_GRADIENT) &&
        key == sibling->Get_id())
      return dynamic_cast<CSvgNodeGradient *>(sibling);
  }
  return nullptr;
}

CSvgNodeStyle *CSvgHandler::GetStyleNode(CSvgNodeBase *node) const {
  return CSvgClassLookup::FindSheet(node);
}

CSvgNodeResource *CSvgHandler::GetExternalClass(const CString &className) const {
  return m_classLookup.Find(m_pRootObject, className);
}

// A name with a dot is looked up as it stands. For "red" on a node named "rect", "rect.red" is
// tried first and ".red" only if that fails, so the rule for the element wins over the general
// one.
CSvgNodeResource *CSvgHandler::GetClassOfNode(CSvgNodeBase &node, const CString &className) const {
  if (className.Find(u'.') >= 0)
    return GetExternalClass(className);
  CSvgNodeResource *rule = GetExternalClass(CString(node.Get_pg_nodename()) + u"." + className);
  return rule != nullptr ? rule : GetExternalClass(u"." + className);
}

// Searches depth first, the node itself included. The whole reference is compared, so the id "c1"
// matches "url(#c1)" but not the same text with blanks or quotes in it.
CSvgNodeClipPath *CSvgHandler::GetClipPathNode(CSvgNodeBase *node, const CString &text) const {
  if (node == nullptr)
    return nullptr;
  if (node->Get_pg_type() == DEF_NODE_CLIPPATH) {
    CString reference;
    reference.Format(u"url(#%s)", node->Get_id());
    if (reference == text)
      return NodeAs<CSvgNodeClipPath>(node);
  }
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeClipPath *clipPath = GetClipPathNode(child, text))
      return clipPath;
  return nullptr;
}

CSvgNodeClipPath *CSvgHandler::GetExternalClipPath(const CString &text) const {
  return GetClipPathNode(m_pRootObject, text);
}

// A text node is recognised as part of the sheet by its parent, so its parent pointer must be set
// when this runs. The node must not be null.
void CSvgHandler::NoteSheetLink(CSvgNodeBase *node) {
  const int code = node->Get_pg_type();
  CSvgNodeBase *parent = node->GetParent();
  if (code == DEF_NODE_STYLE || code == DEF_NODE_STYLE_ITEM ||
      (code == DEF_NODE_SHARP_TEXT && parent != nullptr && parent->Get_pg_type() == DEF_NODE_STYLE))
    NoteStyleSheetChanged();
}
