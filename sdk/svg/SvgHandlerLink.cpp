// Pointers between nodes bound after reading or editing: links to their pins, uses to their
// symbols, glued objects, trends, and the nodes a paste inserts.
#include "sdk/svg/SvgHandler.h"

#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

namespace {

using NodeList = std::vector<CSvgNodeBase *>;

CString HashId(const CString &id) {
  return u"#" + id;
}

// The node an end id or a glue id of node names: among the pasted nodes of list when one is
// given, else in the subtree of scope (null: node's parent, or the root without one).
CSvgNodeBase *FindLinkedObject(const CSvgHandler &page, CSvgNodeBase *node, const CString &id,
                               CSvgNodeBase *scope, const NodeList *list) {
  // An empty id names nothing, though many nodes have one.
  if (id.IsEmpty())
    return nullptr;
  // Ends inside a symbol instance lie in that instance: a list of pasted nodes may hold
  // several instances of the symbol, all with the same inner ids.
  if (list != nullptr && page.IsSymbolInObject(node->GetParent()) == nullptr)
    return page.GetObjectFromListById(id, list, 0);
  if (scope == nullptr)
    scope = node->GetParent() != nullptr ? node->GetParent() : page.GetRootObject();
  return page.GetObjectById(scope, id, 0);
}

// One end of a link, with the fields of that end.
struct LinkEnd {
  CSvgNodePgLink *link;
  bool from;

  CString Id() const { return from ? link->Get_from_id() : link->Get_to_id(); }
  CString Param() const { return from ? link->Get_param_from() : link->Get_param_to(); }
  CSvgNodeBase *Object() const { return from ? link->GetFromObject() : link->GetToObject(); }
  CSvgNodeBase *OtherObject() const { return from ? link->GetToObject() : link->GetFromObject(); }
  CSvgNodePgPin *Pin() const { return from ? link->GetFromPin() : link->GetToPin(); }
  CSvgNodePgPin *OtherPin() const { return from ? link->GetToPin() : link->GetFromPin(); }
  // Setting the node or the pin also clears the end's value address.
  void SetObject(CSvgNodeBase *node) const {
    from ? link->SetFromObject(node) : link->SetToObject(node);
  }
  void SetPin(CSvgNodePgPin *pin) const { from ? link->SetFromPin(pin) : link->SetToPin(pin); }
  void SetMember(void *value) const {
    from ? link->SetFromQmrObject(value) : link->SetToQmrObject(value);
  }
  void SetParam(void *address, int code) const {
    from ? link->SetFromQmrParam(address, code) : link->SetToQmrParam(address, code);
  }
  bool Bind() const { return from ? link->UpdateLinkFrom() : link->UpdateLinkTo(); }
  const char16_t *MissingObjectPattern() const {
    return from ? u"error Link (%s) - Could not found link From object(%s.%s)."
                : u"error Link (%s) - Could not found link To object(%s.%s).";
  }
};

// Takes the link off the lists of the node and pin the end is bound to now (unless the other
// end is bound there too) and unbinds the end, so that no list keeps a link that no longer
// ends there: a link leaves only the lists of its current ends when it is deleted.
void DetachEnd(const LinkEnd &end) {
  CSvgNodePgPin *pin = end.Pin();
  if (pin != nullptr && pin != end.OtherPin())
    pin->DeleteLinkObject(end.link);
  CSvgNodeBase *object = end.Object();
  if (object != nullptr && object != end.OtherObject()) {
    if (object->Get_pg_type() == DEF_NODE_USE) {
      if (CSvgNodeSymbol *symbol = NodeAs<CSvgNodeUse>(object)->GetSymbolChild())
        symbol->DeleteLinkObject(end.link);
    } else if (object->Get_pg_type() == DEF_NODE_PG_LINK) {
      NodeAs<CSvgNodePgLink>(object)->DeleteLinkObject(end.link);
    }
  }
  end.SetPin(nullptr);
  end.SetObject(nullptr);
}

enum class EndBinding { Bound, ParamNotFound, OtherKind };

// Binds an end to object, a use or another link: the end node, the pin or variable path the
// parameter names (an empty one joins the whole object) and the structure members. A node of
// another kind changes nothing. An end is bound wholly or not at all: one whose parameter names
// nothing keeps no pointer to the object, whose lists do not hold the link.
EndBinding BindEnd(CSvgHandler &page, const LinkEnd &end, CSvgNodeBase *object,
                   const CString &param) {
  const int code = object->Get_pg_type();
  if (code != DEF_NODE_USE && code != DEF_NODE_PG_LINK)
    return EndBinding::OtherKind;
  DetachEnd(end);
  // The variable path is resolved through the end object, so it is set first.
  auto unbound = [&end] {
    end.SetObject(nullptr);
    end.SetMember(nullptr);
    return EndBinding::ParamNotFound;
  };
  if (code == DEF_NODE_PG_LINK) {
    auto *other = NodeAs<CSvgNodePgLink>(object);
    end.SetObject(other);
    if (param.IsEmpty()) {
      other->AddLinkObject(end.link);
      end.SetMember(other->GetStructPointer());
      return EndBinding::Bound;
    }
    if (!end.Bind())
      return unbound();
    other->AddLinkObject(end.link);
    return EndBinding::Bound;
  }
  auto *use = NodeAs<CSvgNodeUse>(object);
  const bool named = use->GetTargetSymbol() != nullptr;
  end.SetObject(named ? use : nullptr);
  // Only an end that names the use may stand in its instance's list.
  auto listInInstance = [&] {
    if (named)
      use->AddLinkObject(end.link);
  };
  if (param.IsEmpty()) {
    listInInstance();
    end.SetMember(use->GetSymbolStructValue());
    return EndBinding::Bound;
  }
  if (CSvgNodePgPin *pin = page.GetPinObjectByName(use, param)) {
    end.SetPin(pin);
    pin->AddLinkObject(end.link);
    end.SetMember(use->GetSymbolStructValue());
    end.SetParam(pin->GetValuePointer(), pin->GetVariableType());
    return EndBinding::Bound;
  }
  if (!end.Bind())
    return unbound();
  listInInstance();
  return EndBinding::Bound;
}

void ReportParamNotFound(const CSvgHandler *page, const LinkEnd &end, const CString &linkId,
                         const CString &id, const CString &param) {
  CString message;
  message.Format(end.MissingObjectPattern(), linkId, id, param);
  ReportToProject(page, message, HashId(id));
}

// Glues use to target, a use or a link: the instance's "*to" member, the use's join and the
// target's glue list. False, with nothing changed, for a target of another kind.
bool GlueTo(CSvgNodeUse *use, CSvgNodeBase *target) {
  CSvgNodeSymbol *symbol = use->GetSymbolChild();
  if (target->Get_pg_type() == DEF_NODE_USE) {
    auto *glued = NodeAs<CSvgNodeUse>(target);
    if (symbol != nullptr)
      symbol->SetToQmrObject(glued->GetSymbolStructValue());
    use->SetToUse(glued);
    glued->AddGlueObject(use);
    return true;
  }
  if (target->Get_pg_type() == DEF_NODE_PG_LINK) {
    auto *link = NodeAs<CSvgNodePgLink>(target);
    if (symbol != nullptr)
      symbol->SetToQmrObject(link->GetStructPointer());
    use->SetToLink(link);
    return true;
  }
  return false;
}

void ReportGlueKind(const CSvgHandler *page, CSvgNodeUse *use, const CString &targetId) {
  CString message;
  message.Format(u"error : A glue use object(%s) can only associate a use object with a link "
                 u"object.(%s)",
                 CString(use->Get_id()), targetId);
  ReportToProject(page, message, HashId(targetId));
}

// Glues an inserted or restored use to its to-id's target among list, or within the use's
// parent; no target, no report. The target normally lists the use already: listing it again
// is a no-op, and a target that did not would leave the use pointing at it once deleted.
void GlueInserted(CSvgHandler &page, CSvgNodeUse *use, const NodeList *list) {
  const CString toId = use->GetToId();
  CSvgNodeBase *target = FindLinkedObject(page, use, toId, nullptr, list);
  if (target != nullptr && !GlueTo(use, target))
    ReportGlueKind(&page, use, toId);
}

} // namespace

CSvgNodePgPin *CSvgHandler::GetPinObjectByName(CSvgNodeBase *node, const CString &name) {
  if (node == nullptr || name.IsEmpty())
    return nullptr;
  CString wanted = name;
  const int bracket = wanted.Find(u'[');
  if (bracket > 0)
    wanted = wanted.Left(bracket);
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    const int code = child->Get_pg_type();
    if (code == DEF_NODE_PG_PIN) {
      auto *pin = NodeAs<CSvgNodePgPin>(child);
      if (wanted == pin->Get_variable())
        return pin;
      continue;
    }
    if (code == DEF_NODE_USE)
      continue;
    if (CSvgNodePgPin *found = GetPinObjectByName(child, wanted))
      return found;
  }
  return nullptr;
}

bool CSvgHandler::UpdateLinkPointer(CSvgNodePgLink *link, CSvgNodeBase *scope) {
  if (link == nullptr)
    return true;
  if (scope == nullptr)
    scope = m_pRootObject;
  const CString linkId(link->Get_id());
  for (const bool from : {true, false}) {
    const LinkEnd end{link, from};
    const CString id = end.Id();
    const CString param = end.Param();
    CSvgNodeBase *object = FindLinkedObject(*this, link, id, scope, nullptr);
    if (object == nullptr) {
      CString message;
      message.Format(from ? u"error Link (%s) - Could not found link From Symbol(%s)."
                          : u"error Link (%s) - Could not found link To Symbol(%s).",
                     linkId, id);
      ReportToProject(this, message, HashId(id));
    } else if (BindEnd(*this, end, object, param) != EndBinding::Bound) {
      ReportParamNotFound(this, end, linkId, id, param);
    }
    end.Bind();
  }
  return true;
}

void CSvgHandler::SetUpdateLinkPointer(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  CSvgNodeBase *child = node->GetFirstChild();
  if (m_nSvgFileType == ProjectFileKind::Picture && child != nullptr &&
      child->Get_pg_type() == DEF_NODE_DEFS)
    child = child->GetNextSibling();
  for (; child != nullptr; child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_NODE_PG_LINK)
      UpdateLinkPointer(NodeAs<CSvgNodePgLink>(child), node->GetParent());
    SetUpdateLinkPointer(child);
  }
}

bool CSvgHandler::UpdateLinkObject(CSvgNodeBase *node, const NodeList *list) {
  CSvgNodePgLink *link = GetLineLink(node);
  if (link == nullptr)
    return false;
  const LinkEnd ends[] = {{link, true}, {link, false}};
  CString ids[2];
  CString params[2];
  CSvgNodeBase *objects[2] = {};
  for (int i = 0; i < 2; ++i) {
    ids[i] = ends[i].Id();
    params[i] = ends[i].Param();
    objects[i] = FindLinkedObject(*this, node, ids[i], nullptr, list);
  }
  if (objects[0] == nullptr || objects[1] == nullptr) {
    for (int i = 0; i < 2; ++i) {
      if (objects[i] != nullptr)
        continue;
      const LinkEnd &end = ends[i];
      DetachEnd(end);
      if (end.from) {
        link->Set_from_id(u"");
        link->Set_param_from(u"");
      } else {
        link->Set_to_id(u"");
        link->Set_param_to(u"");
      }
      end.SetMember(nullptr);
      end.SetParam(nullptr, -1);
    }
    CString message;
    message.Format(u"error : There is no input(%s) or output(%s) node for the link.",
                   CString(link->Get_from_id()), CString(link->Get_to_id()));
    ReportToProject(this, message, CString(link->Get_id()));
    return false;
  }
  const CString linkId(link->Get_id());
  for (int i = 0; i < 2; ++i)
    if (BindEnd(*this, ends[i], objects[i], params[i]) == EndBinding::ParamNotFound)
      ReportParamNotFound(this, ends[i], linkId, ids[i], params[i]);
  link->UpdateLinkFrom();
  link->UpdateLinkTo();
  return false;
}

bool CSvgHandler::UpdateUsePointer(CSvgNodeUse *use, CSvgNodeBase *scope) {
  if (use == nullptr)
    return true;
  const CString toId = use->GetToId();
  if (toId.IsEmpty())
    return true;
  CSvgNodeBase *target =
      FindLinkedObject(*this, use, toId, scope != nullptr ? scope : m_pRootObject, nullptr);
  if (target == nullptr) {
    CString message;
    message.Format(u"error : Could not find glue object(%s) from object(%s).",
                   CString(use->Get_id()), use->GetFromId());
    ReportToProject(this, message, HashId(toId));
  } else if (!GlueTo(use, target)) {
    ReportGlueKind(this, use, toId);
  }
  return true;
}

void CSvgHandler::UpdateGlueObject(CSvgNodeBase *node) {
  if (node != nullptr && node->Get_pg_type() == DEF_NODE_USE)
    GlueInserted(*this, NodeAs<CSvgNodeUse>(node), nullptr);
}

void CSvgHandler::UpdateSymbolAndPinObject(CSvgNodeBase *node, const NodeList *list) {
  if (node == nullptr || node->Get_pg_type() != DEF_NODE_USE)
    return;
  auto *use = NodeAs<CSvgNodeUse>(node);
  GlueInserted(*this, use, list);
  if (use->Get_interface()) {
    const CString id = use->Get_interface_id();
    if (id.Left(1) == u"#")
      use->SetInterfaceId(id);
    else
      ReportToProject(this, u"Interface first char must # character.", CString());
  }
  // Each pin binds only when it is an interface pin.
  if (CSvgNodeSymbol *symbol = use->GetSymbolChild())
    symbol->UpdatePinInterfaceVariable();
}

bool CSvgHandler::UpdateTrendObject(CSvgNodeBase *node) {
  if (node == nullptr || node->Get_pg_type() != DEF_NODE_PG_TREND)
    return false;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_TRENDSERIES) {
      auto *series = NodeAs<CSvgNodePgTrendSeries>(child);
      series->Set_variable(CString(series->Get_variable()), series->Get_b_variable());
    }
  return true;
}

void CSvgHandler::UpdateInsertObject(CSvgNodeBase *node, const NodeList *list) {
  if (node == nullptr)
    return;
  UpdateSymbolAndPinObject(node, list);
  UpdateLinkObject(node, list);
  UpdateTrendObject(node);
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    UpdateInsertObject(child, list);
}
