#pragma once
// Turns style sheets and inline styles into style resources: one resource per valid rule of a
// sheet, in text order, and one for the last inline style parsed. The parser owns them; a caller
// that keeps one beyond the parser's life clones it first.
#include "platform/Export.h"
#include "platform/String.h"

#include <memory>
#include <vector>

class CSvgNodeResource;

class QM_EXPORT CStyleParser {
public:
  CStyleParser();
  CStyleParser(const CStyleParser &) = delete;
  CStyleParser &operator=(const CStyleParser &) = delete;
  // Deletes every rule resource, then the inline resource.
  ~CStyleParser();

  // Appends the valid rules of a style element's text to the rule list; returns this parser.
  CStyleParser &ParseStyleSheet(CString text);
  // Appends the rule when its selector names a class and it holds a recognised declaration,
  // else discards it; always true.
  bool ParseStyleRule(CString text);
  // Replaces the inline resource with one made from a style attribute's text; null (and no
  // inline resource) when the text holds no recognised declaration. The parser owns the result.
  CSvgNodeResource *ParseInlineStyle(CString text);

  const std::vector<std::unique_ptr<CSvgNodeResource>> &GetRuleList() const { return m_rules; }
  CSvgNodeResource *GetInlineStyle() const { return m_inline.get(); }

private:
  std::vector<std::unique_ptr<CSvgNodeResource>> m_rules;
  std::unique_ptr<CSvgNodeResource> m_inline;
};

// Applies the name:value declarations of text to the resource; true when at least one had a
// recognised name, even if its value matched no keyword.
QM_EXPORT bool ParseStyleDeclarations(CSvgNodeResource *resource, CString text);
