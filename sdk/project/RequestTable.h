#pragma once
// The request codes that the project worker executes, and one row per code of what the queue
// and the executor know about it. A code's facts live in its row only.
#include <cstdint>
#include <span>

// clang-format off
// Pointer input of a 2D page window's render engine: target the window.
inline constexpr int kRequestLButtonDown = 3;
inline constexpr int kRequestLButtonUp = 4;
inline constexpr int kRequestMouseMove = 5;
inline constexpr int kRequestLButtonDblClk = 6;
inline constexpr int kRequestResize = 7;
inline constexpr int kRequestMButtonDown = 38;
inline constexpr int kRequestMButtonUp = 39;
inline constexpr int kRequestMouseWheel = 40;
// The window's scroll bars: the page position at the window's left or top edge.
inline constexpr int kRequestScrollHorizontal = 303;
inline constexpr int kRequestScrollVertical = 304;
// Keys and composition of a 2D page window's render engine: target the window.
inline constexpr int kRequestKeyDown = 32;
inline constexpr int kRequestKeyUp = 33;
inline constexpr int kRequestChar = 34;
inline constexpr int kRequestImeComposition = 35;
inline constexpr int kRequestImeStartComposition = 36;
inline constexpr int kRequestImeEndComposition = 37;
// Commands of a 2D page window: target the window.
inline constexpr int kRequestDrawComponent = 19;
inline constexpr int kRequestRender = 27;
inline constexpr int kRequestDelete = 30;
inline constexpr int kRequestDeleteAsync = 31;
inline constexpr int kRequestGroup = 43;
inline constexpr int kRequestUnGroup = 44;
inline constexpr int kRequestBringToFront = 45;
inline constexpr int kRequestBringToBack = 46;
inline constexpr int kRequestBringForward = 47;
inline constexpr int kRequestSendBackward = 48;
inline constexpr int kRequestMoveUp = 49;
inline constexpr int kRequestMoveDown = 50;
inline constexpr int kRequestMoveLeft = 51;
inline constexpr int kRequestMoveRight = 52;
inline constexpr int kRequestCopy = 53;
inline constexpr int kRequestCut = 54;
inline constexpr int kRequestPaste = 55;
inline constexpr int kRequestUndo = 56;
inline constexpr int kRequestRedo = 57;
// Styling of a 2D page window's selection: target the window, first the value.
inline constexpr int kRequestAlign = 69;
inline constexpr int kRequestRotation = 70;
inline constexpr int kRequestFlip = 71;
inline constexpr int kRequestFontname = 72;
inline constexpr int kRequestFontsize = 73;
inline constexpr int kRequestFontcolor = 74;
inline constexpr int kRequestFontIncrease = 75;
inline constexpr int kRequestFontDecrease = 76;
inline constexpr int kRequestFontBold = 77;
inline constexpr int kRequestFontItalic = 78;
inline constexpr int kRequestFillcolor = 79;
inline constexpr int kRequestFillOpacity = 80;
inline constexpr int kRequestLinecolor = 81;
inline constexpr int kRequestLineOpacity = 82;
inline constexpr int kRequestLineWidth = 83;
inline constexpr int kRequestFontUnderline = 115;
// Work on a 2D page: target the page (CSvgHandler).
inline constexpr int kRequestSetGlobalValue = 10;
inline constexpr int kRequestDeleteObjectByName = 11;
inline constexpr int kRequestDeleteObject = 12;
inline constexpr int kRequestDeleteAllObjects = 14;
inline constexpr int kRequestSetObjectAttribute = 15;
inline constexpr int kRequestUpdateAttribute = 16;
inline constexpr int kRequestGetAttribute = 18;
inline constexpr int kRequestDeleteObjectByHref = 20;
inline constexpr int kRequestCreate = 21;
inline constexpr int kRequestCreateAsync = 22;
inline constexpr int kRequestSetUseInterface = 23;
inline constexpr int kRequestSetNodeUseInterface = 24;
inline constexpr int kRequestExecuteFunction = 25;
inline constexpr int kRequestExecuteNodeFunction = 26;
inline constexpr int kRequestSetSymbolAttribute = 58;
inline constexpr int kRequestSetNodeSymbolAttribute = 59;
inline constexpr int kRequestGetObjectById = 60;
inline constexpr int kRequestSaveSvgFile = 61;
inline constexpr int kRequestSetVariableValue = 62;
inline constexpr int kRequestSetLuaEventScript = 89;
inline constexpr int kRequestSetJavaScriptEventScript = 90;
inline constexpr int kRequestAddTrendSeries = 100;
inline constexpr int kRequestGetSymbolNode = 129;
// Work on a 2D document named in the first slot.
inline constexpr int kRequestUpdateAttributeSync = 17;
inline constexpr int kRequestSetDocumentUseInterface = 124;
inline constexpr int kRequestSetUseInterfaceObject = 125;
inline constexpr int kRequestHiddenTransfer = 126;
// The project's files and symbol libraries.
inline constexpr int kRequestDeleteFile = 67;
inline constexpr int kRequestSnapFile = 107;
inline constexpr int kRequestResetFile = 108;
inline constexpr int kRequestDuplicateLogicSymbol = 110;
inline constexpr int kRequestDuplicateHmiSymbol = 111;
inline constexpr int kRequestGetPageHandler = 128;
inline constexpr int kRequestSaveAsPageFile = 131;
inline constexpr int kRequestSetPageProperty = 133;
// The project's views and what they show.
inline constexpr int kRequestChangePicture = 8;
inline constexpr int kRequestChangePictureAsync = 9;
inline constexpr int kRequestCreateAtView = 63;
inline constexpr int kRequestReloadPicture = 109;
inline constexpr int kRequestSaveImage = 114;
inline constexpr int kRequestSetSvgPageView = 130;
inline constexpr int kRequestSetX3dPageView = 132;
// The runtime: script mode, page windows and sounds.
inline constexpr int kRequestScriptOperationMode = 64;
inline constexpr int kRequestOpenWindow = 84;
inline constexpr int kRequestCloseWindow = 85;
inline constexpr int kRequestMoveWindow = 86;
inline constexpr int kRequestPlaySound = 97;
inline constexpr int kRequestStopSound = 98;
inline constexpr int kRequestSetVolume = 99;
// Input and commands of a 3D renderer: target the renderer (IOpenGLHandler).
inline constexpr int kRequest3DFrame = 202;
inline constexpr int kRequest3DResize = 203;
inline constexpr int kRequest3DLButtonDown = 204;
inline constexpr int kRequest3DLButtonUp = 205;
inline constexpr int kRequest3DMouseMove = 206;
inline constexpr int kRequest3DMouseWheel = 207;
inline constexpr int kRequest3DKeyDown = 208;
inline constexpr int kRequest3DKeyUp = 209;
inline constexpr int kRequest3DChar = 210;
inline constexpr int kRequest3DDelete = 211;
inline constexpr int kRequest3DDeleteAsync = 212;
// Work on a 3D page: target the page (CX3DHandler).
inline constexpr int kRequest3DSaveFile = 200;
inline constexpr int kRequest3DCreate = 214;
inline constexpr int kRequest3DCreateAsync = 215;
inline constexpr int kRequest3DUpdateAttribute = 216;
inline constexpr int kRequest3DGetAttribute = 218;
inline constexpr int kRequest3DSetObjectAttribute = 219;
inline constexpr int kRequest3DDeleteShape = 220;
inline constexpr int kRequest3DSetLuaEventScript = 222;
inline constexpr int kRequest3DSetJavaScriptEventScript = 223;
inline constexpr int kRequest3DExecuteFunction = 224;
inline constexpr int kRequest3DExecuteNodeFunction = 225;
inline constexpr int kRequest3DGetObjectById = 226;
inline constexpr int kRequest3DAddSeries = 227;
// 3D page files and synchronous attribute writes on a 3D page.
inline constexpr int kRequest3DDeleteFile = 213;
inline constexpr int kRequest3DUpdateAttributeSync = 217;
inline constexpr int kRequest3DLoadFile = 221;
// The script engines.
inline constexpr int kRequestLuaCall = 87;
inline constexpr int kRequestJavaScriptCall = 88;
inline constexpr int kRequestRegisterGlobalJavaScript = 92;
inline constexpr int kRequestRegisterGlobalLua = 93;
inline constexpr int kRequestExecuteJavaScriptText = 94;
inline constexpr int kRequestExecuteLuaText = 95;
inline constexpr int kRequestRegisterJavaScriptById = 101;
inline constexpr int kRequestRegisterLuaById = 102;
inline constexpr int kRequestRegisterJavaScriptByNode = 103;
inline constexpr int kRequestRegisterLuaByNode = 104;
// The project file and the files of each kind.
inline constexpr int kRequestLoadProject = 28;
inline constexpr int kRequestLoadFile = 65;
inline constexpr int kRequestSaveAsFile = 66;
inline constexpr int kRequestGetHandler = 105;
inline constexpr int kRequestSaveProject = 117;
// Variable pointers and array shapes for the tasks.
inline constexpr int kRequestGetVariablePointer = 118;
inline constexpr int kRequestGetNodeVariablePointer = 119;
inline constexpr int kRequestSetReShapeArray = 120;
// The worker itself.
inline constexpr int kRequestDeleteSlaveDevice = 106;
inline constexpr int kRequestBarrier = 121;
inline constexpr int kRequestTaskOperationMode = 122;
inline constexpr int kRequestRuntimeTick = 123;
inline constexpr int kRequestDatabaseWork = 300;
inline constexpr int kRequestViewWork = 301;
// Rendezvous: the worker parks while the poster does its part.
inline constexpr int kRequestCloseProject = 29;
inline constexpr int kRequestCreateView = 41;
inline constexpr int kRequestDestroyView = 42;
inline constexpr int kRequestDestroyRuntimeView = 68;
inline constexpr int kRequestSetWindowPos = 96;
inline constexpr int kRequestCreatePopupTrend = 112;
inline constexpr int kRequestCloseToolWindows = 113;
inline constexpr int kRequestClosePlotWindow = 127;
inline constexpr int kRequestCreate3DView = 201;
// A host's own work on the project's objects (qmrRunWhileWorkerParked).
inline constexpr int kRequestParkedWork = 302;
// clang-format on

// How an argument slot is kept: the caller's pointer, or a copy of what it points to.
enum class RequestCopy : std::uint8_t { None, Text, Value4, Value2, Value1, Value8 };

// The copies that posting makes, per slot, for a request code.
struct RequestCopies {
  RequestCopy first = RequestCopy::None;
  RequestCopy second = RequestCopy::None;
  RequestCopy third = RequestCopy::None;
  RequestCopy target = RequestCopy::None;
};

// What the executor does around a code: stop the editor's runtime to edit, freeze it, freeze
// the tasks only, or nothing.
enum class RequestGuard : std::uint8_t { None, Edit, Freeze, Task };

// Runs of one code at the head of the queue merge into the last: never, when their targets
// agree, or whatever the target.
enum class RequestMerge : std::uint8_t { None, SameTarget, AnyTarget };

// The slots that a code's operation needs, as bits; a request with one of them null is
// skipped and its poster released with its result untouched.
enum RequestSlot : std::uint8_t {
  kSlotTarget = 1,
  kSlotFirst = 2,
  kSlotSecond = 4,
  kSlotThird = 8,
};

// The group of codes that one executor function runs.
enum class RequestFamily : std::uint8_t {
  Pointer,
  Key,
  ViewCommand,
  Selection,
  Page,
  Document,
  ProjectFile,
  ProjectView,
  Runtime,
  Renderer3D,
  Page3D,
  Document3D,
  Script,
  File,
  Variable,
  Worker,
  Rendezvous,
};

struct RequestRow {
  int code;
  const char *name;
  RequestFamily family;
  RequestGuard guard;
  std::uint8_t required;
  RequestCopies copies;
  RequestMerge merge;
};

// The rows in code order.
std::span<const RequestRow> GetRequestRows();
// The row of a code; null for a code the executor does not have.
const RequestRow *FindRequestRow(int code);

// The facts of a code, as its row gives them; a code without a row copies nothing, needs no
// slot, has no guard and never merges.
RequestCopies GetRequestCopies(int code);
RequestGuard GetRequestGuard(int code);
RequestMerge GetRequestMerge(int code);
std::uint8_t GetRequiredSlots(int code);
// The rendezvous codes: the worker parks while the poster does its part.
bool IsRendezvousRequest(int code);
