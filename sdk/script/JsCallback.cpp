/*
 * Gives native callbacks their surroundings and their arguments. The host comes from the external
 * value attached to the JavaScript function, and the project from that host. Number readers take a
 * number directly where its value already fits, and otherwise go through JsArgUtf8, JsArgText and
 * the text number readers.
 */
#include "sdk/script/JsCallback.h"

#include "platform/StringNumber.h"
#include "sdk/script/InterfaceJS.h"
#include "sdk/script/ScriptProjectServices.h"

#include <cmath>

CInterfaceJS *JsHost(const JsArgs &args) {
  // The cast checks nothing, so the function's data must be an External holding a CInterfaceJS
  // pointer.
  return static_cast<CInterfaceJS *>(args.Data().As<v8::External>()->Value());
}

CScriptProjectServices *JsProject(const JsArgs &args) {
  return JsHost(args)->GetProject();
}

void JsReport(const JsArgs &args, const CString &message) {
  if (CScriptProjectServices *project = JsProject(args))
    project->ReportMessage(message, CString());
}

std::string JsArgUtf8(const JsArgs &args, int i) {
  v8::String::Utf8Value text(args.GetIsolate(), args[i]);
  // The pointer is null when the conversion threw, as with a throwing toString. The explicit
  // length keeps embedded zero characters.
  return *text != nullptr ? std::string(*text, text.length()) : "<string conversion failed>";
}

CString JsArgText(const JsArgs &args, int i) {
  return qm::FromUtf8(JsArgUtf8(args, i));
}

std::int32_t JsArgInt(const JsArgs &args, int i) {
  if (args[i]->IsInt32())
    return args[i].As<v8::Int32>()->Value();
  // A fraction takes this route: 3.7 becomes "3.7" and reads as 3.
  return qm::ReadInt(JsArgText(args, i).GetString());
}

std::int64_t JsArgInt64(const JsArgs &args, int i) {
  // Integers below 2^53 print as their digits, which _atoi64 reads back exactly. The whole
  // part is compared back rather than taken by trunc, a library call on this target.
  if (args[i]->IsNumber()) {
    const double value = args[i].As<v8::Number>()->Value();
    // NaN fails this comparison too, so the cast below stays in range.
    if (std::fabs(value) < 9007199254740992.0) {
      const auto whole = static_cast<std::int64_t>(value);
      if (static_cast<double>(whole) == value)
        return whole;
    }
  }
  return qm::ReadInt64(JsArgText(args, i).GetString());
}

double JsArgDouble(const JsArgs &args, int i) {
  // A number's text reads back as exactly that number.
  if (args[i]->IsNumber())
    return args[i].As<v8::Number>()->Value();
  return qm::ReadFloat(JsArgText(args, i).GetString());
}

v8::Local<v8::String> JsString(v8::Isolate *isolate, const CString &text) {
  const std::string utf8 = qm::ToUtf8(text);
  return v8::String::NewFromUtf8(isolate, utf8.data(), v8::NewStringType::kNormal,
                                 static_cast<int>(utf8.size()))
      .ToLocalChecked();
}
