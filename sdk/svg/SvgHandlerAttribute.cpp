// New pages, attribute and text updates of nodes (the entry of both page reading and editing),
// the binding pass after reading, and the lookups that attribute handling needs.
#include "sdk/svg/SvgHandler.h"

#include "platform/File.h"
#include "platform/Time.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/Notice.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/StyleParser.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeStyle.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

namespace {

constexpr char16_t kNewPageStyle[] =
    u"stroke:rgb(127,127,127);stroke-opacity:1.00;stroke-width:2.00;stroke-dasharray:1,1,1";

// Element count of a variable text's dimension part; a plain name (or one that begins with
// its dimensions) counts one element.
int VariableElementCount(const CString &variable) {
  const int bracket = variable.Find(u'[');
  if (bracket <= 0)
    return 1;
  return CountArrayElements(variable.Mid(bracket));
}

} // namespace

bool CSvgHandler::NewSvgFile(const char16_t *path, int fileType) {
  // A handler that already holds a page lets it go first rather than losing it unreleased.
  DeleteRootObject();
  SetModify(true);
  m_nSvgFileType = fileType;
  const CString source = path != nullptr ? CString(path) : CString();
  SetPageName(qm::SplitPath(source).name);
  m_pRootObject = CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  auto *root = NodeAs<CSvgNodeSvg>(m_pRootObject);
  if (const auto now = qm::FileTimeToSystemTime(qm::FileTimeNow())) {
    CString created;
    created.Format(u"%d-%d-%d %d:%d:%d.%d", now->year, now->month, now->day, now->hour, now->minute,
                   now->second, now->milliseconds);
    root->Set_pg_create_time(created);
  }
  root->Set_width(1920, true);
  root->Set_height(1080, true);
  UpdateAttribute(root, u"style", kNewPageStyle, false, false);
  if (fileType == 1 || fileType == 2)
    InsertobjectHead(root, CreateSvgObjectType(DEF_NODE_DEFS, nullptr));
  SetSvgFileName(source);
  return true;
}

bool CSvgHandler::UpdateAttribute(CSvgNodeBase *node, const CString &name, const CString &value,
                                  bool recordUndo, bool updateScripts) {
  if (node == nullptr)
    return false;
  // Reading a page is no edit: the reader decides the page's mark when it is done, and the
  // project's stays as it was.
  if (!m_bLoadingStatus)
    SetModify(true);
  const int code = node->Get_pg_type();
  CSvgNodeBase *parent = node->GetParent();

  if (name == u"id") {
    // A page's root takes a non-empty id from the file it is read from, so that the id scripts
    // and the web export name stays; otherwise it keeps the id it was made with.
    if (parent == nullptr) {
      if (m_bLoadingStatus && node == m_pRootObject && !value.IsEmpty())
        node->SetAttribute(u"id", value);
      return true;
    }
    CSvgNodeBase *owner =
        parent->Get_pg_type() == DEF_NODE_SVG || parent->Get_pg_type() == DEF_NODE_SYMBOL
            ? parent
            : GetMapObjectNode(node);
    if (updateScripts && owner != nullptr)
      RemoveScriptWithChild(owner);
    if (m_bLoadingStatus) {
      node->SetAttribute(u"id", value);
    } else {
      const CString oldId(node->Get_id());
      DelMapList(node);
      node->SetAttribute(u"id", value);
      AddMapList(node);
      // A link's structure value carries its id and type, which follow the new id.
      if (code == DEF_NODE_PG_LINK)
        ChangeLinkId(NodeAs<CSvgNodePgLink>(node), oldId, value);
    }
    if (updateScripts && owner != nullptr) {
      AddFunctionListWithChild(owner);
      RegisterScriptWithChild(owner);
    }
    if (code == DEF_NODE_USE) {
      CSvgNodeBase *instance = node->GetFirstChild();
      if (instance != nullptr && instance->Get_pg_type() == DEF_NODE_SYMBOL)
        NodeAs<CSvgNodeUse>(node)->UpdateQmrObjectIdAndType();
    }
    return true;
  }

  // Scripts that name a value node's memory compile again against the new memory.
  auto registerAround = [&](CSvgNodeBase *valueNode) {
    CSvgNodeBase *scope = valueNode->GetParent();
    if (scope == nullptr)
      return;
    if (m_nSvgFileType == 0 && scope->GetParent() != nullptr)
      scope = scope->GetParent();
    RegisterScriptWithChild(scope);
  };

  if (code == DEF_NODE_PG_PIN && name == u"variable") {
    auto *pin = NodeAs<CSvgNodePgPin>(node);
    if (m_bLoadingStatus)
      return pin->SetAttribute(name, value);
    const int oldCount = pin->GetArraySize();
    const int newCount = VariableElementCount(value);
    const bool reshaped = oldCount != newCount;
    if (reshaped) {
      pin->DeleteVariable();
      pin->Set_initial(u"");
    }
    DelMapList(pin);
    pin->SetAttribute(name, value);
    AddMapList(pin);
    if (reshaped && !pin->GetInterface()) {
      pin->CreateVariable();
      registerAround(pin);
    }
    return true;
  }
  if ((code == DEF_NODE_PG_PIN || code == DEF_NODE_PG_ATTRIBUTE) && name == u"type") {
    if (m_bLoadingStatus)
      return node->SetAttribute(name, value);
    bool result = false;
    if (code == DEF_NODE_PG_PIN) {
      auto *pin = NodeAs<CSvgNodePgPin>(node);
      pin->DeleteVariable();
      result = pin->SetAttribute(name, value);
      pin->CreateVariable();
      if (updateScripts && parent != nullptr)
        registerAround(pin);
    } else {
      auto *variable = NodeAs<CSvgNodePgAttribute>(node);
      variable->DeleteVariable();
      result = variable->SetAttribute(name, value);
      variable->CreateVariable();
      if (updateScripts && parent != nullptr)
        RegisterScriptWithChild(parent);
    }
    return result;
  }
  if (code == DEF_NODE_SYMBOL && name == u"struct") {
    const bool result = node->SetAttribute(name, value);
    if (!m_bLoadingStatus && updateScripts)
      RegisterScriptWithChild(node);
    return result;
  }
  if (code == DEF_NODE_TEXT && (name == u"variable" || name == u"variable-format")) {
    const bool result = node->SetAttribute(name, value);
    NodeAs<CSvgNodeText>(node)->UpdateInterface();
    return result;
  }
  if (IsGraphicNodeCode(code)) {
    auto *graphic = dynamic_cast<CSvgNodeGbase *>(node);
    if (graphic != nullptr && name == u"class") {
      if (!value.IsEmpty() && value != u"none") {
        graphic->Set_class(value);
        graphic->Set_pg_external_class(GetExternalClass(value));
      } else {
        graphic->Set_class(u"");
        graphic->Set_pg_external_class(nullptr);
      }
      return true;
    }
    if (graphic != nullptr && name == u"style") {
      // An empty style removes the node's own; a text that is no style keeps it and is told.
      if (SetObjectResource(node, value))
        return true;
      if (!value.IsEmpty()) {
        CString message;
        message.Format(u"%s : 로컬 스타일 정보를 로드하지 못하였습니다.", value);
        ShowNotice(message);
      }
      return false;
    }
    if (graphic != nullptr && name == u"clip-path") {
      graphic->Set_clip_path(value, true);
      graphic->Set_pg_clip_path(GetClipPathNode(m_pRootObject, value));
      if (graphic->Get_pg_clip_path() == nullptr && m_pProject != nullptr) {
        CString message;
        message.Format(u"waring : could not find clip-path %s\n", value);
        m_pProject->ReportMessage(message, CString());
      }
      return true;
    }
  }
  // Edits are not recorded for undo: the page keeps no undo history of its own.
  (void)recordUndo;
  return node->SetAttribute(name, value);
}

void CSvgHandler::UpdateAttributeText(CSvgNodeBase *node, const CString &text, bool recordUndo) {
  (void)recordUndo;
  if (node == nullptr)
    return;
  CSvgNodeBase *parent = node->GetParent();
  if (node->Get_pg_type() == DEF_NODE_SHARP_TEXT) {
    // The text arrives free of entities (the XML reader decodes them, and the writer escapes
    // them again), so it is not decoded a second time.
    NodeAs<CSvgNodeSharpText>(node)->Set_text(text);
    if (parent != nullptr && parent->Get_pg_type() == DEF_NODE_STYLE) {
      CStyleParser parser;
      for (const auto &rule : parser.ParseStyleSheet(text).GetRuleList())
        InsertObjectTail(node, CreateSvgObjectType(DEF_NODE_STYLE_ITEM, rule.get()));
    }
    return;
  }
  if (node->Get_pg_type() != DEF_NODE_CDATA)
    return;
  if (parent == nullptr || parent->Get_pg_type() != DEF_NODE_SCRIPT) {
    ShowNotice(u"CDATA SECTION에 스크립트 인자가 아닌 다른인자가 들어왔습니다.");
    return;
  }
  auto *cdata = NodeAs<CSvgNodeCdata>(node);
  cdata->Set_text(text);
  cdata->SetScriptText(CString(parent->Get_type()), text);
}

bool CSvgHandler::GetAttribute(CSvgNodeBase *node, const CString &name, VariableStruct *var) {
  if (node == nullptr || var == nullptr)
    return false;
  return node->GetAttribute(name, var) && var->pValue != nullptr;
}

bool CSvgHandler::InitSvgFile() {
  if (m_pRootObject == nullptr)
    return true;
  InitSvgObject(m_pRootObject, m_pRootObject);
  OnLoadEvent(m_pRootObject, u"");
  UpdatePictureValueList();
  return true;
}

CSvgNodeStyle *CSvgHandler::GetStyleNode(CSvgNodeBase *node) const {
  if (node == nullptr)
    return nullptr;
  if (node->Get_pg_type() == DEF_NODE_STYLE)
    return NodeAs<CSvgNodeStyle>(node);
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeStyle *style = GetStyleNode(child))
      return style;
  return nullptr;
}

namespace {

// True when the rule still answers to the key: its class part, ".", its name.
bool RuleHasKey(const CSvgNodeResource &rule, std::u16string_view key) {
  const std::u16string_view part = rule.GetResClass();
  const std::u16string_view name = rule.GetResName();
  return key.size() == part.size() + 1 + name.size() && key.starts_with(part) &&
         key[part.size()] == u'.' && key.ends_with(name);
}

} // namespace

CSvgNodeResource *CSvgHandler::GetExternalClass(const CString &className) const {
  if (CSvgNodeResource *own = GetOwnClass(className))
    return own;
  return m_pResourceClass != nullptr ? m_pResourceClass->FindExternalClass(className) : nullptr;
}

CSvgNodeResource *CSvgHandler::GetOwnClass(const CString &className) const {
  for (int round = 0; round < 2; ++round) {
    if (m_bExternalClassStale) {
      m_mapExternalClass.clear();
      CSvgNodeStyle *style = GetStyleNode(m_pRootObject);
      CSvgNodeBase *text = style != nullptr ? style->GetFirstChild() : nullptr;
      for (CSvgNodeBase *item = text != nullptr ? text->GetFirstChild() : nullptr; item;
           item = item->GetNextSibling()) {
        if (item->Get_pg_type() != DEF_NODE_STYLE_ITEM)
          continue;
        auto *rule = NodeAs<CSvgNodeResource>(item);
        std::u16string key(rule->GetResClass());
        key += u'.';
        key += rule->GetResName();
        m_mapExternalClass.try_emplace(CString(key), rule);
      }
      m_bExternalClassStale = false;
    }
    const auto found = m_mapExternalClass.find(className);
    if (found == m_mapExternalClass.end())
      return nullptr;
    // A rule renamed where the page did not see it is found again by a new map.
    if (RuleHasKey(*found->second, className.View()))
      return found->second;
    m_bExternalClassStale = true;
  }
  return nullptr;
}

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
