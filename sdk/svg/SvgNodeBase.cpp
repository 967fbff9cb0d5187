#include "sdk/svg/SvgNodeBase.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/core/XmlEscape.h"
#include "sdk/svg/SvgFieldTable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory_resource>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

// Attribute names are compared with views whose lengths are known when compiled.
using namespace std::string_view_literals;

namespace {

// The next serial number of a node object, shared by every page of the process.
int NextNodeSerial() {
  static std::atomic<int> counter{0};
  return counter.fetch_add(1) + 1;
}

// Each live node with its generation, which is new each time a node is made: a node made at
// the address of a freed one is another generation. A number handed out to a script keeps
// the generation it named, so a stale number is refused even when its address lives again.
// The nodes are spread over shards by address, each with its own lock: a thread that makes
// nodes and another that frees them (the worker and a poster) rarely meet on one.
struct LiveShard {
  std::mutex lock;
  // The entries come from a pool of their own: pages make and free thousands of nodes at once,
  // and an entry each from the heap cost more than the node's own fields.
  std::pmr::unsynchronized_pool_resource pool;
  std::pmr::unordered_map<const void *, std::uint64_t> nodes{&pool};
  // Kept when its node goes: the address may be reused by a node of another generation.
  std::unordered_map<const void *, std::uint64_t> handedOut;
};

struct LiveNodes {
  std::atomic<std::uint64_t> generations{0};
  std::array<LiveShard, 32> shards;

  LiveShard &ShardOf(const void *address) {
    // Nodes are at least 64 bytes apart; the higher bits mix in so that neighbours spread.
    const auto bits = reinterpret_cast<std::uintptr_t>(address);
    return shards[((bits >> 6) ^ (bits >> 11)) % shards.size()];
  }
  std::uint64_t NextGeneration() { return generations.fetch_add(1) + 1; }
};

LiveNodes &GetLiveNodes() {
  static LiveNodes live;
  return live;
}

void LeaveLiveNode(const void *node) {
  LiveShard &shard = GetLiveNodes().ShardOf(node);
  std::lock_guard lock(shard.lock);
  shard.nodes.erase(node);
}

// The node whose destroying delete runs on this thread: it has left the registry already, so
// its base destructor need not take the lock again.
thread_local const CSvgNodeBase *t_deleting = nullptr;

// The element name a node starts with, shared by all until each is given its own.
const CString &UnnamedNodeName() {
  static const CString name(u"none");
  return name;
}

} // namespace

CSvgNodeBase::CSvgNodeBase() : m_nSystemID(NextNodeSerial()), m_strNodeName(UnnamedNodeName()) {
  LiveNodes &live = GetLiveNodes();
  const std::uint64_t generation = live.NextGeneration();
  LiveShard &shard = live.ShardOf(this);
  std::lock_guard lock(shard.lock);
  shard.nodes[this] = generation;
}

CSvgNodeBase::~CSvgNodeBase() {
  if (t_deleting != this)
    LeaveLiveNode(this);
}

void CSvgNodeBase::operator delete(CSvgNodeBase *node, std::destroying_delete_t) {
  void *whole = dynamic_cast<void *>(node);
  LeaveLiveNode(node);
  node->m_liveFields.LeaveAll();
  // Restored after: the destructor may delete other nodes.
  const CSvgNodeBase *const outer = std::exchange(t_deleting, node);
  node->~CSvgNodeBase();
  t_deleting = outer;
  ::operator delete(whole);
}

void CSvgNodeBase::EnterLiveNode(const CSvgNodeBase *node) {
  LiveNodes &live = GetLiveNodes();
  const std::uint64_t generation = live.NextGeneration();
  LiveShard &shard = live.ShardOf(node);
  std::lock_guard lock(shard.lock);
  const auto entered = shard.nodes.try_emplace(node, generation);
  shard.handedOut[node] = entered.first->second;
}

bool CSvgNodeBase::IsLiveNode(const void *address) {
  LiveShard &shard = GetLiveNodes().ShardOf(address);
  std::lock_guard lock(shard.lock);
  const auto node = shard.nodes.find(address);
  if (node == shard.nodes.end())
    return false;
  const auto handed = shard.handedOut.find(address);
  return handed == shard.handedOut.end() || handed->second == node->second;
}

std::uint64_t CSvgNodeBase::LiveGeneration(const void *address) {
  LiveShard &shard = GetLiveNodes().ShardOf(address);
  std::lock_guard lock(shard.lock);
  const auto node = shard.nodes.find(address);
  return node != shard.nodes.end() ? node->second : 0;
}

void CSvgNodeBase::Clone(CSvgNodeBase *source) {
  if (source == nullptr)
    return;
  m_nPgType = source->m_nPgType;
  m_strNodeName = source->m_strNodeName;
  m_strId = source->m_strId;
  m_strClass = source->m_strClass;
  m_keptAttributes = source->m_keptAttributes;
  const CString type = source->m_strType;
  Set_type(type);
}

void CSvgNodeBase::KeepAttribute(const CString &name, const CString &value) {
  for (KeptAttribute &kept : m_keptAttributes)
    if (kept.name == name) {
      kept.value = value;
      return;
    }
  m_keptAttributes.push_back({name, value});
}

const CString *CSvgNodeBase::FindKeptAttribute(std::u16string_view name) const {
  for (const KeptAttribute &kept : m_keptAttributes)
    if (kept.name.View() == name)
      return &kept.value;
  return nullptr;
}

bool CSvgNodeBase::PreservesSpace() const {
  for (const CSvgNodeBase *node = this; node != nullptr; node = node->GetParent())
    if (const CString *space = node->FindKeptAttribute(u"xml:space"))
      return *space == u"preserve";
  return false;
}

void CSvgNodeBase::Set_type(const char16_t *text) {
  m_strType = text;
}

bool CSvgNodeBase::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (var == nullptr)
    return false;
  if (name != nullptr &&
      DescribeField({{u"type", &m_strType}, {u"id", &m_strId}, {u"pg-type", &m_nPgType}}, name,
                    var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeBase::SetAttribute(const char16_t *name, const char16_t *value) {
  // Every attribute of every node passes here first, so the value is copied only when taken,
  // and the name is measured once.
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"id"sv) {
    m_strId = value;
    return true;
  }
  if (key == u"type"sv) {
    // A copy, as the value may be the node's own type text.
    Set_type(CString(value));
    return true;
  }
  if (key == u"class"sv) {
    const CString text(value);
    if (text.IsEmpty() || text == u"none")
      m_strClass.Empty();
    else
      m_strClass = text;
    return true;
  }
  return false;
}

void CSvgNodeBase::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  if (!m_strId.IsEmpty())
    WriteAttribute(file, prefix, u"id", m_strId);
  if (!m_strClass.IsEmpty())
    WriteAttribute(file, prefix, u"class", m_strClass);
  if (!m_strType.IsEmpty())
    WriteAttribute(file, prefix, u"type", m_strType);
}

CString CSvgNodeBase::EscapeXml(const CString &value) {
  return EscapeXmlAttribute(value);
}

void CSvgNodeBase::WriteAttribute(qm::Writer *file, const char16_t *prefix, const char16_t *name,
                                  std::u16string_view value) {
  if (file == nullptr)
    return;
  WriteXmlAttribute(*file, prefix != nullptr ? prefix : u"", u" ", name != nullptr ? name : u"",
                    value, u"");
}

void CSvgNodeBase::WriteText(qm::Writer *file, const CString &text) {
  if (file != nullptr)
    file->WriteText(text);
}

char16_t *CSvgNodeBase::OwnBuffer(CString &text) {
  // The length stays as it is, so no release is needed.
  return text.GetBuffer();
}

bool CSvgNodeBase::DescribeAttribute(const char16_t *name, VariableStruct *var) {
  if (var == nullptr || !GetAttribute(name, var) || var->pValue == nullptr)
    return false;
  m_liveFields.Enter(var);
  return true;
}
