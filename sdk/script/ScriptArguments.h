#pragma once
// The argument text of a script call read as a list of literal values. A call from outside
// (the C API, the expression evaluator, an editor) names a function and gives its arguments as
// text; the engines push these values onto the call, so the text never becomes script source.
#include "platform/String.h"

#include <optional>
#include <vector>

struct ScriptValue {
  enum class Kind { Nil, Boolean, Number, String };
  Kind kind = Kind::Nil;
  bool boolean = false;
  double number = 0.0;
  CString text;

  bool operator==(const ScriptValue &other) const = default;
};

// Reads comma-separated literals: numbers (decimal with optional sign, fraction and exponent,
// or hexadecimal), strings in single or double quotes (with the escapes \\ \' \" \n \r \t),
// true, false and the language's empty value ("nil" for Lua; "null" and "undefined" for
// JavaScript). Blank text gives no values. Anything else (names, expressions, statements)
// gives nullopt.
std::optional<std::vector<ScriptValue>> ParseScriptArguments(const CString &text, bool javaScript);
