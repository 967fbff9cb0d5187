#include "platform/XmlEntities.h"

#include <algorithm>
#include <map>
#include <vector>

namespace qm {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

bool IsNameCharacter(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at]))
    ++at;
  return at;
}

// The end of the section of markup starting at at ("<!--", "<![CDATA[", "<?"), just past its
// close; npos when none starts there. Its text is not markup the replacement looks into.
std::size_t SectionEnd(std::string_view text, std::size_t at) {
  static constexpr struct {
    std::string_view open, close;
  } kSections[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
  for (const auto &section : kSections)
    if (text.substr(at, section.open.size()) == section.open) {
      const std::size_t close = text.find(section.close, at + section.open.size());
      return close == std::string_view::npos ? text.size() : close + section.close.size();
    }
  return std::string_view::npos;
}

// Just past the quoted string at at, which starts with its quote.
std::size_t QuotedEnd(std::string_view text, std::size_t at) {
  const std::size_t close = text.find(text[at], at + 1);
  return close == std::string_view::npos ? text.size() : close + 1;
}

struct Doctype {
  std::size_t end = 0; // just past the declaration's '>'
  std::string_view subset;
};

// The DOCTYPE declaration before the document element, with its internal subset; none when
// the document has none.
std::optional<Doctype> FindDoctype(std::string_view text) {
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (true) {
    at = SkipBlanks(text, at);
    if (text.substr(at, 9) == "<!DOCTYPE")
      break;
    const std::size_t section = SectionEnd(text, at);
    if (section == std::string_view::npos || text.substr(at, 9) == "<![CDATA[")
      return std::nullopt;
    at = section;
  }
  Doctype doctype;
  for (at += 9; at < text.size();) {
    const char c = text[at];
    if (c == '"' || c == '\'') {
      at = QuotedEnd(text, at);
    } else if (c == '[') {
      const std::size_t start = ++at;
      // The subset runs to the first ']' outside its strings and comments.
      while (at < text.size() && text[at] != ']') {
        if (text[at] == '"' || text[at] == '\'')
          at = QuotedEnd(text, at);
        else if (const std::size_t section = SectionEnd(text, at);
                 section != std::string_view::npos)
          at = section;
        else
          ++at;
      }
      doctype.subset = text.substr(start, std::min(at, text.size()) - start);
      ++at;
    } else if (c == '>') {
      doctype.end = at + 1;
      return doctype;
    } else {
      ++at;
    }
  }
  return std::nullopt;
}

// The internal general entities the subset declares, by name: the first declaration of a name
// binds it. External entities are left out, so their references stay as written.
std::map<std::string, std::string, std::less<>> DeclaredEntities(std::string_view subset) {
  std::map<std::string, std::string, std::less<>> entities;
  for (std::size_t at = 0; at < subset.size();) {
    if (const std::size_t section = SectionEnd(subset, at); section != std::string_view::npos) {
      at = section;
      continue;
    }
    if (subset[at] == '"' || subset[at] == '\'') {
      at = QuotedEnd(subset, at);
      continue;
    }
    if (subset.substr(at, 8) != "<!ENTITY") {
      ++at;
      continue;
    }
    at = SkipBlanks(subset, at + 8);
    const bool parameter = at < subset.size() && subset[at] == '%';
    if (parameter)
      at = SkipBlanks(subset, at + 1);
    const std::size_t nameStart = at;
    while (at < subset.size() && IsNameCharacter(subset[at]))
      ++at;
    const std::string_view name = subset.substr(nameStart, at - nameStart);
    at = SkipBlanks(subset, at);
    if (at < subset.size() && (subset[at] == '"' || subset[at] == '\'')) {
      const std::size_t end = QuotedEnd(subset, at);
      if (!parameter && !name.empty() && IsNameStart(name.front()) && !entities.contains(name))
        entities.emplace(std::string(name),
                         std::string(subset.substr(at + 1, std::max(end, at + 2) - at - 2)));
      at = end;
    }
    // The rest of the declaration (an external identifier, NDATA) up to its '>'.
    while (at < subset.size() && subset[at] != '>') {
      if (subset[at] == '"' || subset[at] == '\'')
        at = QuotedEnd(subset, at);
      else
        ++at;
    }
  }
  return entities;
}

class Expander {
public:
  explicit Expander(const std::map<std::string, std::string, std::less<>> &entities)
      : m_entities(entities) {}

  // Appends text to out with the references to declared entities replaced; false (with the
  // reason) when the replacement would pass its bounds or an entity would hold itself.
  bool Append(std::string_view text, std::string &out) {
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size();) {
      if (text[at] == '<') {
        const std::size_t section = SectionEnd(text, at);
        at = section == std::string_view::npos ? at + 1 : section;
        continue;
      }
      if (text[at] != '&' || at + 1 >= text.size() || !IsNameStart(text[at + 1])) {
        ++at;
        continue;
      }
      std::size_t end = at + 1;
      while (end < text.size() && IsNameCharacter(text[end]))
        ++end;
      const auto found = m_entities.find(text.substr(at + 1, end - at - 1));
      if (end >= text.size() || text[end] != ';' || found == m_entities.end()) {
        at = end;
        continue;
      }
      if (std::find(m_open.begin(), m_open.end(), found->first) != m_open.end()) {
        m_refusal = "The entity \"" + found->first + "\" refers to itself.";
        return false;
      }
      if (++m_references > kMaxEntityReferences) {
        m_refusal = "The document refers to its entities more than " +
                    std::to_string(kMaxEntityReferences) + " times.";
        return false;
      }
      out.append(text.substr(copied, at - copied));
      m_open.push_back(found->first);
      if (!Append(found->second, out))
        return false;
      m_open.pop_back();
      at = copied = end + 1;
      if (out.size() > m_limit) {
        m_refusal = "The document's entities expand to more than " +
                    std::to_string(kMaxEntityExpansionBytes / (1024 * 1024)) + " MiB.";
        return false;
      }
    }
    out.append(text.substr(copied));
    return true;
  }

  void SetLimit(std::size_t limit) { m_limit = limit; }
  const std::string &Refusal() const { return m_refusal; }

private:
  const std::map<std::string, std::string, std::less<>> &m_entities;
  std::vector<std::string_view> m_open;
  std::size_t m_references = 0;
  std::size_t m_limit = 0;
  std::string m_refusal;
};

} // namespace

XmlEntityExpansion ExpandDeclaredEntities(std::string_view text) {
  XmlEntityExpansion expansion;
  if (text.find("<!ENTITY") == std::string_view::npos)
    return expansion;
  const std::optional<Doctype> doctype = FindDoctype(text);
  if (!doctype)
    return expansion;
  const auto entities = DeclaredEntities(doctype->subset);
  if (entities.empty())
    return expansion;
  std::string out(text.substr(0, doctype->end));
  Expander expander(entities);
  expander.SetLimit(text.size() + kMaxEntityExpansionBytes);
  if (!expander.Append(text.substr(doctype->end), out)) {
    expansion.refusal = expander.Refusal();
    return expansion;
  }
  expansion.text = std::move(out);
  return expansion;
}

} // namespace qm
