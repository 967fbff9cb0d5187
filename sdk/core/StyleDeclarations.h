#pragma once
// The text side of style sheets and inline styles (a small subset of CSS): a sheet cut into
// rule texts, a rule into its [element].class selector and declarations, declarations into
// name:value pairs. The style parser applies the pairs to style resources.
#include "platform/String.h"

#include <vector>

struct StyleDeclaration {
  CString name;
  CString value;
};

struct StyleRuleText {
  CString res_class; // the part before the first '.', empty for a rule that begins with '.'
  CString res_name;  // the class name, up to '{'
  CString declarations;
};

// The rule texts of a style element's text: cut after every '}' (runs count as one), '}'
// appended again, each line-feed-and-tab pair removed, trimmed. The chunk after the last '}' is
// kept too (usually it holds no declaration).
std::vector<CString> SplitStyleSheet(const CString &text);

// Selector and declarations of one rule text. A rule with a '.' but no '{' has no declarations;
// a rule without '.' is taken whole as its class part and as its declarations.
StyleRuleText SplitStyleRule(const CString &text);

// The name:value pairs in text order. A name runs to the next ':' (or the end) and is trimmed
// of white space and of the ';' left over when a value ended at a blank;
// its value is the next token ending at ';', blank or '}', so a value ends at its first blank;
// a ';' or '}' right after the ':' (blanks between) gives an empty value.
// Pairs with an empty name are dropped with their value.
std::vector<StyleDeclaration> SplitStyleDeclarations(const CString &text);
