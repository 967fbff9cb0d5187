#pragma once
// The interface between the library and a task module: the names a module exports (C linkage,
// no decoration), the entry points the library calls, and the callbacks it hands the module at
// load. Compiles as C11 and as C++. Texts are zero-terminated UTF-16 (const char16_t *).
//
// Nothing here is packed: VariableStruct keeps natural alignment (6320 bytes). Only the struct
// values that a module's own header ("task\<id>\<id>.h") declares are packed, as the library
// lays out the value blocks of those types without padding.
#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>
#endif
// The modes OnModeChange passes (QMR_MODE_EDIT ... QMR_MODE_RUN).
#include "QmrTaskMode.h"

#ifdef QM_BUILDING_SDK
// The library's own descriptor; the asserts below hold for both definitions.
#include "sdk/core/VariableStruct.h"
#else
// The descriptor a lookup fills: name, data-type code (-1 none), address of the value (owned by
// the project), the value as text, element count, dimension text ("[3][4]"), structure
// information and size.
typedef struct VariableStruct {
  char16_t name[64];
  int32_t type;
  void *pValue;
  char16_t value[2048];
  int32_t count;
  char16_t dimension[1024];
  void *pStructItem;
  void *pMemberItem;
  int32_t size;
} VariableStruct;
#endif

#ifdef __cplusplus
#define QM_TASK_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define QM_TASK_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

// Gives the module its version (major, minor, build, revision) as an ELF note that the plug-in
// manager and the task-module picker read from the file without loading it. Once per module,
// at file scope.
#define QMR_MODULE_VERSION(major, minor, build, revision)                                          \
  __attribute__((section(".note.qmr.version"), used, aligned(4))) static const struct {            \
    uint32_t nameSize, descSize, type;                                                             \
    char name[4];                                                                                  \
    uint32_t numbers[4];                                                                           \
  } qmr_module_version_note = {4, 16, 1, "QMR", {(major), (minor), (build), (revision)}}

QM_TASK_STATIC_ASSERT(sizeof(void *) == 8, "task modules are 64-bit");
QM_TASK_STATIC_ASSERT(offsetof(VariableStruct, type) == 128, "VariableStruct layout");
QM_TASK_STATIC_ASSERT(offsetof(VariableStruct, pValue) == 136, "VariableStruct layout");
QM_TASK_STATIC_ASSERT(offsetof(VariableStruct, value) == 144, "VariableStruct layout");
QM_TASK_STATIC_ASSERT(offsetof(VariableStruct, count) == 4240, "VariableStruct layout");
QM_TASK_STATIC_ASSERT(offsetof(VariableStruct, dimension) == 4244, "VariableStruct layout");
QM_TASK_STATIC_ASSERT(offsetof(VariableStruct, pStructItem) == 6296, "VariableStruct layout");
QM_TASK_STATIC_ASSERT(offsetof(VariableStruct, pMemberItem) == 6304, "VariableStruct layout");
QM_TASK_STATIC_ASSERT(offsetof(VariableStruct, size) == 6312, "VariableStruct layout");
QM_TASK_STATIC_ASSERT(sizeof(VariableStruct) == 6320, "VariableStruct layout");

// The task's object array, handed to modules of task type 5: the addresses of the value blocks
// of the task's symbol instances and links, in the order they were added. The library keeps it
// current as pages add and remove objects; read it while the task runs.
typedef struct QmrObjectArray {
  void **data;
  int32_t size;
} QmrObjectArray;

// Data-type codes of values and elements.
enum {
  QMR_TYPE_INT = 0,
  QMR_TYPE_FLOAT = 1,
  QMR_TYPE_DOUBLE = 2,
  QMR_TYPE_BOOL = 3,
  QMR_TYPE_STRING = 4
};

// ---- Callbacks into the project.
// "@tag" takes the value (as "%f" text); other names are left unchanged.
typedef void (*QmrCallBack_SetValue)(const char16_t *name, double value);
// The descriptor of a tag, "dt.<task id>", a global variable or a task object variable.
typedef VariableStruct (*QmrCallBack_GetValue)(const char16_t *name);
// Copies count elements of the type code from source into the variable, from the element that
// an index suffix ("name[2]") names. Not from the project worker's thread.
typedef void (*QmrCallBack_SetArrayValue)(const char16_t *name, const void *source, int32_t type,
                                          int32_t count);
typedef VariableStruct (*QmrCallBack_GetArrayValue)(const char16_t *name);
// The pin reads and writes its value in the module's memory of count elements from now on.
typedef void (*QmrCallBack_SetPinInterfaceVariable)(const char16_t *pin, void *memory, int32_t type,
                                                    int32_t count);
// The pin ("name[dimensions]") takes the new shape and the contents of memory.
typedef void (*QmrCallBack_SetReShapeArrayValue)(const char16_t *pin, const void *memory,
                                                 int32_t type, int32_t count);
typedef void (*QmrCallBack_PrintMessage)(const char16_t *message, const char16_t *second);

// ---- What the library looks up in a module.
typedef void (*QmrSetCallBack_SetValue)(QmrCallBack_SetValue callback);
typedef void (*QmrSetCallBack_GetValue)(QmrCallBack_GetValue callback);
typedef void (*QmrSetCallBack_SetArrayValue)(QmrCallBack_SetArrayValue callback);
typedef void (*QmrSetCallBack_GetArrayValue)(QmrCallBack_GetArrayValue callback);
typedef void (*QmrSetCallBack_SetPinInterfaceVariable)(
    QmrCallBack_SetPinInterfaceVariable callback);
typedef void (*QmrSetCallBack_SetReShapeArrayValue)(QmrCallBack_SetReShapeArrayValue callback);
typedef void (*QmrSetCallBack_PrintMessage)(QmrCallBack_PrintMessage callback);
typedef void (*QmrOnInit)(void);
typedef void (*QmrOnLoad)(void);
typedef void (*QmrOnUnload)(void);
// The project time in 100 ns units.
typedef void (*QmrOnTask)(int64_t time);
typedef void (*QmrOnModeChange)(int32_t mode);
typedef void (*QmrExecuteFunction)(const char16_t *text);
typedef int32_t (*QmrGetTaskType)(void);
typedef void (*QmrOnShowHelp)(const char16_t *symbolReference);
typedef void (*QmrOnSetObjectArray)(QmrObjectArray *objects);
// Whether a link or glue of the transfer structure may join an object of the start structure
// to one of the end structure (structure names); non-zero allows. Asked by the page editor.
typedef int32_t (*QmrIsEnableTransfer)(const char16_t *structure, const char16_t *start,
                                       const char16_t *end);
// OnEditComponent and OnShowComponent are looked up and kept, never called.
typedef void (*QmrUncalledEntry)(void);

#ifndef QM_BUILDING_SDK
// Declarations for module authors: a module defines those it needs.
#define QM_TASK_EXPORT __attribute__((visibility("default")))
#ifdef __cplusplus
extern "C" {
#endif
QM_TASK_EXPORT void SetCallBack_SetValue(QmrCallBack_SetValue callback);
QM_TASK_EXPORT void SetCallBack_GetValue(QmrCallBack_GetValue callback);
QM_TASK_EXPORT void SetCallBack_SetArrayValue(QmrCallBack_SetArrayValue callback);
QM_TASK_EXPORT void SetCallBack_GetArrayValue(QmrCallBack_GetArrayValue callback);
QM_TASK_EXPORT void
SetCallBack_SetPinInterfaceVariable(QmrCallBack_SetPinInterfaceVariable callback);
QM_TASK_EXPORT void SetCallBack_SetReShapeArrayValue(QmrCallBack_SetReShapeArrayValue callback);
QM_TASK_EXPORT void SetCallBack_PrintMessage(QmrCallBack_PrintMessage callback);
QM_TASK_EXPORT void OnInit(void);
QM_TASK_EXPORT void OnLoad(void);
QM_TASK_EXPORT void OnUnload(void);
QM_TASK_EXPORT void OnTask(int64_t time);
QM_TASK_EXPORT void OnModeChange(int32_t mode);
QM_TASK_EXPORT void ExecuteFunction(const char16_t *text);
QM_TASK_EXPORT int32_t GetTaskType(void);
QM_TASK_EXPORT void OnShowHelp(const char16_t *symbolReference);
QM_TASK_EXPORT void OnSetObjectArray(QmrObjectArray *objects);
QM_TASK_EXPORT int32_t IsEnableTransfer(const char16_t *structure, const char16_t *start,
                                        const char16_t *end);
#ifdef __cplusplus
}
#endif
#endif
