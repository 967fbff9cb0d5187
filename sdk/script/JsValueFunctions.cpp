#include "sdk/script/JsValueFunctions.h"

#include "platform/StringNumber.h"
#include "sdk/core/DataType.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/script/JsCallback.h"
#include "sdk/script/ScriptProjectServices.h"
#include "sdk/script/ValueAccess.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// JavaScript texts of 4095 characters or more are not stored into array elements.
constexpr int kMaxElementText = 4095;

// Toward zero, limited to the 32-bit range; not a number gives 0.
std::int32_t ToInt(double number) {
  if (!std::isfinite(number))
    return 0;
  return static_cast<std::int32_t>(
      std::fmin(std::fmax(number, std::numeric_limits<std::int32_t>::min()),
                std::numeric_limits<std::int32_t>::max()));
}

// Each gives a callable that the access call borrows for its length.
auto Reporter(const JsArgs &args) {
  return [&args](const CString &message) { JsReport(args, message); };
}

auto NameOf(const JsArgs &args, int i) {
  return [&args, i] { return JsArgText(args, i); };
}

v8::Local<v8::Value> ToJs(v8::Isolate *isolate, const ValueRead &value, bool boolAsNumber) {
  switch (value.code) {
  case DEF_INT:
    return v8::Integer::New(isolate, value.integer);
  case DEF_FLOAT:
  case DEF_DOUBLE:
    return v8::Number::New(isolate, value.number);
  case DEF_BOOL:
    if (boolAsNumber)
      return v8::Integer::New(isolate, value.truth ? 1 : 0);
    return v8::Boolean::New(isolate, value.truth);
  case DEF_STRING:
    return JsString(isolate, value.text);
  default:
    return v8::Undefined(isolate);
  }
}

// Makes the value (as ToJs gives it) the call's result; an int or a bool goes in with no
// handle made.
void Return(const JsArgs &args, const ValueRead &value, bool boolAsNumber) {
  v8::ReturnValue<v8::Value> result = args.GetReturnValue();
  switch (value.code) {
  case DEF_INT:
    result.Set(value.integer);
    return;
  case DEF_BOOL:
    if (boolAsNumber)
      result.Set(value.truth ? 1 : 0);
    else
      result.Set(value.truth);
    return;
  default:
    result.Set(ToJs(args.GetIsolate(), value, boolAsNumber));
  }
}

// The value argument i converted for a target of code (a pointer code names its target's
// kind) as the text rules have it: atoi, atof, exactly "true" for a bool. The text lives in
// storage for a string target.
ValueWrite ValueArgument(const JsArgs &args, int i, int code, std::string &storage) {
  ValueWrite value;
  const int kind = code >= DEF_INT_PTR && code <= DEF_BOOL_PTR ? PointerTargetDataType(code) : code;
  switch (kind) {
  case DEF_INT:
    value.integer = JsArgInt(args, i);
    break;
  case DEF_FLOAT:
  case DEF_DOUBLE:
    value.number = JsArgDouble(args, i);
    break;
  case DEF_BOOL:
    value.truth = args[i]->IsBoolean() ? args[i]->IsTrue() : JsArgUtf8(args, i) == "true";
    break;
  case DEF_STRING:
    storage = JsArgUtf8(args, i);
    value.utf8 = storage;
    break;
  default:
    break;
  }
  return value;
}

// GetValue(type, address, name): a bool reads as 0 or 1, a bool through its pointer as a truth.
void JsGetValue(const JsArgs &args) {
  const std::int32_t code = JsArgInt(args, 0);
  const std::int64_t address = JsArgInt64(args, 1);
  ValueRead value;
  if (!IsValueCode(code))
    return;
  if (!ReadLiveValue(address, code, u"GetValue", NameOf(args, 2), Reporter(args), value))
    return;
  Return(args, value, code == DEF_BOOL);
}

// SetValue(type, address, value, name)
void JsSetValue(const JsArgs &args) {
  const std::int32_t code = JsArgInt(args, 0);
  const std::int64_t address = JsArgInt64(args, 1);
  if (!IsValueCode(code))
    return;
  std::string text;
  const ValueWrite value = ValueArgument(args, 2, code, text);
  WriteLiveValue(address, code, value, u"SetValue", NameOf(args, 3), Reporter(args));
}

// GetArrayValue(address, count, type, offset, name)
void JsGetArrayValue(const JsArgs &args) {
  const std::int64_t address = JsArgInt64(args, 0);
  const std::int32_t count = JsArgInt(args, 1);
  const std::int32_t code = JsArgInt(args, 2);
  const std::int32_t offset = JsArgInt(args, 3);
  ValueRead value;
  if (!IsElementCode(code) || !ReadLiveElement(address, count, code, offset, u"GetArrayValue",
                                               NameOf(args, 4), Reporter(args), value))
    return;
  Return(args, value, false);
}

// SetArrayValue(address, count, type, offset, value, name): a bool element takes "true" or a
// number other than 0 as true.
void JsSetArrayValue(const JsArgs &args) {
  const std::int64_t address = JsArgInt64(args, 0);
  const std::int32_t count = JsArgInt(args, 1);
  const std::int32_t code = JsArgInt(args, 2);
  const std::int32_t offset = JsArgInt(args, 3);
  if (!IsElementCode(code))
    return;
  std::string text;
  ValueWrite value = ValueArgument(args, 4, code, text);
  if (code == DEF_BOOL)
    value.truth = value.truth || JsArgDouble(args, 4) != 0.0;
  if (code == DEF_STRING && qm::FromUtf8(text).GetLength() >= kMaxElementText)
    return;
  WriteLiveElement(address, count, code, offset, value, u"SetArrayValue", NameOf(args, 5),
                   Reporter(args));
}

// memcpy(target, target offset, target type, target count, source, source offset, source
// type, source count, n)
void JsMemcpy(const JsArgs &args) {
  std::int64_t numbers[9];
  for (int i = 0; i < 9; ++i)
    numbers[i] = JsArgInt64(args, i);
  CopyLiveValues(numbers, Reporter(args));
}

// GetValuePackage(type, address, count): an array of count values.
void JsGetValuePackage(const JsArgs &args) {
  const std::int32_t code = JsArgInt(args, 0);
  const std::int64_t address = JsArgInt64(args, 1);
  const std::int32_t count = JsArgInt(args, 2);
  if (!IsElementCode(code))
    return;
  v8::Isolate *isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> array = v8::Array::New(isolate, count > 0 ? count : 0);
  std::uint32_t index = 0;
  if (!ReadLiveBlock(address, code, count, u"GetValuePackage", Reporter(args),
                     [&](const ValueRead &value) {
                       array->Set(context, index++, ToJs(isolate, value, false)).Check();
                     }))
    return;
  args.GetReturnValue().Set(array);
}

// SetValuePackage(type, address, count, array): entry i goes into element i.
void JsSetValuePackage(const JsArgs &args) {
  const std::int32_t code = JsArgInt(args, 0);
  const std::int64_t address = JsArgInt64(args, 1);
  const std::int32_t count = JsArgInt(args, 2);
  if (!IsElementCode(code) || !args[3]->IsObject())
    return;
  v8::Isolate *isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Object> array = args[3].As<v8::Object>();
  const std::int64_t size = GetDataTypeSize(code);
  for (std::int32_t i = 0; i < count; ++i) {
    v8::Local<v8::Value> entry;
    if (!array->Get(context, static_cast<std::uint32_t>(i)).ToLocal(&entry))
      return;
    ValueWrite value;
    std::string text;
    if (code == DEF_STRING) {
      v8::String::Utf8Value utf8(isolate, entry);
      text = *utf8 != nullptr ? std::string(*utf8, utf8.length()) : std::string();
      value.utf8 = text;
    } else {
      value.number = entry->NumberValue(context).FromMaybe(0.0);
      value.integer = ToInt(value.number);
      value.truth = !(value.number == 0.0);
    }
    if (!WriteLiveValue(
            address + i * size, code, value, u"SetValuePackage", [] { return CString(); },
            Reporter(args)))
      return;
  }
}

// GetNodePointer(page, id): the first element of the page with the id, top-level children
// first, as the number of its address.
void JsGetNodePointer(const JsArgs &args) {
  CScriptProjectServices *project = JsProject(args);
  if (project == nullptr)
    return;
  CSvgHandler *page = project->GetHandlerOfKind(ProjectFileKind::Picture,
                                                u"picture\\" + JsArgText(args, 0) + u".svg");
  if (page == nullptr || page->GetRootObject() == nullptr)
    return;
  const CString id = JsArgText(args, 1);
  CSvgNodeBase *found = nullptr;
  for (CSvgNodeBase *child = page->GetRootObject()->GetFirstChild(); child != nullptr && !found;
       child = child->GetNextSibling())
    found = child->Get_id() == id ? child : page->GetObjectById(child, id.GetString(), 0);
  if (found == nullptr) {
    CString message;
    message.Format(u"Can't find node \"%s\"\n", id.GetString());
    JsReport(args, message);
    return;
  }
  CSvgNodeBase::EnterLiveNode(found);
  args.GetReturnValue().Set(v8::Number::New(
      args.GetIsolate(), static_cast<double>(reinterpret_cast<std::intptr_t>(found))));
}

// The live node that argument 0 names, with the attribute's descriptor; null after the report.
CSvgNodeBase *NodeAttribute(const JsArgs &args, VariableStruct &var) {
  const std::int64_t number = JsArgInt64(args, 0);
  const CString name = JsArgText(args, 1);
  const void *address = reinterpret_cast<const void *>(static_cast<std::intptr_t>(number));
  if (number == 0 || !CSvgNodeBase::IsLiveNode(address)) {
    CString message;
    message.Format(u"Can't find unknown node attribute \"%s\"\n", name.GetString());
    JsReport(args, message);
    return nullptr;
  }
  auto *node = const_cast<CSvgNodeBase *>(static_cast<const CSvgNodeBase *>(address));
  if (!node->DescribeAttribute(name.GetString(), &var) || !IsElementCode(var.type))
    return nullptr;
  return node;
}

std::int64_t AddressOf(const VariableStruct &var) {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(var.pValue));
}

// GetNodeAttribute(node, attribute)
void JsGetNodeAttribute(const JsArgs &args) {
  VariableStruct var;
  if (NodeAttribute(args, var) == nullptr)
    return;
  ValueRead value;
  if (ReadLiveValue(AddressOf(var), var.type, u"GetNodeAttribute", NameOf(args, 1), Reporter(args),
                    value))
    Return(args, value, false);
}

// SetNodeAttribute(node, attribute, value): the node's storage changes in place.
void JsSetNodeAttribute(const JsArgs &args) {
  VariableStruct var;
  if (NodeAttribute(args, var) == nullptr)
    return;
  std::string text;
  const ValueWrite value = ValueArgument(args, 2, var.type, text);
  WriteLiveValue(AddressOf(var), var.type, value, u"SetNodeAttribute", NameOf(args, 1),
                 Reporter(args));
}

// GetTagValue(tag): 0 without a project.
void JsGetTagValue(const JsArgs &args) {
  CScriptProjectServices *project = JsProject(args);
  v8::Isolate *isolate = args.GetIsolate();
  if (project == nullptr) {
    args.GetReturnValue().Set(v8::Integer::New(isolate, 0));
    return;
  }
  CString text;
  int code = 0;
  project->GetDBManager().Getvalue(JsArgText(args, 0), text, code);
  switch (code) {
  case DEF_INT:
    args.GetReturnValue().Set(v8::Integer::New(isolate, qm::ReadInt(text.GetString())));
    return;
  case DEF_FLOAT:
  case DEF_DOUBLE:
    args.GetReturnValue().Set(v8::Number::New(isolate, qm::ReadFloat(text.GetString())));
    return;
  case DEF_BOOL:
    args.GetReturnValue().Set(v8::Boolean::New(isolate, CString(text).MakeUpper() == u"TRUE"));
    return;
  case DEF_STRING:
    args.GetReturnValue().Set(JsString(isolate, text));
    return;
  default:
    return;
  }
}

// SetTagValue(tag, value)
void JsSetTagValue(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    project->GetDBManager().Setvalue(JsArgText(args, 0), JsArgText(args, 1));
}

} // namespace

std::vector<std::pair<const char16_t *, JsNativeFunction>> JsValueFunctions() {
  return {{u"GetValue", JsGetValue},
          {u"GetValuePackage", JsGetValuePackage},
          {u"SetValue", JsSetValue},
          {u"SetValuePackage", JsSetValuePackage},
          {u"GetNodePointer", JsGetNodePointer},
          {u"GetNodeAttribute", JsGetNodeAttribute},
          {u"SetNodeAttribute", JsSetNodeAttribute},
          {u"SetTagValue", JsSetTagValue},
          {u"GetTagValue", JsGetTagValue},
          {u"SetArrayValue", JsSetArrayValue},
          {u"GetArrayValue", JsGetArrayValue},
          {u"memcpy", JsMemcpy}};
}
