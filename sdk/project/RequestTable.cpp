/*
 * Answers questions about a request code from one constant table: which handler family it belongs
 * to, which guard it runs under, which slots it must fill, how each slot's data is copied and
 * whether queued neighbours merge. The rows are sorted by code, and from them the compiler builds
 * an index that leads from a code straight to its row. Each lookup by code goes through that
 * index, and a code without a row gets a neutral answer instead of an error. RequestQueue::Pop
 * uses the merge rule this way for the request at the head of its queue. Nothing here changes at
 * run time, so lookups take no lock and may run on any thread.
 */
#include "sdk/project/RequestTable.h"

#include <algorithm>
#include <array>

namespace {

using enum RequestFamily;

// No declares no copy for a slot. This is independent of whether the slot is required:
// DeleteObject requires its first slot yet marks it No, while LButtonDown marks its first slot V4
// yet requires only the target.
constexpr RequestCopy No = RequestCopy::None;
// Tx may also stand in the fourth copy column, the one for the target slot: OpenWindow, LuaCall
// and JavaScriptCall declare their target as text. Keep that column last, although the target
// comes first where required slots are written, as in kT|k1.
constexpr RequestCopy Tx = RequestCopy::Text;
// The V aliases differ per slot and must match what the poster of that code puts there. MouseWheel
// reads V4, V2, V8 for its first, second and third slots, and 3DMouseWheel declares the same
// three.
constexpr RequestCopy V1 = RequestCopy::Value1;
constexpr RequestCopy V2 = RequestCopy::Value2;
constexpr RequestCopy V4 = RequestCopy::Value4;
constexpr RequestCopy V8 = RequestCopy::Value8;
// Also what GetRequestGuard answers for a code without a row, so the two cases look alike to its
// caller.
constexpr RequestGuard kNoGuard = RequestGuard::None;
// A row carries exactly one guard, since the column holds a single enum value and not a set of
// bits as the required slots do.
constexpr RequestGuard kEdit = RequestGuard::Edit;
constexpr RequestGuard kFreeze = RequestGuard::Freeze;
// Used by the two rows that set a page view, SetSvgPageView and SetX3dPageView.
constexpr RequestGuard kTask = RequestGuard::Task;
// The right choice for a code whose poster waits for an outcome: a merged request is freed
// unexecuted, and its poster would learn only that it was dropped.
constexpr RequestMerge kNoMerge = RequestMerge::None;
// RequestQueue::Pop drops the head when the next request has the same code and the same target
// pointer. Queued redraws for a, a, b therefore run as the second and the third. Only direct
// neighbours merge, so a resize between two redraws keeps both.
constexpr RequestMerge kSameTarget = RequestMerge::SameTarget;
// Merges neighbours of the same code even when their targets differ: of two wheel turns queued for
// views a and b, only the one for b is run. MouseWheel is the one row that uses it; 3DMouseWheel
// does not merge at all.
constexpr RequestMerge kAnyTarget = RequestMerge::AnyTarget;
// The four slot constants are joined with | in the required column, so each must keep a bit of its
// own, and the joined value must fit the eight bits that GetRequiredSlots returns.
constexpr std::uint8_t kT = kSlotTarget;
constexpr std::uint8_t k1 = kSlotFirst;
constexpr std::uint8_t k2 = kSlotSecond;
// Required by few rows: GetAttribute and 3DGetAttribute need it besides the target and first slots
// without declaring a copy for it, and SaveAsPageFile needs it as text.
constexpr std::uint8_t k3 = kSlotThird;

// Name (the code is kRequest and the name), family, guard, required slots, copies of the first,
// second, third and target slots, merge.
#define ROW(name, family, guard, required, first, second, third, target, merge)                    \
  RequestRow {                                                                                     \
    kRequest##name, #name, family, guard, required, {first, second, third, target}, merge          \
  }
// clang-format off
constexpr RequestRow kRows[] = {
    ROW(LButtonDown,                Pointer,     kNoGuard, kT,       V4, V8, No, No, kNoMerge),
    ROW(LButtonUp,                  Pointer,     kNoGuard, kT,       V4, V8, No, No, kNoMerge),
    ROW(MouseMove,                  Pointer,     kNoGuard, kT,       V4, V8, No, No, kNoMerge),
    ROW(LButtonDblClk,              Pointer,     kNoGuard, kT,       V4, V8, No, No, kNoMerge),
    ROW(Resize,                     Pointer,     kNoGuard, kT,       V4, V4, No, No, kSameTarget),
    ROW(ChangePicture,              ProjectView, kNoGuard, k1|k2,    Tx, Tx, No, No, kNoMerge),
    ROW(ChangePictureAsync,         ProjectView, kNoGuard, k1|k2,    Tx, Tx, No, No, kNoMerge),
    ROW(SetGlobalValue,             Page,        kNoGuard, kT,       Tx, Tx, No, No, kNoMerge),
    ROW(DeleteObjectByName,         Page,        kEdit,    kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(DeleteObject,               Page,        kEdit,    kT|k1,    No, No, No, No, kNoMerge),
    ROW(DeleteAllObjects,           Page,        kEdit,    kT,       No, No, No, No, kNoMerge),
    ROW(SetObjectAttribute,         Page,        kNoGuard, kT|k1,    Tx, Tx, No, No, kNoMerge),
    ROW(UpdateAttribute,            Page,        kNoGuard, kT|k1,    No, Tx, Tx, No, kNoMerge),
    ROW(UpdateAttributeSync,        Document,    kNoGuard, k1,       No, Tx, Tx, No, kNoMerge),
    ROW(GetAttribute,               Page,        kNoGuard, kT|k1|k3, No, Tx, No, No, kNoMerge),
    ROW(DrawComponent,              ViewCommand, kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(DeleteObjectByHref,         Page,        kEdit,    kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(Create,                     Page,        kEdit,    kT|k1,    No, No, No, No, kNoMerge),
    ROW(CreateAsync,                Page,        kEdit,    kT|k1,    No, No, No, No, kNoMerge),
    ROW(SetUseInterface,            Page,        kNoGuard, kT|k1,    Tx, Tx, No, No, kNoMerge),
    ROW(SetNodeUseInterface,        Page,        kNoGuard, kT|k1,    No, Tx, Tx, No, kNoMerge),
    ROW(ExecuteFunction,            Page,        kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(ExecuteNodeFunction,        Page,        kNoGuard, kT|k1,    No, Tx, No, No, kNoMerge),
    ROW(Render,                     ViewCommand, kNoGuard, kT,       No, No, No, No, kSameTarget),
    ROW(LoadProject,                File,        kNoGuard, 0,        Tx, No, No, No, kNoMerge),
    ROW(CloseProject,               Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(Delete,                     ViewCommand, kEdit,    kT,       No, No, No, No, kNoMerge),
    ROW(DeleteAsync,                ViewCommand, kEdit,    kT,       No, No, No, No, kNoMerge),
    ROW(KeyDown,                    Key,         kNoGuard, kT,       V4, V4, V4, No, kNoMerge),
    ROW(KeyUp,                      Key,         kNoGuard, kT,       V4, V4, V4, No, kNoMerge),
    ROW(Char,                       Key,         kNoGuard, kT,       V4, V4, V4, No, kNoMerge),
    ROW(ImeComposition,             Key,         kNoGuard, kT,       V4, V4, V4, No, kNoMerge),
    ROW(ImeStartComposition,        Key,         kNoGuard, kT,       V4, V4, V4, No, kNoMerge),
    ROW(ImeEndComposition,          Key,         kNoGuard, kT,       V4, V4, V4, No, kNoMerge),
    ROW(MButtonDown,                Pointer,     kNoGuard, kT,       V4, V8, No, No, kNoMerge),
    ROW(MButtonUp,                  Pointer,     kNoGuard, kT,       V4, V8, No, No, kNoMerge),
    ROW(MouseWheel,                 Pointer,     kNoGuard, kT,       V4, V2, V8, No, kAnyTarget),
    ROW(CreateView,                 Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(DestroyView,                Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(Group,                      ViewCommand, kFreeze,  kT,       No, No, No, No, kNoMerge),
    ROW(UnGroup,                    ViewCommand, kFreeze,  kT,       No, No, No, No, kNoMerge),
    ROW(BringToFront,               ViewCommand, kFreeze,  kT,       No, No, No, No, kNoMerge),
    ROW(BringToBack,                ViewCommand, kFreeze,  kT,       No, No, No, No, kNoMerge),
    ROW(BringForward,               ViewCommand, kFreeze,  kT,       No, No, No, No, kNoMerge),
    ROW(SendBackward,               ViewCommand, kFreeze,  kT,       No, No, No, No, kNoMerge),
    ROW(MoveUp,                     ViewCommand, kNoGuard, kT,       No, No, No, No, kNoMerge),
    ROW(MoveDown,                   ViewCommand, kNoGuard, kT,       No, No, No, No, kNoMerge),
    ROW(MoveLeft,                   ViewCommand, kNoGuard, kT,       No, No, No, No, kNoMerge),
    ROW(MoveRight,                  ViewCommand, kNoGuard, kT,       No, No, No, No, kNoMerge),
    ROW(Copy,                       ViewCommand, kNoGuard, kT,       No, No, No, No, kNoMerge),
    ROW(Cut,                        ViewCommand, kFreeze,  kT,       No, No, No, No, kNoMerge),
    ROW(Paste,                      ViewCommand, kEdit,    kT,       No, No, No, No, kNoMerge),
    ROW(Undo,                       ViewCommand, kEdit,    kT,       No, No, No, No, kNoMerge),
    ROW(Redo,                       ViewCommand, kEdit,    kT,       No, No, No, No, kNoMerge),
    ROW(SetSymbolAttribute,         Page,        kNoGuard, kT|k1,    Tx, Tx, No, No, kNoMerge),
    ROW(SetNodeSymbolAttribute,     Page,        kNoGuard, kT|k1,    No, Tx, Tx, No, kNoMerge),
    ROW(GetObjectById,              Page,        kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(SaveSvgFile,                Page,        kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(SetVariableValue,           Page,        kNoGuard, k1,       Tx, Tx, No, No, kNoMerge),
    ROW(CreateAtView,               ProjectView, kEdit,    kT|k1,    No, No, No, No, kNoMerge),
    ROW(ScriptOperationMode,        Runtime,     kNoGuard, 0,        V1, No, No, No, kNoMerge),
    ROW(LoadFile,                   File,        kEdit,    0,        V4, Tx, No, No, kNoMerge),
    ROW(SaveAsFile,                 File,        kFreeze,  0,        V4, Tx, Tx, No, kNoMerge),
    ROW(DeleteFile,                 ProjectFile, kEdit,    k2,       V4, Tx, No, No, kNoMerge),
    ROW(DestroyRuntimeView,         Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(Align,                      Selection,   kNoGuard, kT,       V4, No, No, No, kNoMerge),
    ROW(Rotation,                   Selection,   kNoGuard, kT,       V4, No, No, No, kNoMerge),
    ROW(Flip,                       Selection,   kNoGuard, kT,       V4, No, No, No, kNoMerge),
    ROW(Fontname,                   Selection,   kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(Fontsize,                   Selection,   kNoGuard, kT,       V4, No, No, No, kNoMerge),
    ROW(Fontcolor,                  Selection,   kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(FontIncrease,               Selection,   kNoGuard, kT,       No, No, No, No, kNoMerge),
    ROW(FontDecrease,               Selection,   kNoGuard, kT,       No, No, No, No, kNoMerge),
    ROW(FontBold,                   Selection,   kNoGuard, kT,       V1, No, No, No, kNoMerge),
    ROW(FontItalic,                 Selection,   kNoGuard, kT,       V1, No, No, No, kNoMerge),
    ROW(Fillcolor,                  Selection,   kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(FillOpacity,                Selection,   kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(Linecolor,                  Selection,   kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(LineOpacity,                Selection,   kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(LineWidth,                  Selection,   kNoGuard, kT,       V4, No, No, No, kNoMerge),
    ROW(OpenWindow,                 Runtime,     kNoGuard, k1,       Tx, V4, V4, Tx, kNoMerge),
    ROW(CloseWindow,                Runtime,     kNoGuard, k1,       Tx, No, No, No, kNoMerge),
    ROW(MoveWindow,                 Runtime,     kNoGuard, k1,       Tx, V4, V4, No, kNoMerge),
    ROW(LuaCall,                    Script,      kNoGuard, 0,        Tx, Tx, Tx, Tx, kNoMerge),
    ROW(JavaScriptCall,             Script,      kNoGuard, 0,        Tx, Tx, Tx, Tx, kNoMerge),
    ROW(SetLuaEventScript,          Page,        kNoGuard, kT|k1,    No, Tx, Tx, No, kNoMerge),
    ROW(SetJavaScriptEventScript,   Page,        kNoGuard, kT|k1,    No, Tx, Tx, No, kNoMerge),
    ROW(RegisterGlobalJavaScript,   Script,      kNoGuard, 0,        Tx, No, No, No, kNoMerge),
    ROW(RegisterGlobalLua,          Script,      kNoGuard, 0,        Tx, No, No, No, kNoMerge),
    ROW(ExecuteJavaScriptText,      Script,      kNoGuard, 0,        Tx, No, No, No, kNoMerge),
    ROW(ExecuteLuaText,             Script,      kNoGuard, 0,        Tx, No, No, No, kNoMerge),
    ROW(SetWindowPos,               Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(PlaySound,                  Runtime,     kNoGuard, k1,       Tx, No, No, No, kNoMerge),
    ROW(StopSound,                  Runtime,     kNoGuard, k1,       Tx, No, No, No, kNoMerge),
    ROW(SetVolume,                  Runtime,     kNoGuard, 0,        V4, No, No, No, kNoMerge),
    ROW(AddTrendSeries,             Page,        kFreeze,  kT|k1,    No, No, Tx, No, kNoMerge),
    ROW(RegisterJavaScriptById,     Script,      kNoGuard, 0,        Tx, Tx, Tx, Tx, kNoMerge),
    ROW(RegisterLuaById,            Script,      kNoGuard, 0,        Tx, Tx, Tx, Tx, kNoMerge),
    ROW(RegisterJavaScriptByNode,   Script,      kNoGuard, 0,        Tx, No, Tx, Tx, kNoMerge),
    ROW(RegisterLuaByNode,          Script,      kNoGuard, 0,        Tx, No, Tx, Tx, kNoMerge),
    ROW(GetHandler,                 File,        kNoGuard, 0,        V4, Tx, No, No, kNoMerge),
    ROW(DeleteSlaveDevice,          Worker,      kEdit,    0,        Tx, No, No, No, kNoMerge),
    ROW(SnapFile,                   ProjectFile, kFreeze,  k1,       Tx, No, No, No, kNoMerge),
    ROW(ResetFile,                  ProjectFile, kEdit,    k1,       Tx, No, No, No, kNoMerge),
    ROW(ReloadPicture,              ProjectView, kEdit,    k1,       No, No, No, No, kNoMerge),
    ROW(DuplicateLogicSymbol,       ProjectFile, kNoGuard, k1|k2,    Tx, Tx, No, No, kNoMerge),
    ROW(DuplicateHmiSymbol,         ProjectFile, kNoGuard, k1|k2,    Tx, Tx, No, No, kNoMerge),
    ROW(CreatePopupTrend,           Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(CloseToolWindows,           Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(SaveImage,                  ProjectView, kNoGuard, kT|k1,    Tx, Tx, No, No, kNoMerge),
    ROW(FontUnderline,              Selection,   kNoGuard, kT,       V1, No, No, No, kNoMerge),
    ROW(SaveProject,                File,        kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(GetVariablePointer,         Variable,    kNoGuard, 0,        No, Tx, No, No, kNoMerge),
    ROW(GetNodeVariablePointer,     Variable,    kNoGuard, 0,        No, Tx, No, No, kNoMerge),
    ROW(SetReShapeArray,            Variable,    kNoGuard, 0,        Tx, No, No, No, kNoMerge),
    ROW(Barrier,                    Worker,      kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(TaskOperationMode,          Worker,      kNoGuard, 0,        V4, V4, V1, No, kNoMerge),
    ROW(RuntimeTick,                Worker,      kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(SetDocumentUseInterface,    Document,    kNoGuard, k1|k2,    No, No, Tx, No, kNoMerge),
    ROW(SetUseInterfaceObject,      Document,    kNoGuard, k1|k2,    No, No, Tx, No, kNoMerge),
    ROW(HiddenTransfer,             Document,    kFreeze,  k1|k2,    No, No, Tx, No, kNoMerge),
    ROW(ClosePlotWindow,            Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(GetPageHandler,             ProjectFile, kNoGuard, k2,       V4, Tx, No, No, kNoMerge),
    ROW(GetSymbolNode,              Page,        kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(SetSvgPageView,             ProjectView, kTask,    kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(SaveAsPageFile,             ProjectFile, kFreeze,  k2|k3,    V4, Tx, Tx, No, kNoMerge),
    ROW(SetX3dPageView,             ProjectView, kTask,    kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(SetPageProperty,            ProjectFile, kNoGuard, k1,       No, Tx, Tx, No, kNoMerge),
    ROW(3DSaveFile,                 Page3D,      kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(Create3DView,               Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(3DFrame,                    Renderer3D,  kNoGuard, kT,       No, No, No, No, kSameTarget),
    ROW(3DResize,                   Renderer3D,  kNoGuard, kT,       V4, V4, No, No, kSameTarget),
    ROW(3DLButtonDown,              Renderer3D,  kNoGuard, kT,       V4, V8, No, No, kNoMerge),
    ROW(3DLButtonUp,                Renderer3D,  kNoGuard, kT,       V4, V8, No, No, kNoMerge),
    ROW(3DMouseMove,                Renderer3D,  kNoGuard, kT,       V4, V8, No, No, kNoMerge),
    ROW(3DMouseWheel,               Renderer3D,  kNoGuard, kT,       V4, V2, V8, No, kNoMerge),
    ROW(3DKeyDown,                  Renderer3D,  kNoGuard, kT,       V4, V4, V4, No, kNoMerge),
    ROW(3DKeyUp,                    Renderer3D,  kNoGuard, kT,       V4, V4, V4, No, kNoMerge),
    ROW(3DChar,                     Renderer3D,  kNoGuard, kT,       V4, V4, V4, No, kNoMerge),
    ROW(3DDelete,                   Renderer3D,  kEdit,    kT,       No, No, No, No, kNoMerge),
    ROW(3DDeleteAsync,              Renderer3D,  kEdit,    kT,       No, No, No, No, kNoMerge),
    ROW(3DDeleteFile,               Document3D,  kNoGuard, k2,       V4, Tx, No, No, kNoMerge),
    ROW(3DCreate,                   Page3D,      kEdit,    kT|k1,    No, No, No, No, kNoMerge),
    ROW(3DCreateAsync,              Page3D,      kEdit,    kT|k1,    No, No, No, No, kNoMerge),
    ROW(3DUpdateAttribute,          Page3D,      kNoGuard, kT|k1,    No, Tx, Tx, No, kNoMerge),
    ROW(3DUpdateAttributeSync,      Document3D,  kNoGuard, k1,       No, Tx, Tx, No, kNoMerge),
    ROW(3DGetAttribute,             Page3D,      kNoGuard, kT|k1|k3, No, Tx, No, No, kNoMerge),
    ROW(3DSetObjectAttribute,       Page3D,      kNoGuard, kT|k1,    Tx, Tx, No, No, kNoMerge),
    ROW(3DDeleteShape,              Page3D,      kEdit,    kT|k1,    No, No, No, No, kNoMerge),
    ROW(3DLoadFile,                 Document3D,  kEdit,    k2,       V4, Tx, No, No, kNoMerge),
    ROW(3DSetLuaEventScript,        Page3D,      kNoGuard, kT|k1,    No, Tx, Tx, No, kNoMerge),
    ROW(3DSetJavaScriptEventScript, Page3D,      kNoGuard, kT|k1,    No, Tx, Tx, No, kNoMerge),
    ROW(3DExecuteFunction,          Page3D,      kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(3DExecuteNodeFunction,      Page3D,      kNoGuard, kT|k1,    No, Tx, No, No, kNoMerge),
    ROW(3DGetObjectById,            Page3D,      kNoGuard, kT|k1,    Tx, No, No, No, kNoMerge),
    ROW(3DAddSeries,                Page3D,      kFreeze,  kT|k1,    No, No, Tx, No, kNoMerge),
    ROW(DatabaseWork,               Worker,      kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(ViewWork,                   Worker,      kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(ParkedWork,                 Rendezvous,  kNoGuard, 0,        No, No, No, No, kNoMerge),
    ROW(ScrollHorizontal,           Pointer,     kNoGuard, kT|k1,    V4, No, No, No, kSameTarget),
    ROW(ScrollVertical,             Pointer,     kNoGuard, kT|k1,    V4, No, No, No, kSameTarget),
};
// clang-format on
#undef ROW

// Compares each row with the one before it. The test is >=, so an equal code fails as well as a
// smaller one: codes 4, 7, 7 are refused at the third row just as 4, 7, 5 would be.
constexpr bool IsInCodeOrder() {
  // Starts at 1 because row 0 has no predecessor; its code is checked after the loop.
  for (std::size_t i = 1; i < std::size(kRows); ++i)
    if (kRows[i - 1].code >= kRows[i].code)
      return false;
  // With the codes strictly rising, a first code of zero or more proves that none is negative, so
  // each can serve as an array index below.
  return kRows[0].code >= 0;
}
// Stops the build when a new row is put in the wrong place. The code below relies on it twice:
// kCodeEnd takes the last row's code as the highest, and kIndex has room for one row per code, so
// a second row of the same code would silently replace the first.
static_assert(IsInCodeOrder(), "request rows are sorted by code, each code once");

// One past the highest code, which the sorting puts in the last row: a last code of 9 would give
// 10, and an index with places 0 to 9. Appending a row with a higher code enlarges the index by
// itself.
constexpr int kCodeEnd = kRows[std::size(kRows) - 1].code + 1;

// The row index of every code below kCodeEnd, -1 for a code without a row.
constexpr std::array<std::int16_t, kCodeEnd> kIndex = [] {
  // The braces give every element a value from the start, but that value is 0, which is a valid
  // row number and so cannot mean "no row".
  std::array<std::int16_t, kCodeEnd> index{};
  // Codes need not be consecutive. Without this fill, a code in a gap would keep 0 and be answered
  // with the first row, LButtonDown.
  index.fill(-1);
  // The row number is narrowed to 16 bits, which is enough while the table has no more than 32768
  // rows.
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    index[kRows[i].code] = static_cast<std::int16_t>(i);
  // The lambda runs during compilation because kIndex is constexpr, so a code outside the array
  // would be a compile error and not a stray write at run time.
  return index;
}();

} // namespace

// The rows come in ascending order of code. The span owns nothing; it refers to the constant
// table, which lasts as long as the program, so callers may keep it or pointers into it but cannot
// change a row.
std::span<const RequestRow> GetRequestRows() {
  // The span takes its length from the array type, so added rows are included without a count to
  // maintain.
  return kRows;
}

// Finds the row in constant time with two array reads instead of a search. Any int may be passed;
// null means that the code has no row, and the caller must test for it. A returned pointer stays
// valid for the whole run of the program.
const RequestRow *FindRequestRow(int code) {
  // The order of the tests matters: both range checks must come before kIndex is read, since -1 or
  // kCodeEnd itself would index outside the array. The last test catches the gaps, codes in range
  // that no row uses.
  if (code < 0 || code >= kCodeEnd || kIndex[code] < 0)
    return nullptr;
  // The stored number is known not to be negative here, and it was taken from a position in kRows,
  // so it is always within the table.
  return &kRows[kIndex[code]];
}

// Returns the four copy kinds by value, in the order first, second, third, target. For
// SetObjectAttribute these are Text, Text, None, None.
RequestCopies GetRequestCopies(int code) {
  const RequestRow *row = FindRequestRow(code);
  // A code without a row gets a value-initialised RequestCopies, so the caller has no null to
  // handle.
  return row != nullptr ? row->copies : RequestCopies{};
}

// DeleteObject gives Edit, Group gives Freeze and Render gives None. A caller that must tell an
// unguarded code from an unknown one has to use FindRequestRow.
RequestGuard GetRequestGuard(int code) {
  const RequestRow *row = FindRequestRow(code);
  return row != nullptr ? row->guard : RequestGuard::None;
}

// RequestQueue::Pop calls this while it holds the request lock, once for each pair of neighbours
// it compares, so it should stay as cheap as the two array reads it costs now.
RequestMerge GetRequestMerge(int code) {
  const RequestRow *row = FindRequestRow(code);
  // An unknown code never merges, so the queue hands out each of its requests singly instead of
  // dropping any.
  return row != nullptr ? row->merge : RequestMerge::None;
}

// The result is a set of slot bits to be tested with &, not a number of slots. DeleteObject gives
// the target and first bits together.
std::uint8_t GetRequiredSlots(int code) {
  const RequestRow *row = FindRequestRow(code);
  // Zero requires nothing, which is also the answer for rows such as Barrier and LoadProject.
  return row != nullptr ? row->required : 0;
}

// True for the rows of the Rendezvous family, such as CloseProject and CreateView, and false for
// other families and for codes without a row. Moving a row into or out of that family changes this
// answer, with no second list to update.
bool IsRendezvousRequest(int code) {
  const RequestRow *row = FindRequestRow(code);
  // The null test has to come first, since the family can be read only from a row that exists.
  return row != nullptr && row->family == Rendezvous;
}
