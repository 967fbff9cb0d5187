#pragma once
// The flat C API through which a host drives the active project. Compiles as C11 and as C++:
// the library's classes are opaque handles in C, texts are UTF-16 (const char16_t *).
#ifdef __cplusplus
#include <cstdint>
class CQMRProject;
class CSvgHandler;
class CSvgNodeBase;
class CX3DHandler;
struct VariableStruct;
struct StructMemberDeclaration;
#else
#include <stdbool.h>
#include <stdint.h>
#include <uchar.h>
typedef struct CQMRProject CQMRProject;
typedef struct CSvgHandler CSvgHandler;
typedef struct CSvgNodeBase CSvgNodeBase;
typedef struct CX3DHandler CX3DHandler;
#endif

#ifndef QM_EXPORT
#define QM_EXPORT __attribute__((visibility("default")))
#endif

// A window of the host (opaque).
typedef void *QmrWindow;

// ---- Records that hosts read and write by layout. The library's own types have exactly
// these sizes and offsets (checked where the library is built).

// A value descriptor, filled by the variable lookups: name, data-type code, address of the
// value, value text, element count, dimension text, struct and member (opaque), value size.
typedef struct QmrVariableStruct {
  char16_t name[64];
  int32_t type;
  void *pValue;
  char16_t value[2048];
  int32_t count;
  char16_t dimension[1024];
  void *pStructItem;
  void *pMemberItem;
  int32_t size;
} QmrVariableStruct;

// One picture page of the project's page list: the project-file attribute, the file name
// relative to the project folder, the kind (0 SVG page, 1 3D page) and its document.
typedef struct QmrPageFileStruct {
  char16_t szAttributeName[64];
  char16_t szFileName[2048];
  int32_t nKind;
  CSvgHandler *pSvgHandler;
  CX3DHandler *pX3DHandler;
  bool bLoadState;
} QmrPageFileStruct;

// The leading fields of one file of the HMI, logic, style and global lists; its document is
// found by its file name (qmrGetHmiClass and its kin).
typedef struct QmrSvgFileStruct {
  char16_t szAttributeName[64];
  char16_t szFileName[2048];
} QmrSvgFileStruct;

// One member of a global struct that a host adds or changes: type name, member name (with
// its dimensions, "level[3][2]"), initial value and description.
typedef struct QmrStructMemberDeclaration {
  char16_t typeName[64];
  char16_t name[64];
  char16_t initial[2048];
  char16_t desc[2048];
} QmrStructMemberDeclaration;

#ifndef __cplusplus
typedef QmrVariableStruct VariableStruct;
typedef QmrStructMemberDeclaration StructMemberDeclaration;
#endif

// A list at the boundary: count items. A list that an export returns belongs to the project
// and stays valid until the same export is called again or a project file is loaded or
// closed; a host that passes a list keeps it until the call returns.
typedef struct QmrPtrList {
  int32_t count;
  void **items;
} QmrPtrList;

#ifdef __cplusplus
extern "C" {
#endif

// ---- Lifecycle of the process-wide active project.
// Projects created afterwards have no worker thread: the host's thread runs their work.
QM_EXPORT void qmrSetWidgetProject(void);
// Builds a project with the host's main window as parent of its windows and makes it active;
// an earlier project stays valid.
QM_EXPORT CQMRProject *qmrCreateProject(QmrWindow hostWindow);
// Leaves no active project, then destroys the given project when it is a live one.
QM_EXPORT void qmrDestoryProject(CQMRProject *project);
// Stops the runtime of the active project, then makes the given live project active; false
// for null or for a project that is not alive.
QM_EXPORT bool qmrSetActiveProject(CQMRProject *project);
QM_EXPORT CQMRProject *qmrGetActiveProject(void);
// Loads a project file into the active project; waits for the load.
QM_EXPORT bool qmrLoadProjectFile(const char16_t *fileName);
// Closes the active project's content while its worker is parked; the requests queued behind
// are dropped.
QM_EXPORT bool qmrCloseProjectFile(void);

// ---- Variables, resolved on the worker into the caller's descriptor. Without an active
// project the descriptor keeps what the caller put there.
// With a page: the name as that page's scripts see it; without: a database tag ("@tag"), a
// task time step ("dt.task"), a global definition or a task object.
QM_EXPORT void qmrGetVariablePointer(CSvgHandler *page, const char16_t *name, VariableStruct *var);
// The name relative to a use, pin, link or pg-attribute node.
QM_EXPORT void qmrGetVariablePointerByNode(CSvgHandler *page, CSvgNodeBase *node,
                                           const char16_t *name, VariableStruct *var);
// Gives a pin ("name" or "name[dimension]") a new array of count elements of type code 0 to 4
// (int, float, double, bool, string) copied from data.
QM_EXPORT void qmrSetReShapeArrayValue(const char16_t *name, const void *data, int code, int count);

#ifdef __cplusplus
}
#endif
