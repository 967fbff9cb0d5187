/*
 * Reads style sheet text into rules and finds the value a property gets for an element of a
 * pugixml tree. Add turns each selector of a rule into a Rule of its own, in sheet order, and
 * drops selectors that ParseSelector cannot read. Value walks the list from MatchedRules, which
 * tests an element once against the rules and keeps their indexes, weakest first. That cache goes
 * by the node's address and is emptied only by Add, so the tree has to stay alive and unchanged
 * between queries.
 */
#include "sdk/svg/SvgForeignSheet.h"

#include "platform/Utf.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A selector longer than this many compounds is left out: no drawing needs it, and matching
// stays cheap on any tree.
constexpr std::size_t kMaxCompounds = 32;

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Any unit from 0x80 up counts, so both halves of a surrogate pair stay in the name. A backslash
// does not, so a name ends there. Name applies the same test to the first character, which lets a
// name begin with a digit.
bool IsNameCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'-' || c == u'_' || c >= 0x80;
}

// The name at pos, which moves past it; empty when none stands there.
std::u16string_view Name(std::u16string_view text, std::size_t &pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsNameCharacter(text[pos]))
    ++pos;
  return text.substr(start, pos - start);
}

void SkipBlanks(std::u16string_view text, std::size_t &pos) {
  while (pos < text.size() && IsBlank(text[pos]))
    ++pos;
}

// The selectors of a comma list, cut at commas outside brackets and quotes.
std::vector<std::u16string_view> SelectorList(std::u16string_view list) {
  std::vector<std::u16string_view> selectors;
  std::size_t start = 0;
  char16_t quote = 0;
  int brackets = 0;
  // Runs one step past the end, where a comma is assumed so that the last selector is cut off like
  // the others: "a, b" gives "a" at index 1 and "b" at index 4. An open bracket does not hold back
  // this last cut, but an open quote does, and the unfinished selector is then dropped.
  for (std::size_t at = 0; at <= list.size(); ++at) {
    const char16_t c = at < list.size() ? list[at] : u',';
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
      continue;
    }
    if (c == u'"' || c == u'\'')
      quote = c;
    else if (c == u'[')
      ++brackets;
    else if (c == u']' && brackets > 0)
      --brackets;
    else if (c == u',' && (brackets == 0 || at == list.size())) {
      selectors.push_back(Trimmed(list.substr(start, at - start)));
      start = at + 1;
    }
  }
  return selectors;
}

// The words of a blank-separated list, as class and ~= tests read it.
bool HasWord(std::u16string_view list, std::u16string_view word) {
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = at;
    while (end < list.size() && !IsBlank(list[end]))
      ++end;
    // Repeated blanks give empty pieces, which are skipped; an empty word therefore matches
    // nothing.
    if (end > at && list.substr(at, end - at) == word)
      return true;
    at = end + 1;
  }
  return false;
}

bool IsElement(const pugi::xml_node &node) {
  return node.type() == pugi::node_element;
}

// Text and comments between elements are passed over, as CSS does for + and ~. The result is a
// null node when no element comes before.
pugi::xml_node PreviousElement(const pugi::xml_node &node) {
  pugi::xml_node previous = node.previous_sibling();
  while (previous && !IsElement(previous))
    previous = previous.previous_sibling();
  return previous;
}

} // namespace

// Reads compounds from left to right; combinators[i] stands between compounds i and i + 1, so
// there is always one fewer of them. Anything unreadable gives no rule at all instead of a looser
// one that would match too much.
std::optional<ForeignStyleSheet::Rule> ForeignStyleSheet::ParseSelector(std::u16string_view text) {
  Rule rule;
  // Kept apart until the end because an id outweighs any number of classes, and a class any number
  // of element names. "#a .b rect" counts 1, 1 and 1 and gets 1001001. The highest possible
  // result, 999999999, still fits in 32 bits.
  std::uint32_t ids = 0, classes = 0, types = 0;
  std::size_t pos = 0;
  while (true) {
    Compound compound;
    bool any = false;
    // The star leaves the element name empty, which CompoundMatches takes as any element, and adds
    // nothing to the specificity.
    if (pos < text.size() && text[pos] == u'*') {
      ++pos;
      any = true;
    } else if (const std::u16string_view element = Name(text, pos); !element.empty()) {
      compound.element = CString(element);
      any = true;
      ++types;
    }
    while (pos < text.size()) {
      const char16_t c = text[pos];
      if (c == u'.' || c == u'#') {
        ++pos;
        const std::u16string_view name = Name(text, pos);
        if (name.empty())
          return std::nullopt;
        (c == u'.' ? compound.classes : compound.ids).emplace_back(name);
        ++(c == u'.' ? classes : ids);
      } else if (c == u'[') {
        ++pos;
        SkipBlanks(text, pos);
        AttributeTest test;
        test.name = CString(Name(text, pos));
        SkipBlanks(text, pos);
        if (test.name.IsEmpty() || pos >= text.size())
          return std::nullopt;
        // With the bracket closed right after the name there is no operator or value to read, and
        // the test keeps both as constructed.
        if (text[pos] != u']') {
          if (text[pos] == u'=') {
            test.match = u'=';
          } else if (std::u16string_view(u"~|^$*").find(text[pos]) != std::u16string_view::npos &&
                     pos + 1 < text.size() && text[pos + 1] == u'=') {
            // Keeps the first character of a two-character operator and moves on to its equals
            // sign, so that the step below passes the sign for both forms.
            test.match = text[pos++];
          } else {
            return std::nullopt;
          }
          ++pos;
          SkipBlanks(text, pos);
          if (pos < text.size() && (text[pos] == u'"' || text[pos] == u'\'')) {
            // The value ends at the next quote of the same kind; a backslash before a quote does
            // not escape it.
            const std::size_t close = text.find(text[pos], pos + 1);
            if (close == std::u16string_view::npos)
              return std::nullopt;
            test.value = CString(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
          } else {
            const std::u16string_view value = Name(text, pos);
            if (value.empty())
              return std::nullopt;
            test.value = CString(value);
          }
          SkipBlanks(text, pos);
          if (pos >= text.size() || text[pos] != u']')
            return std::nullopt;
        }
        ++pos;
        compound.attributes.push_back(std::move(test));
        // CSS gives an attribute test the weight of a class.
        ++classes;
      } else {
        break;
      }
      any = true;
    }
    // Refuses an empty selector, one that begins with a combinator, and one such as "a >" where
    // nothing follows it.
    if (!any)
      return std::nullopt;
    rule.compounds.push_back(std::move(compound));
    // Remembered to tell whether blanks followed the compound: in "g rect" they are the descendant
    // combinator, while in "g:hover" the position has not moved and the selector is refused.
    const std::size_t before = pos;
    SkipBlanks(text, pos);
    if (pos >= text.size())
      break;
    char16_t combinator = u' ';
    if (text[pos] == u'>' || text[pos] == u'+' || text[pos] == u'~') {
      combinator = text[pos++];
      SkipBlanks(text, pos);
    } else if (pos == before) {
      // Something no selector of this sheet reads, as a pseudo-class.
      return std::nullopt;
    }
    rule.combinators.push_back(combinator);
    // Checked only when another compound is to follow, so a selector of exactly 32 compounds is
    // still accepted.
    if (rule.compounds.size() >= kMaxCompounds)
      return std::nullopt;
  }
  // Each count held below 1000 keeps the three in order in one number.
  rule.specificity =
      std::min(ids, 999u) * 1000000 + std::min(classes, 999u) * 1000 + std::min(types, 999u);
  return rule;
}

void ForeignStyleSheet::Add(const CString &sheetText) {
  // Comments go first; braces then cut the text into selector lists and their blocks.
  std::u16string text(sheetText.View());
  for (std::size_t open = text.find(u"/*"); open != std::u16string::npos;
       open = text.find(u"/*", open)) {
    const std::size_t close = text.find(u"*/", open + 2);
    text.erase(open, close == std::u16string::npos ? std::u16string::npos : close + 2 - open);
  }
  // The lists hold the matches among the rules known so far; a new rule may match an element
  // already asked about.
  m_matched.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(u'{', at);
    if (open == std::u16string::npos)
      break;
    const std::u16string_view selectors = Trimmed(std::u16string_view(text).substr(at, open - at));
    if (selectors.starts_with(u"@")) {
      // An at-rule's block, with the blocks nested in it, is passed over whole.
      int depth = 0;
      // Starts on the opening brace, so the depth is 1 at once and returns to 0 at the brace that
      // closes the rule. In "@media print { .a {} } .b {}" reading goes on before .b, and .a never
      // becomes a rule. Without a closing brace the text is used up.
      for (at = open; at < text.size(); ++at) {
        depth += text[at] == u'{' ? 1 : text[at] == u'}' ? -1 : 0;
        if (depth == 0)
          break;
      }
      ++at;
      continue;
    }
    // A block left open reaches to the end of the text and is still read.
    const std::size_t close = text.find(u'}', open);
    const std::u16string_view block = std::u16string_view(text).substr(
        open + 1, (close == std::u16string::npos ? text.size() : close) - open - 1);
    at = close == std::u16string::npos ? text.size() : close + 1;
    // Read once for the whole list and copied into each rule, since the selectors of one list can
    // differ in specificity.
    const std::vector<ForeignDeclaration> declarations = ForeignDeclarations(CString(block));
    for (const std::u16string_view selector : SelectorList(selectors))
      if (std::optional<Rule> rule = ParseSelector(selector)) {
        rule->declarations = declarations;
        m_rules.push_back(std::move(*rule));
      }
  }
}

bool ForeignStyleSheet::CompoundMatches(const Compound &compound, const pugi::xml_node &element) {
  if (!compound.element.IsEmpty() &&
      compound.element.View() != std::u16string_view(qm::Utf8ToUtf16(element.name())))
    return false;
  // Every id has to equal the element's single one, so "#a#b" matches nothing. A missing id
  // attribute reads as empty, which no parsed id is.
  for (const CString &id : compound.ids)
    if (id.View() != std::u16string_view(qm::Utf8ToUtf16(element.attribute("id").value())))
      return false;
  if (!compound.classes.empty()) {
    const std::u16string list = qm::Utf8ToUtf16(element.attribute("class").value());
    for (const CString &name : compound.classes)
      if (!HasWord(list, name.View()))
        return false;
  }
  for (const AttributeTest &test : compound.attributes) {
    // An attribute that is present but empty is not null here, and its empty value goes on to the
    // test.
    const pugi::xml_attribute attribute = element.attribute(qm::ToUtf8(test.name).c_str());
    if (!attribute)
      return false;
    const std::u16string value = qm::Utf8ToUtf16(attribute.value());
    const std::u16string_view given = value, wanted = test.value.View();
    bool holds = true;
    // Every string starts with, ends with and contains the empty string, so the tests for ~, ^, $
    // and * refuse an empty value explicitly. The | test takes the value itself or the value
    // followed by a hyphen: "en" holds for "en" and "en-GB" but not for "english".
    switch (test.match) {
    case u'=':
      holds = given == wanted;
      break;
    case u'~':
      holds = !wanted.empty() && HasWord(given, wanted);
      break;
    case u'|':
      holds = given == wanted || (given.starts_with(wanted) && given.size() > wanted.size() &&
                                  given[wanted.size()] == u'-');
      break;
    case u'^':
      holds = !wanted.empty() && given.starts_with(wanted);
      break;
    case u'$':
      holds = !wanted.empty() && given.ends_with(wanted);
      break;
    case u'*':
      holds = !wanted.empty() && given.find(wanted) != std::u16string_view::npos;
      break;
    default:
      break;
    }
    if (!holds)
      return false;
  }
  return true;
}

const std::vector<std::uint32_t> &
ForeignStyleSheet::MatchedRules(const pugi::xml_node &element) const {
  const auto found = m_matched.find(element.internal_object());
  if (found != m_matched.end())
    return found->second;
  std::vector<std::uint32_t> matched;
  for (std::uint32_t index = 0; index < m_rules.size(); ++index) {
    const Rule &rule = m_rules[index];
    // Whether compounds[i] matches e with the compounds left of it matching where their
    // combinators place them; each pair is decided once, so a descendant chain never walks
    // the same ancestors again.
    std::map<std::pair<std::size_t, const void *>, bool> decided;
    // Works from right to left and receives itself as self in order to recurse. For a blank or ~ a
    // failed candidate does not end the search: in "a > b c" the nearest b above c may not be a
    // child of a while one farther up is. For > and + only the first candidate counts.
    const auto matches = [&](auto &self, std::size_t i, const pugi::xml_node &e) -> bool {
      const auto key = std::pair{i, static_cast<const void *>(e.internal_object())};
      if (const auto known = decided.find(key); known != decided.end())
        return known->second;
      bool result = CompoundMatches(rule.compounds[i], e);
      if (result && i > 0) {
        const char16_t combinator = rule.combinators[i - 1];
        result = false;
        if (combinator == u'>' || combinator == u' ') {
          // The document node above the root is not an element, which ends the climb.
          for (pugi::xml_node up = e.parent(); IsElement(up) && !result; up = up.parent()) {
            result = self(self, i - 1, up);
            if (combinator == u'>')
              break;
          }
        } else {
          for (pugi::xml_node before = PreviousElement(e); before && !result;
               before = PreviousElement(before)) {
            result = self(self, i - 1, before);
            if (combinator == u'+')
              break;
          }
        }
      }
      decided.emplace(key, result);
      return result;
    };
    // The rightmost compound has to match the element itself; the others only say where it stands.
    if (matches(matches, rule.compounds.size() - 1, element))
      matched.push_back(index);
  }
  // Stable, so rules of equal specificity stay in sheet order and the later one comes last, where
  // Value looks first.
  std::stable_sort(matched.begin(), matched.end(), [&](std::uint32_t a, std::uint32_t b) {
    return m_rules[a].specificity < m_rules[b].specificity;
  });
  return m_matched.emplace(element.internal_object(), std::move(matched)).first->second;
}

std::optional<ForeignDeclaration> ForeignStyleSheet::Value(const pugi::xml_node &element,
                                                           const CString &property) const {
  // Without rules nothing is cached for the element.
  if (m_rules.empty())
    return std::nullopt;
  const std::vector<std::uint32_t> &matched = MatchedRules(element);
  std::optional<ForeignDeclaration> normal;
  // Goes from the strongest rule to the weakest, and from the last declaration of each to the
  // first. A normal value is kept but does not end the search, as a weaker rule may hold an
  // important one: with ".a { fill: red }" and "rect { fill: blue !important }", red is noted
  // first and blue is returned.
  for (auto rule = matched.rbegin(); rule != matched.rend(); ++rule) {
    const std::vector<ForeignDeclaration> &declarations = m_rules[*rule].declarations;
    for (auto declaration = declarations.rbegin(); declaration != declarations.rend();
         ++declaration) {
      if (declaration->name != property)
        continue;
      if (declaration->important)
        return *declaration;
      if (!normal)
        normal = *declaration;
    }
  }
  // Still empty when no matching rule declares the property.
  return normal;
}
