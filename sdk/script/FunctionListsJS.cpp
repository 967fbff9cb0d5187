/*
 * Holds the ordered JavaScript names, one generated reporter for each, and a callback that does
 * nothing. A reporter finds its name through its own index, so names and reporters stay in step
 * when the array is reordered. The registry asks for a reporter only when no function is known for
 * a name.
 */
#include "sdk/script/FunctionListsJS.h"

#include "sdk/script/JsCallback.h"

#include <utility>

// The list differs from the Lua one: it has GetMoveCanvasX and GetMoveCanvasY in place of
// GetMoveCanvas, and no printf or Create3D names. A function offered under a name missing here is
// not put in the system list by the registry's constructor.
const std::array<const char16_t *, kJsSystemFunctionCount> kJsSystemFunctionNames = {
    u"GetValue",
    u"GetValuePackage",
    u"SetValue",
    u"SetValuePackage",
    u"PrintMessage",
    u"CreateLine",
    u"CreatePolyline",
    u"CreatePolygon",
    u"CreateCircle",
    u"CreateEllipse",
    u"CreateRect",
    u"CreateText",
    u"CreateImage",
    u"CreateTrend",
    u"CreatePath",
    u"CreateUse",
    u"SetAttribute",
    u"ExecuteProgram",
    u"ExecuteString",
    u"ChangePicture",
    u"LoadPicture",
    u"RemovePicture",
    u"GetWindowSize",
    u"GetImageSize",
    u"ExecFunctionSync",
    u"ExecFunctionAsync",
    u"GetLocalCursorPos",
    u"GetCursorPos",
    u"GetZoomScale",
    u"SetZoomScale",
    u"SetMoveCanvas",
    u"GetMoveCanvasX",
    u"GetMoveCanvasY",
    u"OpenWindow",
    u"CloseWindow",
    u"MoveWindow",
    u"GetMouseWheelDelta",
    u"ShellExecute",
    u"PlaySound",
    u"PlaySoundX",
    u"StopSoundX",
    u"SetVolumeX",
    u"GetNodePointer",
    u"GetNodeAttribute",
    u"SetNodeAttribute",
    u"SetTagValue",
    u"GetTagValue",
    u"SetArrayValue",
    u"GetArrayValue",
    u"memcpy",
    u"GetCursorPosX",
    u"GetCursorPosY",
    u"GetLocalCursorPosX",
    u"GetLocalCursorPosY",
    u"SetScriptOperationMode",
    u"SetTaskOperationMode",
    u"GetTaskOperationMode",
    u"ExecuteTaskFunction",
    u"GetTime",
    u"GetDateTimeString",
    u"BringToFrontObject",
    u"SendToBackObject",
    u"BringForwardObject",
    u"SendBackwardObject"};

namespace {

// The index is a template argument so that every name gets a function of its own.
template <std::size_t Index> void ReportUnavailable(const JsArgs &args) {
  CString message;
  message.Format(u"error : %s is not available.", kJsSystemFunctionNames[Index]);
  JsReport(args, message);
}

template <std::size_t... Indexes>
constexpr std::array<JsNativeFunction, sizeof...(Indexes)>
Reporters(std::index_sequence<Indexes...>) {
  return {&ReportUnavailable<Indexes>...};
}

} // namespace

// The pointer for an index stays the same across calls, which lets the tests recognise an unbound
// name. An index of 64 or more makes at() throw.
JsNativeFunction UnavailableJsFunction(std::size_t index) {
  static constexpr auto reporters = Reporters(std::make_index_sequence<kJsSystemFunctionCount>());
  return reporters.at(index);
}

// Being a function of its own, it differs from the reporters, so the two names count as bound and
// calling them produces no message.
void JsDoNothing(const v8::FunctionCallbackInfo<v8::Value> &) {}
