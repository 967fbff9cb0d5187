// Attribute and text updates of nodes (the entry of both page reading and editing) and the
// attribute lookup of a node.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "platform/Utf.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/Notice.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/StyleParser.h"
#include "sdk/svg/SvgFillGradient.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/svg/SvgPageServices.h"

#include <optional>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// Records a change of one node for undo around the scope of an edit; nothing without history.
class UndoRecord {
public:
  UndoRecord(CPageHistory *history, CSvgNodeBase *node) : m_pHistory(history), m_pNode(node) {
    if (m_pHistory != nullptr)
      m_pHistory->BeginModifyEvent({m_pNode});
  }
  UndoRecord(const UndoRecord &) = delete;
  UndoRecord &operator=(const UndoRecord &) = delete;
  ~UndoRecord() {
    if (m_pHistory != nullptr)
      m_pHistory->EndModifyEvent({m_pNode});
  }

private:
  CPageHistory *m_pHistory;
  CSvgNodeBase *m_pNode;
};

// Element count of a variable text's dimension part; a plain name (or one that begins with
// its dimensions) counts one element.
int VariableElementCount(const CString &variable) {
  const int bracket = variable.Find(u'[');
  if (bracket <= 0)
    return 1;
  return CountArrayElements(variable.Mid(bracket));
}

// The names UpdateAttribute hands to one of its sections, whatever the node; every other name
// goes straight to the node.
bool IsSectionName(std::u16string_view name) {
  return name == u"id"sv || name == u"class"sv || name == u"style"sv || name == u"clip-path"sv ||
         name == u"type"sv || name == u"variable"sv || name == u"variable-format"sv ||
         name == u"struct"sv;
}

} // namespace

bool CSvgHandler::ReadAttribute(CSvgNodeBase *node, const CString &name, const char *utf8,
                                std::u16string &buffer) {
  if (!m_bLoadingStatus || node == nullptr || IsSectionName(name.View()))
    return UpdateAttribute(node, name, qm::FromUtf8(utf8), false, false);
  // While reading, UpdateAttribute neither records nor marks anything for such a name.
  qm::AssignUtf8ToUtf16(buffer, utf8);
  return node->SetAttribute(name, buffer.c_str());
}

bool CSvgHandler::UpdateAttribute(CSvgNodeBase *node, const CString &name, const CString &value,
                                  bool recordUndo, bool updateScripts) {
  if (node == nullptr)
    return false;
  const UndoRecord record(recordUndo && !m_bLoadingStatus ? m_pEventHandle.get() : nullptr, node);
  // Reading a page is no edit: the reader decides the page's mark when it is done, and the
  // project's stays as it was.
  if (!m_bLoadingStatus)
    SetModify(true);
  if (name.View() == u"id"sv)
    return UpdateNodeId(node, value, updateScripts);
  if (const std::optional<bool> done = UpdateValueAttribute(node, name, value, updateScripts))
    return *done;
  if (const std::optional<bool> done = UpdateGraphicAttribute(node, name, value))
    return *done;
  const bool done = node->SetAttribute(name, value);
  // In a page drawn by SVG's rules the shapes paint with copies resolved from the gradient
  // elements of the tree, so an edit of such an element reaches them only when they resolve
  // again.
  if (!m_bLoadingStatus && IsTreeGradientPart(node))
    RefreshGradientPaints(*this);
  return done;
}

bool CSvgHandler::IsTreeGradientPart(const CSvgNodeBase *node) const {
  const int code = node->Get_pg_type();
  if (code != DEF_NODE_STOP && !CSvgNodeGradient::IsNodeCode(code))
    return false;
  if (!CSvgNodeSvg::PageDrawsBySvgRules(*node))
    return false;
  const CSvgNodeBase *up = node;
  while (up->GetParent() != nullptr)
    up = up->GetParent();
  return up == m_pRootObject;
}

bool CSvgHandler::UpdateNodeId(CSvgNodeBase *node, const CString &value, bool updateScripts) {
  CSvgNodeBase *parent = node->GetParent();
  // A page's root takes a non-empty id from the file it is read from, so that the id scripts
  // and the web export name stays; otherwise it keeps the id it was made with.
  if (parent == nullptr) {
    if (m_bLoadingStatus && node == m_pRootObject && !value.IsEmpty())
      node->SetAttribute(u"id", value);
    return true;
  }
  const int code = node->Get_pg_type();
  // Only a change of scripts looks for the owner, which reading a page never asks for.
  CSvgNodeBase *owner = nullptr;
  if (updateScripts)
    owner = parent->Get_pg_type() == DEF_NODE_SVG || parent->Get_pg_type() == DEF_NODE_SYMBOL
                ? parent
                : GetMapObjectNode(node);
  if (owner != nullptr)
    RemoveScriptWithChild(owner);
  if (m_bLoadingStatus) {
    // An empty id read from a file keeps the id the node was made with, as a missing one does:
    // the save leaves empty ids out, so the page read back would otherwise differ.
    if (!value.IsEmpty())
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
  if (owner != nullptr) {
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

void CSvgHandler::RegisterScriptsAround(CSvgNodeBase *valueNode) {
  CSvgNodeBase *scope = valueNode->GetParent();
  if (scope == nullptr)
    return;
  if (m_nSvgFileType == ProjectFileKind::Picture && scope->GetParent() != nullptr)
    scope = scope->GetParent();
  RegisterScriptWithChild(scope);
}

std::optional<bool> CSvgHandler::UpdateValueAttribute(CSvgNodeBase *node, const CString &name,
                                                      const CString &value, bool updateScripts) {
  const int code = node->Get_pg_type();
  CSvgNodeBase *parent = node->GetParent();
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
      RegisterScriptsAround(pin);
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
        RegisterScriptsAround(pin);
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
  if (code == DEF_NODE_PG_EDITBOX && (name == u"variable" || name == u"interface")) {
    const bool result = node->SetAttribute(name, value);
    NodeAs<CSvgNodePgEditBox>(node)->UpdateInterface();
    return result;
  }
  return std::nullopt;
}

std::optional<bool> CSvgHandler::UpdateGraphicAttribute(CSvgNodeBase *node, const CString &name,
                                                        const CString &value) {
  // The name is looked at before the node's class, as most attributes are none of these.
  const std::u16string_view key = name.View();
  if (key != u"class"sv && key != u"style"sv && key != u"clip-path"sv)
    return std::nullopt;
  if (!IsGraphicNodeCode(node->Get_pg_type()))
    return std::nullopt;
  auto *graphic = dynamic_cast<CSvgNodeGbase *>(node);
  if (graphic == nullptr)
    return std::nullopt;
  if (key == u"class"sv) {
    if (!value.IsEmpty() && value != u"none") {
      graphic->Set_class(value);
      CSvgNodeResource *rule = GetClassOfNode(*node, value);
      graphic->Set_pg_external_class(rule);
      if (rule != nullptr && !m_bLoadingStatus)
        rule->ForgetCascadedOnRead();
    } else {
      graphic->Set_class(u"");
      graphic->Set_pg_external_class(nullptr);
    }
    return true;
  }
  if (key == u"style"sv) {
    // An empty style removes the node's own; a text that is no style keeps it and is told. A
    // drawing by SVG's rules cascades its styles when read, so one that gives nothing the page
    // holds (only a display, say) is no fault there.
    if (SetObjectResource(node, value))
      return true;
    if (!value.IsEmpty() && !CSvgNodeSvg::PageDrawsBySvgRules(*node)) {
      CString message;
      message.Format(u"%s : 로컬 스타일 정보를 로드하지 못하였습니다.", value);
      ShowNotice(message);
    }
    return false;
  }
  if (key == u"clip-path"sv) {
    graphic->Set_clip_path(value, true);
    graphic->Set_pg_clip_path(GetClipPathNode(m_pRootObject, value));
    // A drawing by SVG's rules may name a clip path that stands after the element; it is
    // looked for again once the whole tree is in.
    if (graphic->Get_pg_clip_path() == nullptr && m_pProject != nullptr &&
        !(m_bLoadingStatus && CSvgNodeSvg::PageDrawsBySvgRules(*node))) {
      CString message;
      message.Format(u"waring : could not find clip-path %s\n", value);
      ReportTo(m_pProject, message, CString());
    }
    return true;
  }
  return std::nullopt;
}

void CSvgHandler::UpdateAttributeText(CSvgNodeBase *node, const CString &text, bool recordUndo) {
  if (node == nullptr)
    return;
  const UndoRecord record(recordUndo && !m_bLoadingStatus ? m_pEventHandle.get() : nullptr, node);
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
  return node->DescribeAttribute(name, var);
}
