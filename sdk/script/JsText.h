#pragma once
// Text passes over JavaScript sources that need no engine.
#include "platform/String.h"

#include <string_view>
#include <vector>

// Removes the "//" line comments, leaving strings in single or double quotes (and template
// texts) as they are; the line feed that ends a comment stays, so line numbers keep.
CString RemoveJsLineComments(const CString &text);

// The text as a JavaScript string literal in the quote (' or "), escaped.
CString JsQuoted(const CString &text, char16_t quote);
// True for a JavaScript identifier of ASCII letters, digits, "_" and "$".
bool IsJsName(const CString &text);
// holder.member as JavaScript code; a holder that is no identifier is reached as
// globalThis["..."], a member that is none as ["..."].
CString JsMemberPath(const CString &holder, const CString &member);
// The statements of a text: the pieces between ";" outside strings and template texts, empty
// pieces kept, so joining them with ";" gives the text back.
std::vector<CString> SplitJsStatements(const CString &text);
CString JoinJsStatements(const std::vector<CString> &statements);
// The position after the string or template text that opens at start; the text's length when
// it is not closed.
int SkipJsString(const CString &text, int start);

bool IsJsQuote(char16_t ch);
// The end of a value that starts at at: the end of the text, a closing bracket it does not
// open, or a line break outside brackets where JavaScript ends the statement (the value is
// complete and the next line does not go on with it).
int JsValueEnd(const CString &text, int at);
// The words of a text outside strings: runs of characters that are neither delimiters nor
// quotes, as start and length.
struct JsWord {
  int start;
  int length;
};
std::vector<JsWord> JsWords(const CString &text, std::u16string_view delimiters);
// True when the word is the key of an object literal: after "{" or "," and before ":".
bool IsJsObjectKey(const CString &text, const JsWord &word);
