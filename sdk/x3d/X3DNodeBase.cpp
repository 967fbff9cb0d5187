/*
 * Implements what the nodes of a 3D page have in common: a serial number, a short element name,
 * and the id and metadata attributes. Reading an attribute hands out the address of the node's own
 * field; DescribeAttribute also records that address as live, and deleting the node withdraws it
 * first. Attribute names are matched in their exact case.
 */
#include "sdk/x3d/X3DNodeBase.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace {

// The next serial number of a node object, shared by every 3D page of the process. Atomic, so
// pages built on different threads still give each node its own number.
std::uint64_t NextNodeSerial() {
  static std::atomic<std::uint64_t> counter{0};
  // fetch_add gives the value before the addition, so the first node gets 1.
  return counter.fetch_add(1) + 1;
}

CString CutText(const char16_t *text, int limit) {
  const CString value(text);
  return value.GetLength() > limit ? value.Left(limit) : value;
}

// The element name a node starts with, shared by all until each is given its own.
const CString &UnnamedNodeName() {
  static const CString name(u"none");
  return name;
}

} // namespace

CX3DNodeBase::CX3DNodeBase()
    : m_dSystemID(static_cast<double>(NextNodeSerial())), m_strNodeName(UnnamedNodeName()) {}

CX3DNodeBase::~CX3DNodeBase() = default;

void CX3DNodeBase::operator delete(CX3DNodeBase *node, std::destroying_delete_t) {
  // Finds the start of the whole derived object, the address to free. This needs the node's
  // dynamic type, so it has to happen before the destructor runs.
  void *whole = dynamic_cast<void *>(node);
  node->m_liveFields.LeaveAll();
  node->~CX3DNodeBase();
  ::operator delete(whole);
}

void CX3DNodeBase::Set_pg_nodename(const char16_t *text) {
  m_strNodeName = CutText(text, kMaxShortText);
}

void CX3DNodeBase::Set_pg_nodename(const CString &text) {
  m_strNodeName = text.GetLength() > kMaxShortText ? text.Left(kMaxShortText) : text;
}

void CX3DNodeBase::Set_metadata(const char16_t *text) {
  m_strMetadata = CutText(text, kMaxShortText);
}

// Afterwards both nodes carry the same serial number, so it no longer tells them apart.
void CX3DNodeBase::Clone(CX3DNodeBase *source) {
  if (source == nullptr || source == this)
    return;
  m_nPgType = source->m_nPgType;
  m_strNodeName = source->m_strNodeName;
  m_strId = source->m_strId;
  m_strMetadata = source->m_strMetadata;
  m_dSystemID = source->m_dSystemID;
}

bool CX3DNodeBase::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (var == nullptr || name == nullptr)
    return RefuseX3DAttribute(var);
  const std::u16string_view key(name);
  if (key == u"id") {
    DescribeValue(var, &m_strId);
    return true;
  }
  if (key == u"metadata") {
    DescribeValue(var, &m_strMetadata);
    return true;
  }
  return RefuseX3DAttribute(var);
}

bool CX3DNodeBase::SetAttribute(const char16_t *name, const char16_t *value) {
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"id") {
    // Stored at full length, whereas metadata goes through its setter and is cut.
    m_strId = value;
    return true;
  }
  if (key == u"metadata") {
    Set_metadata(value);
    return true;
  }
  return false;
}

void CX3DNodeBase::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  if (!m_strId.IsEmpty())
    WriteX3DAttribute(file, indent, u"id", m_strId);
  if (!m_strMetadata.IsEmpty())
    WriteX3DAttribute(file, indent, u"metadata", m_strMetadata);
}

bool CX3DNodeBase::DescribeAttribute(const char16_t *name, VariableStruct *var) {
  // A known attribute without an address also answers false, and nothing is entered for it.
  if (var == nullptr || !GetAttribute(name, var) || var->pValue == nullptr)
    return false;
  m_liveFields.Enter(var);
  return true;
}
