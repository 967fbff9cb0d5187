#pragma once
// The list in which a project keeps every value that a script has received, in order, owning
// them. A script holds only raw handles: Contains tells a live handle from a stale or forged
// one without reading through it.
#include "sdk/varix/Varix.h"

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

class CVarixList {
public:
  // Above this many values the list reports once that scripts do not remove their results.
  static constexpr std::size_t kLargeCount = 100000;

  CVarixList() = default;
  CVarixList(const CVarixList &) = delete;
  CVarixList &operator=(const CVarixList &) = delete;

  // Takes ownership and returns the handle scripts receive.
  Varix *AppendVarix(std::unique_ptr<Varix> value);
  // Destroys the value when it is in the list; a pointer not in the list is left alone.
  void RemoveVarix(const void *handle);
  // Destroys every value, front to back.
  void ClearVarixList();
  // True when the handle designates a value of the list (never dereferences it).
  bool Contains(const void *handle) const { return m_live.count(handle) != 0; }
  // The value of a live handle, else null.
  Varix *Find(const void *handle) const;
  std::size_t GetCount() const { return m_values.size(); }
  Varix *GetAt(std::size_t index) const { return m_values[index].get(); }

private:
  std::vector<std::unique_ptr<Varix>> m_values;
  std::unordered_set<const void *> m_live;
  bool m_reportedLarge = false;
};
