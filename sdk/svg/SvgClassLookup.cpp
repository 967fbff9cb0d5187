/*
 * Answers "class.name" look-ups from a map of the page's own style rules, then from the project's
 * resources. The map is filled on demand from the first style node under the root, and a hit
 * counts only while the rule still carries the key it was stored under. The map holds bare
 * pointers that this check reads, so a removed rule has to be reported through NoteChanged before
 * the next look-up.
 */
#include "sdk/svg/SvgClassLookup.h"

#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStyle.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgPageServices.h"

#include <string>
#include <string_view>

namespace {

// True when the rule still answers to the key: its class part, ".", its name.
bool RuleHasKey(const CSvgNodeResource &rule, std::u16string_view key) {
  const std::u16string_view part = rule.GetResClass();
  const std::u16string_view name = rule.GetResName();
  // The length test comes first and keeps key[part.size()] in range: "rect.a" has 4 + 1 + 1 = 6
  // characters, with the dot at index 4.
  return key.size() == part.size() + 1 + name.size() && key.starts_with(part) &&
         key[part.size()] == u'.' && key.ends_with(name);
}

} // namespace

CSvgNodeStyle *CSvgClassLookup::FindSheet(CSvgNodeBase *node) {
  if (node == nullptr)
    return nullptr;
  if (node->Get_pg_type() == DEF_NODE_STYLE)
    return NodeAs<CSvgNodeStyle>(node);
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeStyle *style = FindSheet(child))
      return style;
  return nullptr;
}

CSvgNodeResource *CSvgClassLookup::Find(CSvgNodeBase *root, const CString &className) const {
  if (CSvgNodeResource *own = FindOwn(root, className))
    return own;
  return m_pResources != nullptr ? m_pResources->FindExternalClass(className) : nullptr;
}

CSvgNodeResource *CSvgClassLookup::FindOwn(CSvgNodeBase *root, const CString &className) const {
  // The second round runs only after a hit fails its key check; a miss in a current map returns at
  // once, so a new key needs NoteChanged.
  for (int round = 0; round < 2; ++round) {
    if (m_bStale) {
      m_rules.clear();
      CSvgNodeStyle *style = FindSheet(root);
      CSvgNodeBase *text = style != nullptr ? style->GetFirstChild() : nullptr;
      for (CSvgNodeBase *item = text != nullptr ? text->GetFirstChild() : nullptr; item;
           item = item->GetNextSibling()) {
        if (item->Get_pg_type() != DEF_NODE_STYLE_ITEM)
          continue;
        auto *rule = NodeAs<CSvgNodeResource>(item);
        std::u16string key(rule->GetResClass());
        key += u'.';
        key += rule->GetResName();
        // try_emplace leaves an existing entry alone, so the first of several rules with equal
        // keys wins.
        m_rules.try_emplace(CString(key), rule);
      }
      // Cleared even when there is no sheet, so the empty map answers without another tree walk.
      // The map does not record its root: another root needs NoteChanged first.
      m_bStale = false;
    }
    const auto found = m_rules.find(className);
    if (found == m_rules.end())
      return nullptr;
    // A rule renamed where the page did not see it is found again by a new map.
    if (RuleHasKey(*found->second, className.View()))
      return found->second;
    m_bStale = true;
  }
  return nullptr;
}
