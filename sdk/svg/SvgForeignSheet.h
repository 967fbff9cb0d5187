#pragma once
// The rules of the style sheets of a drawing made by another tool, matched against the elements
// of its document as CSS matches them: selectors of type, universal, class, id and attribute
// tests ([a], [a=v], [a~=v], [a|=v], [a^=v], [a$=v], [a*=v]) joined by descendant, child and
// sibling combinators, in comma lists. A selector of anything else (pseudo-classes, namespaces)
// leaves its rule out, as CSS drops a rule it cannot read; at-rules are passed over.
#include "sdk/svg/SvgForeignValues.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_node;
}

class ForeignStyleSheet {
public:
  void Add(const CString &sheetText);
  bool IsEmpty() const { return m_rules.empty(); }
  // The declaration of the property for the element that stands highest in the sheets'
  // cascade: the important ones above the rest, then the most specific rule, then the later.
  std::optional<ForeignDeclaration> Value(const pugi::xml_node &element,
                                          const CString &property) const;

private:
  struct AttributeTest {
    CString name;
    // 0 for presence, else the character before '=' ('=' alone for equality).
    char16_t match = 0;
    CString value;
  };
  struct Compound {
    CString element; // empty for any
    std::vector<CString> ids;
    std::vector<CString> classes;
    std::vector<AttributeTest> attributes;
  };
  struct Rule {
    // From the leftmost compound to the subject; combinators[i] joins compounds[i] and [i + 1].
    std::vector<Compound> compounds;
    std::vector<char16_t> combinators;
    std::uint32_t specificity = 0;
    std::vector<ForeignDeclaration> declarations;
  };
  static std::optional<Rule> ParseSelector(std::u16string_view selector);
  static bool CompoundMatches(const Compound &compound, const pugi::xml_node &element);
  // The indexes of the rules that match the element, lowest in the cascade first; kept per
  // element, as each element is asked for many properties.
  const std::vector<std::uint32_t> &MatchedRules(const pugi::xml_node &element) const;

  std::vector<Rule> m_rules;
  mutable std::unordered_map<const void *, std::vector<std::uint32_t>> m_matched;
};
