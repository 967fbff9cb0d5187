// The tag rows that the project's pages declare: one per page variable and per pin of a logic
// symbol instance, handed to the database while it regenerates its page tags.
#include "sdk/project/QMRProject.h"

#include "sdk/core/DataType.h"
#include "sdk/db/DBManager.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

void CQMRProject::GenerateDBTags() {
  const CString system = GetProjectName();
  // A refused row (its tag id exists) is skipped; generation goes on.
  const auto add = [this, &system](const CString &page, CSvgNodeBase *node, const CString &variable,
                                   const CString &value, const CString &description) {
    m_dbManager->AddTagRow(system, page, node->Get_type(), variable, value, CString(), u"false",
                           description);
  };
  ForEachVariablePage([&add](const CString &pageText, CSvgHandler &page, bool picture) {
    for (const auto &[name, node] : *page.GetVariableMapList()) {
      if (name.IsEmpty() || node->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE)
        continue;
      // A struct's members are mapped by their names too, but they declare the struct: two
      // structs with a member of one name would both claim that tag.
      if (CSvgNodeBase *parent = node->GetParent();
          parent != nullptr && parent->Get_pg_type() == DEF_NODE_PG_STRUCT)
        continue;
      auto *variable = NodeAs<CSvgNodePgAttribute>(node);
      if (variable->GetVariableType() != DEF_STRUCT)
        add(pageText, node, CString(variable->Get_variable()) + variable->GetArrayDimension(),
            variable->GetValue(0), variable->Get_desc());
    }
    if (!picture)
      return;
    for (const auto &[name, use] : *page.GetObjectMapList()) {
      if (name.IsEmpty() || use->Get_pg_type() != DEF_NODE_USE ||
          CString(use->Get_type()) != u"logic")
        continue;
      CSvgNodeBase *first = use->GetFirstChild();
      if (first == nullptr || first->Get_pg_type() != DEF_NODE_SYMBOL)
        continue;
      for (const auto &[pinName, node] : *NodeAs<CSvgNodeSymbol>(first)->GetVariableMapList()) {
        if (pinName.IsEmpty() || node->Get_pg_type() != DEF_NODE_PG_PIN)
          continue;
        auto *pin = NodeAs<CSvgNodePgPin>(node);
        if (pin->GetVariableType() != DEF_STRUCT)
          add(pageText, node, CString(use->Get_id()) + u"." + pin->Get_variable(), pin->GetValue(0),
              pin->Get_desc());
      }
    }
  });
}
