/*
 * Owns values in arrival order in a vector and mirrors their addresses in a hash set; the two must
 * change together so that a handle can be checked without being read.
 */
#include "sdk/varix/VarixList.h"

#include "sdk/varix/VarixReport.h"

#include <algorithm>

Varix *CVarixList::AppendVarix(std::unique_ptr<Varix> value) {
  Varix *handle = value.get();
  m_values.push_back(std::move(value));
  m_live.insert(handle);
  if (m_values.size() > kLargeCount && !m_reportedLarge) {
    m_reportedLarge = true;
    CString text;
    text.Format(u"warning : Varix list holds more than %d values. Remove results that are no "
                u"longer needed (varix.Remove, varix.RemoveAll).",
                static_cast<int>(kLargeCount));
    ReportVarixMessage(text);
  }
  return handle;
}

void CVarixList::RemoveVarix(const void *handle) {
  // An unknown handle stops here, so the search below finds its value and erase is not given
  // end().
  if (!Contains(handle))
    return;
  const auto found = std::find_if(m_values.begin(), m_values.end(),
                                  [handle](const auto &value) { return value.get() == handle; });
  m_live.erase(handle);
  m_values.erase(found);
  if (m_values.size() <= kLargeCount)
    m_reportedLarge = false;
}

void CVarixList::ClearVarixList() {
  // Resetting one by one fixes the front-to-back destruction order, which vector::clear does not
  // promise.
  for (auto &value : m_values)
    value.reset();
  m_values.clear();
  m_live.clear();
  m_reportedLarge = false;
}

Varix *CVarixList::Find(const void *handle) const {
  return Contains(handle) ? const_cast<Varix *>(static_cast<const Varix *>(handle)) : nullptr;
}
