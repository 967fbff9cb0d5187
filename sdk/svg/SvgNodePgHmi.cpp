/*
 * Implements the three reference nodes, which add one file name, held in a fixed array, to what
 * the node base provides. The templates hold the attribute parsing and cloning, and the macro
 * writes out each class's members around them. Names go to the base first and cloning starts with
 * the base, so these nodes only handle what it does not. On saving, an empty reference is left out
 * altogether.
 */
#include "sdk/svg/SvgNodePgHmi.h"

#include "sdk/core/FixedText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

namespace {

// The reference nodes take "xlink:href" after the base's names.
template <typename Node>
bool SetReferenceAttribute(Node &node, const char16_t *name, const char16_t *value) {
  // The base is named explicitly to bypass the virtual call; a plain SetAttribute would land in
  // the override that called this and recurse without end.
  if (node.CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (!IsAttributeName(name, u"xlink:href"))
    return false;
  node.Set_xlink_href(value);
  return true;
}

template <typename Node> void CloneReference(Node &node, CSvgNodeBase *source) {
  node.CSvgNodeBase::Clone(source);
  // A source of another kind, such as a pg-logic node cloned into a pg-hmi one, fails the cast:
  // the base's part is copied and the reference stays as it was.
  if (auto *reference = dynamic_cast<Node *>(source))
    node.Set_xlink_href(reference->Get_xlink_href());
}

} // namespace

// The three classes differ only in element and type code; their operations are shared.
#define QM_REFERENCE_NODE(Class, code, element)                                                    \
  Class::Class() {                                                                                 \
    Set_pg_type(code);                                                                             \
    Set_pg_nodename(element);                                                                      \
  }                                                                                                \
  Class::~Class() = default;                                                                       \
  void Class::Clone(CSvgNodeBase *source) {                                                        \
    CloneReference(*this, source);                                                                 \
  }                                                                                                \
  bool Class::SetAttribute(const char16_t *name, const char16_t *value) {                          \
    return SetReferenceAttribute(*this, name, value);                                              \
  }                                                                                                \
  void Class::SaveAttribute(qm::Writer *file, const char16_t *prefix) {                            \
    CSvgNodeBase::SaveAttribute(file, prefix);                                                     \
    if (m_szHref[0] != u'\0')                                                                      \
      WriteAttribute(file, prefix, u"xlink:href", CString(m_szHref));                              \
  }                                                                                                \
  void Class::Set_xlink_href(const char16_t *text) {                                               \
    CopyFixedText(m_szHref, text);                                                                 \
  }

// The code given here must be the one that the class's IsNodeCode tests in the header.
QM_REFERENCE_NODE(CSvgNodePgHmi, DEF_NODE_PG_HMI, u"pg-hmi")
QM_REFERENCE_NODE(CSvgNodePgLogic, DEF_NODE_PG_LOGIC, u"pg-logic")
QM_REFERENCE_NODE(CSvgNodePgResource, DEF_NODE_PG_RESOURCE, u"pg-resource")
