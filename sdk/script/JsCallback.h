#pragma once
// What the native functions of the JavaScript engine share: the engine host and project of
// the call, the report route, and the reading of arguments as the script functions read them
// (every argument as its text; numbers as atoi, _atoi64 and atof of that text give them).
#include "platform/String.h"

#include <v8.h>

#include <cstdint>
#include <string>

class CInterfaceJS;
class CScriptProjectServices;

using JsArgs = v8::FunctionCallbackInfo<v8::Value>;

CInterfaceJS *JsHost(const JsArgs &args);
// The project of the calling host; null when none is bound.
CScriptProjectServices *JsProject(const JsArgs &args);
// Hands the text to the project of the calling host, when it has one.
void JsReport(const JsArgs &args, const CString &message);

// Argument i as UTF-8 text: "undefined" when it was not passed, "<string conversion failed>"
// when it yields no text.
std::string JsArgUtf8(const JsArgs &args, int i);
CString JsArgText(const JsArgs &args, int i);
// atoi, _atoi64 and atof of the argument's text; a number argument is taken as it is when that
// gives the same value.
std::int32_t JsArgInt(const JsArgs &args, int i);
std::int64_t JsArgInt64(const JsArgs &args, int i);
double JsArgDouble(const JsArgs &args, int i);

v8::Local<v8::String> JsString(v8::Isolate *isolate, const CString &text);
