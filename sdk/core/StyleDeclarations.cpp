#include "sdk/core/StyleDeclarations.h"

std::vector<CString> SplitStyleSheet(const CString &text) {
  std::vector<CString> rules;
  int pos = 0;
  for (CString chunk = text.Tokenize(u"}", pos); pos >= 0; chunk = text.Tokenize(u"}", pos)) {
    chunk += u'}';
    chunk.Replace(u"\n\t", u"");
    chunk.Trim();
    rules.push_back(chunk);
  }
  return rules;
}

StyleRuleText SplitStyleRule(const CString &text) {
  StyleRuleText rule;
  const int dot = text.Find(u'.');
  if (dot != 0) {
    rule.res_class = dot < 0 ? text : text.Left(dot);
    rule.res_class.Trim();
  }
  const int start = dot + 1;
  const int brace = text.Find(u'{', start);
  rule.res_name = brace < 0 ? text.Mid(start) : text.Mid(start, brace - start);
  rule.res_name.Trim();
  if (dot < 0) {
    rule.declarations = text;
  } else if (brace >= 0) {
    rule.declarations = text.Mid(brace + 1);
  }
  return rule;
}

std::vector<StyleDeclaration> SplitStyleDeclarations(const CString &text) {
  std::vector<StyleDeclaration> declarations;
  int pos = 0;
  while (pos >= 0 && pos < text.GetLength()) {
    const int colon = text.Find(u':', pos);
    StyleDeclaration declaration;
    declaration.name = colon < 0 ? text.Mid(pos) : text.Mid(pos, colon - pos);
    // A value ends at a blank, so "fill:red ; stroke:blue" leaves "; stroke" to the next name:
    // the ';' belongs to the previous declaration, not to the name.
    declaration.name.TrimLeft(u" \t\r\n;");
    declaration.name.TrimRight();
    if (colon < 0) {
      pos = -1;
    } else {
      pos = colon + 1;
      // An empty value ("stroke-dasharray:;") stays empty: the token after it is the next
      // declaration, not this one's value.
      while (pos < text.GetLength() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
      if (pos < text.GetLength() && text[pos] != u';' && text[pos] != u'}')
        declaration.value = text.Tokenize(u"; }", pos);
      declaration.value.Trim();
    }
    if (!declaration.name.IsEmpty()) {
      declarations.push_back(declaration);
    }
  }
  return declarations;
}
