#pragma once
// The flat C API through which a host drives the active project. Compiles as C11 and as C++:
// the library's classes are opaque handles in C, texts are UTF-16 (const char16_t *).
#ifdef __cplusplus
#include <cstdint>
class CQMRProject;
class CSvgHandler;
class CSvgNodeBase;
class CX3DHandler;
class CX3DNodeBase;
class CQMRView;
struct StructItem;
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
typedef struct CX3DNodeBase CX3DNodeBase;
typedef struct CQMRView CQMRView;
typedef struct StructItem StructItem;
#endif
#include "QmrTaskMode.h"
struct lua_State;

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

// An item of a symbol list: the symbol's name, its second text and the symbol node.
typedef struct QmrNameValueItem {
  const char16_t *first;
  const char16_t *second;
  void *pointer;
} QmrNameValueItem;

// An item of a header file list: the header's file name and its folder.
typedef struct QmrHeaderFile {
  const char16_t *fileName;
  const char16_t *folder;
} QmrHeaderFile;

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

// ---- The project's own texts and state. Texts stay valid until the same export is called
// again or a project file is loaded or closed; "" without an active project.
QM_EXPORT const char16_t *qmrGetProjectName(void);
QM_EXPORT const char16_t *qmrGetProjectFullName(void);
QM_EXPORT const char16_t *qmrGetProjectPath(void);
QM_EXPORT const char16_t *qmrGetProjectType(void);
// Takes at most 259 characters of the name and marks the project modified.
QM_EXPORT void qmrSetProjectName(const char16_t *name);
QM_EXPORT void qmrSetModifyProject(bool modify);
QM_EXPORT bool qmrGetModifyProject(void);
// Saves the project file on the worker; whether it was written. Waits at most 10000 ms, then
// reports "timeout : qmrSaveProjectFile function" and returns false (the save still runs).
QM_EXPORT bool qmrSaveProjectFile(void);
// A host function that scripts may call by name (at most 1024 characters); false for a
// pointer registered already.
typedef int (*QmrScriptFunction)(struct lua_State *state);
QM_EXPORT bool qmrRegisterFunction(const char16_t *name, QmrScriptFunction function);

// ---- Files of the five kinds: picture pages, HMI libraries, logic files, style resources,
// global definitions. Loads, saves and deletes run on the worker and wait for it.
// The new file's document; null when it is loaded already or cannot be read.
QM_EXPORT CSvgHandler *qmrLoadSvgPageFile(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrLoadSvgHmiFile(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrLoadSvgLogicFile(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrLoadSvgResourceFile(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrLoadSvgGlobalFile(const char16_t *fileName);
// Saves the file known as fileName to newPath, under which it is known from then on (a
// relative path lies below the kind's folder); whether it was saved.
QM_EXPORT bool qmrSaveAsSvgPageFile(const char16_t *newPath, const char16_t *fileName);
QM_EXPORT bool qmrSaveAsSvgHmiFile(const char16_t *newPath, const char16_t *fileName);
QM_EXPORT bool qmrSaveAsSvgLogicFile(const char16_t *newPath, const char16_t *fileName);
QM_EXPORT bool qmrSaveAsSvgResourceFile(const char16_t *newPath, const char16_t *fileName);
QM_EXPORT bool qmrSaveAsSvgGlobalFile(const char16_t *newPath, const char16_t *fileName);
// Removes the file from the project with its document; whether it was removed.
QM_EXPORT bool qmrDeleteSvgPageFile(const char16_t *fileName);
QM_EXPORT bool qmrDeleteSvgHmiFile(const char16_t *fileName);
QM_EXPORT bool qmrDeleteSvgLogicFile(const char16_t *fileName);
QM_EXPORT bool qmrDeleteSvgResourceFile(const char16_t *fileName);
QM_EXPORT bool qmrDeleteSvgGlobalFile(const char16_t *fileName);
// An empty file of the kind, made on the calling thread; null when refused.
QM_EXPORT CSvgHandler *qmrNewSvgPageFile(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrNewSvgHmiFile(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrNewSvgResourceFile(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrNewSvgGlobalFile(const char16_t *fileName);
// A non-zero taskLibrary makes the logic library of a task module, kept in the task folder.
QM_EXPORT CSvgHandler *qmrNewSvgLogicFile(const char16_t *fileName, int taskLibrary);
// The document of the loaded file of that name and kind; null when absent. Each waits at most
// 10000 ms, then reports "timeout : <export> function" and returns null.
QM_EXPORT CSvgHandler *qmrGetSvgPageClass(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrGetHmiClass(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrGetLogicClass(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrGetResourceClass(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrGetGlobalClass(const char16_t *fileName);
// The document of a loaded page of either kind: a CSvgHandler or a CX3DHandler; bounded.
QM_EXPORT void *qmrGetPageClass(const char16_t *fileName);
// The kind's records: QmrPageFileStruct items for pages, QmrSvgFileStruct items otherwise.
QM_EXPORT QmrPtrList *qmrGetPageList(void);
QM_EXPORT QmrPtrList *qmrGetHmiList(void);
QM_EXPORT QmrPtrList *qmrGetLogicList(void);
QM_EXPORT QmrPtrList *qmrGetResourceList(void);
QM_EXPORT QmrPtrList *qmrGetGlobalList(void);
// Modified flags: a page of either kind by its name; the others by their exact file name.
QM_EXPORT bool qmrGetModifyPage(const char16_t *fileName);
QM_EXPORT bool qmrGetModifyHmi(const char16_t *fileName);
QM_EXPORT bool qmrGetModifyLogic(const char16_t *fileName);
QM_EXPORT bool qmrGetModifyResource(const char16_t *fileName);
QM_EXPORT bool qmrGetModifyGlobal(const char16_t *fileName);
// Saves the document to path on the worker; whether it was written.
QM_EXPORT bool qmrSaveSvgFile(CSvgHandler *page, const char16_t *path);
// The web export of a loaded page to target (below the page folder without a drive letter).
QM_EXPORT bool qmrExportWebStyleSvg(const char16_t *target, const char16_t *pageFileName);
// "filename" renames the file's record; any other property, or a document of no record,
// gives false. Every call marks the project modified.
QM_EXPORT bool qmrSetLogicProperty(CSvgHandler *file, const char16_t *property,
                                   const char16_t *value);
QM_EXPORT bool qmrSetHmiProperty(CSvgHandler *file, const char16_t *property,
                                 const char16_t *value);
QM_EXPORT bool qmrSetGlobalProperty(CSvgHandler *file, const char16_t *property,
                                    const char16_t *value);
QM_EXPORT bool qmrSetResourceProperty(CSvgHandler *file, const char16_t *property,
                                      const char16_t *value);
// Renames a page on the worker ("filename"); true once the request is posted.
QM_EXPORT bool qmrSetPageProperty(CSvgHandler *page, const char16_t *property,
                                  const char16_t *value);

// ---- Pages outside the project's page list.
QM_EXPORT CSvgHandler *qmrNewSvgExternalPageFile(const char16_t *fileName);
QM_EXPORT CSvgHandler *qmrLoadSvgExternalPageFile(const char16_t *fileName);
QM_EXPORT bool qmrDeleteSvgExternalPageFile(const char16_t *fileName);

// ---- 3D pages (kind 0 of the page list).
QM_EXPORT CX3DHandler *qmrNewX3DPageFile(const char16_t *fileName);
QM_EXPORT CX3DHandler *qmrLoadX3DPageFile(const char16_t *fileName);
QM_EXPORT bool qmrSaveX3DFile(CX3DHandler *page, const char16_t *path);
QM_EXPORT bool qmrSaveAsX3DPageFile(const char16_t *newPath, const char16_t *fileName);
QM_EXPORT bool qmrDeleteX3dPageFile(const char16_t *fileName);
QM_EXPORT CX3DHandler *qmrGetX3dPageClass(const char16_t *fileName);
// The 3D page a 3D view shows; null for a 2D view.
QM_EXPORT CX3DHandler *qmrGetX3DHandler(CQMRView *view);
QM_EXPORT CX3DNodeBase *qmrGetX3DRootNode(CX3DHandler *page);

// ---- Symbols of the libraries and styles of the resources, named by their file names; a
// library that is not loaded is told in a message box and fails.
QM_EXPORT bool qmrHmiCreateSymbol(const char16_t *fileName, const char16_t *symbol);
QM_EXPORT bool qmrDeleteHmiSymbol(const char16_t *fileName, const char16_t *symbol);
// QmrNameValueItem items.
QM_EXPORT QmrPtrList *qmrGetHmiSymbolList(const char16_t *fileName);
QM_EXPORT bool qmrLogicCreateSymbolNode(const char16_t *fileName, const char16_t *symbol);
QM_EXPORT bool qmrLogicCreateSymbolLink(const char16_t *fileName, const char16_t *link);
QM_EXPORT QmrPtrList *qmrGetLogicSymbolList(const char16_t *fileName);
QM_EXPORT const char16_t *qmrLogicGetSymbolType(const char16_t *fileName, const char16_t *symbol);
QM_EXPORT bool qmrDeleteLogicSymbol(const char16_t *fileName, const char16_t *symbol);
// kind 1: a symbol of that HMI file, 2: of that logic file; every page then updates its
// instances of it. False for another kind or a missing symbol.
QM_EXPORT bool qmrSetModifySymbolAccept(const char16_t *fileName, const char16_t *symbol, int kind);
QM_EXPORT void qmrSetModifyUseHref(const char16_t *oldHref, const char16_t *newHref);
QM_EXPORT bool qmrResourceCreateStyle(const char16_t *fileName, const char16_t *style);

// ---- Structs and variables of the global files (named by their exact file names) and the
// header files that declare structs.
// members: QmrStructMemberDeclaration items.
QM_EXPORT bool qmrAddGlobalStruct(const char16_t *fileName, const char16_t *structName,
                                  const QmrPtrList *members);
QM_EXPORT bool qmrModifyGlobalStruct(const char16_t *fileName, const char16_t *structName,
                                     const char16_t *newStructName, const QmrPtrList *members);
QM_EXPORT bool qmrDeleteGlobalStruct(const char16_t *fileName, const char16_t *structName);
// The file's pg-attribute nodes (CSvgNodeBase items); null when the file is absent.
QM_EXPORT QmrPtrList *qmrGetGlobalVariableList(const char16_t *fileName);
QM_EXPORT CSvgNodeBase *qmrGetGlobalVariableNode(const char16_t *name);
QM_EXPORT bool qmrAddGlobalVariable(const char16_t *fileName, const char16_t *name,
                                    const char16_t *type, const char16_t *initial,
                                    const char16_t *description);
// The three texts go to the variable as its type, new name and description.
QM_EXPORT bool qmrModifyGlobalVariable(const char16_t *fileName, const char16_t *name,
                                       const char16_t *type, const char16_t *newName,
                                       const char16_t *description);
QM_EXPORT bool qmrDeleteGlobalVariable(const char16_t *fileName, const char16_t *name);
// StructItem items.
QM_EXPORT QmrPtrList *qmrGetStructListByFile(const char16_t *headerFile);
QM_EXPORT StructItem *qmrGetStructItemByFile(const char16_t *headerFile,
                                             const char16_t *structName);
// QmrHeaderFile items.
QM_EXPORT QmrPtrList *qmrGetHeaderFileListByPath(const char16_t *folder);

// ---- The host's callbacks, kept by the active project; a later registration replaces the
// earlier one and null stops the calls. They run on whichever thread raises the event.
// A 2D page's selection: the selected nodes and null, or null and one node.
typedef void (*QmrSelectEventCallBack)(QmrPtrList *selection, CSvgNodeBase *node);
// Every message of the library and the text naming the object concerned ("" for most).
typedef void (*QmrDebugMessageCallBack)(const char16_t *message, const char16_t *extra);
// -1 whenever the 2D engine returns to the selection tool.
typedef void (*QmrSelectToolBarCallBack)(int tool, CQMRProject *project);
// A node and the variable path the user chose to watch.
typedef void (*QmrAddTableCallBack)(CSvgNodeBase *node, const char16_t *path);
// The page, the id of the object deleted (or renamed), the page kind ("hmi", "logic" or
// other) and what the deleting step adds (null from qmrNotifyDeleteObject).
typedef void (*QmrNotifyDeleteObjectCallBack)(CSvgHandler *page, const char16_t *id,
                                              const char16_t *kind, void *extra);
// Null and the X3D node picked in a 3D view.
typedef void (*QmrSelectEvent3DCallBack)(void *reserved, CX3DNodeBase *node);
// -1 when the 3D tool has made its object.
typedef void (*QmrSelect3DToolBarCallBack)(int tool);
QM_EXPORT void qmrSetCallBackSelectEvent(QmrSelectEventCallBack callback);
QM_EXPORT void qmrSetCallBackDebugMessage(QmrDebugMessageCallBack callback);
QM_EXPORT void qmrSetCallBackSelectToolBar(QmrSelectToolBarCallBack callback);
QM_EXPORT void qmrSetCallBackAddTable(QmrAddTableCallBack callback);
QM_EXPORT void qmrSetCallBackNotifyDeleteObject(QmrNotifyDeleteObjectCallBack callback);
QM_EXPORT void qmrSetCallBackSelectEvent3D(QmrSelectEvent3DCallBack callback);
QM_EXPORT void qmrSetCallBackSelect3DToolBar(QmrSelect3DToolBarCallBack callback);
// Calls the callback, on the calling thread, for every id, attribute value or script text of
// the loaded files that matches text: pages, HMI libraries, logic files, globals, resources.
typedef void (*QmrFindObjectCallBack)(void *node, int kind, const char16_t *id,
                                      const char16_t *text);
QM_EXPORT void qmrSetFindObjectCallBack(QmrFindObjectCallBack callback, const char16_t *text,
                                        bool ignoreCase, bool wholeText);
// Tells the host's callback and the pages that the object id of the page was deleted: "logic"
// concerns every page, any other kind only the page itself.
QM_EXPORT void qmrNotifyDeleteObject(CSvgHandler *page, const char16_t *id, const char16_t *kind);

// ---- Modes and tools.
// The runtime on (low byte non-zero) or off, on the worker; waits at most 10000 ms, then
// reports "SetScript Operation mode function timeout.". Nothing for a widget project.
QM_EXPORT void qmrSetScriptOperationMode(int mode);
QM_EXPORT bool qmrGetScriptOperationMode(void);
// While set, an edit during the runtime only freezes the task threads instead of stopping it.
QM_EXPORT void qmrSetRuntimeMode(bool runtime);
// Shows (making it once) or hides the runtime debug window that every later message reaches.
QM_EXPORT void qmrShowDebugMessage(bool show);
// The 2D drawing tool with its source and item texts (null: empty); -1 is the selection tool.
QM_EXPORT void qmrSetSelectToolBar(int tool, const char16_t *source, const char16_t *item);
QM_EXPORT void qmrSetSelect3DToolBar(int tool);
// ---- Sounds, played by the project worker; each returns at once.
// Plays a sound file (restarting it when it plays already).
QM_EXPORT void qmrPlaySoundX(const char16_t *fileName);
// Stops the sound of that file; the empty text stops every sound.
QM_EXPORT void qmrStopSoundX(const char16_t *fileName);
// The volume, 0 to 100, of every sound now and later.
QM_EXPORT void qmrSetVolumeX(int volume);

// ---- Pop-up database trend windows, made and destroyed on the calling thread (the host's UI
// thread) while the worker waits.
// Kind 0 shows the database history of the variables, any other kind their logic values; all
// four placement values 0 open a 750 x 450 window at the pointer. Null without a window.
QM_EXPORT QmrWindow qmrCreatePopupTrend(int kind, const char16_t *variables, int x, int y,
                                        int width, int height);
QM_EXPORT void qmrDestoryPopupTrend(QmrWindow trend);
QM_EXPORT void qmrDestoryAllPopupTrend(void);

// ---- Scripts and functions of pages. Asynchronous unless said otherwise: they return at
// once and the worker runs them in posting order.
#ifdef __cplusplus
class CQMRView;
class CX3DNodeBase;
#else
typedef struct CQMRView CQMRView;
typedef struct CX3DNodeBase CX3DNodeBase;
#endif
// Calls "[object id.]function(arguments)" of the page's script; by node "function(arguments)"
// of the node's script (a null node shows "Object Node Handle is Null." and posts nothing).
QM_EXPORT void qmrExecuteFunction(CSvgHandler *page, const char16_t *call);
QM_EXPORT void qmrExecuteFunctionByNode(CSvgHandler *page, CSvgNodeBase *node,
                                        const char16_t *call);
QM_EXPORT void qmrExecute3DFunction(CX3DHandler *page, const char16_t *call);
QM_EXPORT void qmrExecute3DFunctionByNode(CX3DHandler *page, CX3DNodeBase *node,
                                          const char16_t *call);
// Puts the event function text into the node's script and compiles it.
QM_EXPORT void qmrSetLuaScriptByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *event,
                                     const char16_t *text);
QM_EXPORT void qmrSetJavaScriptByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *event,
                                      const char16_t *text);
QM_EXPORT void qmrSet3DLuaScriptByNode(CX3DHandler *page, CX3DNodeBase *node, const char16_t *event,
                                       const char16_t *text);
QM_EXPORT void qmrSet3DJavaScriptByNode(CX3DHandler *page, CX3DNodeBase *node,
                                        const char16_t *event, const char16_t *text);
// The same on the page file of that name, by object id (an id no object has: the page root)
// or by node.
QM_EXPORT void qmrRegisterLuaScriptById(const char16_t *pageFile, const char16_t *id,
                                        const char16_t *event, const char16_t *text);
QM_EXPORT void qmrRegisterJavaScriptById(const char16_t *pageFile, const char16_t *id,
                                         const char16_t *event, const char16_t *text);
QM_EXPORT void qmrRegisterLuaScriptByNode(const char16_t *pageFile, CSvgNodeBase *node,
                                          const char16_t *event, const char16_t *text);
QM_EXPORT void qmrRegisterJavaScriptByNode(const char16_t *pageFile, CSvgNodeBase *node,
                                           const char16_t *event, const char16_t *text);
// Runs a global script in the event Lua (JavaScript) engine; false only without a project.
QM_EXPORT bool qmrRegisterLuaScript(const char16_t *text);
QM_EXPORT bool qmrRegisterJavaScript(const char16_t *text);
// One runtime tick, whether the runtime runs or not.
QM_EXPORT void qmrExecuteTaskView(void);
// A command to the page of that name: a call "[object id.]function(arguments)" (the function
// a name, the arguments literal values) or an assignment "name=value"; anything else is
// reported.
QM_EXPORT void qmrExecuteString(const char16_t *pageName, const char16_t *command);
// Calls "function(arguments)" of the node's object (the svg root: the page's own script) on
// the calling thread in the event Lua engine, then redraws the view. For widget projects.
QM_EXPORT void qmrWidgetFunctionByNode(CQMRView *view, CSvgNodeBase *node, const char16_t *call);

// ---- Node navigation, read on the calling thread; null for a null argument.
QM_EXPORT CSvgNodeBase *qmrGetObjectRoot(CSvgHandler *page);
QM_EXPORT CSvgNodeBase *qmrGetObjectParent(CSvgNodeBase *node);
QM_EXPORT CSvgNodeBase *qmrGetObjectPrev(CSvgNodeBase *node);
QM_EXPORT CSvgNodeBase *qmrGetObjectNext(CSvgNodeBase *node);
QM_EXPORT CSvgNodeBase *qmrGetObjectFirstChild(CSvgNodeBase *node);
// 3D: null unless the node is of the kind named (a geometry is a Box, Cone, Cylinder,
// Sphere, LineSet, IndexedFaceSet, Text, Terrain, Inline, Contour3D or ScatterChart3D).
QM_EXPORT CX3DNodeBase *qmrGetAppearanceFromShape(CX3DHandler *page, CX3DNodeBase *shape);
QM_EXPORT CX3DNodeBase *qmrGetGeometryFromShape(CX3DHandler *page, CX3DNodeBase *shape);
QM_EXPORT CX3DNodeBase *qmrGetMaterialFromAppearance(CX3DHandler *page, CX3DNodeBase *appearance);
// The material of the geometry's Shape's appearance.
QM_EXPORT CX3DNodeBase *qmrGetMaterialFromGeometry(CX3DHandler *page, CX3DNodeBase *geometry);
// The Transform above the geometry: its parent, or the parent's parent past a Shape.
QM_EXPORT CX3DNodeBase *qmrGetTransformFromGeometry(CX3DHandler *page, CX3DNodeBase *geometry);
QM_EXPORT CX3DNodeBase *qmrGetShapeFromGeometry(CX3DHandler *page, CX3DNodeBase *geometry);
QM_EXPORT CX3DNodeBase *qmrGetCoordinateFromIndexedFaceSet(CX3DHandler *page, CX3DNodeBase *set);
QM_EXPORT CX3DNodeBase *qmrGetCoordinateFromLineSet(CX3DHandler *page, CX3DNodeBase *set);

// ---- Views: redrawing and the pointer.
// Posts a redraw of the view (a 2D view of a widget project draws at once).
QM_EXPORT void qmrUpdateScreen(CQMRView *view);
// The last pointer position over a view of the active project in screen pixels, x in the low
// 32 bits and y in the high ones; 0 without project.
QM_EXPORT int64_t qmrGetCursorPos(void);

// ---- Project services. Texts returned belong to the project and stay valid until the same
// export is called again.
// The value of the configuration key; "" when absent or without project.
QM_EXPORT const char16_t *qmrGetConfiguration(const char16_t *key);
// Stores the value. "TimeMode" asks before the time mode changes ("System Time" selects the
// system time); declined, nothing is stored and the answer is true.
QM_EXPORT bool qmrSetConfiguration(const char16_t *key, const char16_t *value);
// The mode a QmrTaskMode (a step mode runs stepCount steps). With wait the call waits at most
// 10000 ms and reports "SetTask Operation mode function timeout." when the worker is late.
QM_EXPORT void qmrSetTaskOperationMode(int mode, int stepCount, bool wait);
QM_EXPORT int qmrGetTaskOperationMode(void);
// Adds a task module under its id (stored in lower case).
QM_EXPORT bool qmrAddTask(const char16_t *id, const char16_t *module, const char16_t *cycle,
                          int cpu, const char16_t *priority);
#ifdef __cplusplus
struct TaskStruct;
#else
typedef struct TaskStruct TaskStruct;
#endif
// Removes the task and its logic files, reporting "%s - Task module has been removed." or
// "%s - Task module removal failed.".
QM_EXPORT bool qmrRemoveTask(const char16_t *id);
// The task ids separated by blanks; valid until the next call.
QM_EXPORT const char16_t *qmrGetTaskList(void);
// The task of exactly that id (borrowed; its leading fields have a fixed layout); null when none.
QM_EXPORT TaskStruct *qmrGetTaskProperty(const char16_t *id);
// Changes "task_module", "cycle", "active", "CPU" or "priority"; with store also in the
// project database.
QM_EXPORT bool qmrSetTaskProperty(const char16_t *id, const char16_t *key, const char16_t *value,
                                  bool store);
// Writes (reads back) the snapshot of that name in the project's IC folder; waits.
QM_EXPORT void qmrSetSnapFile(const char16_t *name);
QM_EXPORT void qmrSetResetFile(const char16_t *name);
// Every page lets go of what refers to the slave device; waits.
QM_EXPORT void qmrNotifySlaveDeviceDelete(const char16_t *device);
// A copy ("%s_copy%d") of the library's symbol; null when there is none to copy. Waits.
QM_EXPORT CSvgNodeBase *qmrDuplicateLogicSymbol(const char16_t *fileName, const char16_t *symbol);
QM_EXPORT CSvgNodeBase *qmrDuplicateHmiSymbol(const char16_t *fileName, const char16_t *symbol);
// Whether the page of the view (2D or 3D) has unsaved changes.
QM_EXPORT bool qmrIsModifyPage(CQMRView *view);
// The project time in 100 ns units (system time as a FILETIME count, or the run time).
QM_EXPORT uint64_t qmrGetCurrentTime(void);
// The period of the runtime tick in milliseconds.
QM_EXPORT void qmrSetHMIScriptUpdateTime(int period);
// Sets the pin's hidden transfer text on the page; returns at once.
QM_EXPORT void qmrSetHiddenTransfer(CSvgHandler *page, CSvgNodeBase *pin, const char16_t *text);
// Evaluates an expression in the event Lua (JavaScript) engine and returns its values as
// text; "" without project. Waits.
QM_EXPORT const char16_t *qmrExecuteLuaScript(const char16_t *text);
QM_EXPORT const char16_t *qmrExecuteJavaScript(const char16_t *text);
// ---- Servers of the active project. Without an active project, or before its first good
// load, they do nothing (and the query answers false).
// Starts the web server from the project's "WebServer..." settings; a started one stays.
QM_EXPORT void qmrWebServerStart(void);
// Stops the web server; waits at most 10000 ms for its stop.
QM_EXPORT void qmrWebServerStop(void);
// Whether the web server listens.
QM_EXPORT bool qmrIsWebServerStart(void);
// The port the web server listens on, also one the system picked; 0 while it is stopped.
QM_EXPORT int qmrGetWebServerPort(void);
// Starts the device link's server from the project's "qmrServer..." settings (refused while
// "qmrServerUse" is not "true"); a started one stays.
QM_EXPORT void qmrLinkServerStart(void);
// Stops the link server and waits for its connections to close.
QM_EXPORT void qmrLinkServerStop(void);
// Whether the link server listens.
QM_EXPORT bool qmrIsQmrServerStart(void);
// Free data (at most 10220 bytes) to the link server's connections and to the device clients
// named name (empty: every link-server connection); waits until it is sent, each send bounded
// by 10000 ms. A negative length or null data sends nothing.
QM_EXPORT void qmrSendNetData(const char16_t *name, const void *data, int length);
// The receiver of free data from the link's peers: the sender's name, the bytes and their
// count; called on the link's own threads. Null clears it.
typedef void (*QmrNetDataCallback)(const char16_t *sender, const unsigned char *data, int length);
QM_EXPORT void qmrRecvNetData(QmrNetDataCallback callback);
// ---- Project service windows, on the host's UI thread.
// Offers the view's page for reloading (a 2D view drops its table windows first); waits.
QM_EXPORT void qmrReloadPicture(CQMRView *view);
// Every 2D view not editing one symbol closes all its table windows while the worker waits.
QM_EXPORT void qmrCloseAllTable(void);
// The project database's user, tag and device lists, each made and shown by the first call
// while it is not open.
QM_EXPORT void qmrShowUserList(void);
QM_EXPORT void qmrShowTagList(void);
QM_EXPORT void qmrShowDeviceList(void);
// Shows the project's equation editor, made the first time.
QM_EXPORT void qmrShowEquationEditor(void);
// The transfer property dialog of a pg-link node of a 2D view, modal.
QM_EXPORT void qmrShowTransferProperty(CQMRView *view, CSvgNodeBase *link);

// ---- Attributes and values of page nodes, deletions and look-ups. A path is an object id,
// a dot and an attribute name. The setters and deletions return at once; the getters and
// look-ups wait. Nothing happens without a project or for a null page.
QM_EXPORT void qmrSetAttribute(CSvgHandler *page, const char16_t *path, const char16_t *value);
QM_EXPORT void qmrSetAttributeByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *name,
                                     const char16_t *value);
// Fills the caller's descriptor with the node's attribute.
QM_EXPORT void qmrGetAttributeByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *name,
                                     VariableStruct *var);
QM_EXPORT void qmrSetAttribute3D(CX3DHandler *page, const char16_t *path, const char16_t *value);
QM_EXPORT void qmrSetAttribute3DByNode(CX3DHandler *page, CX3DNodeBase *node, const char16_t *name,
                                       const char16_t *value);
QM_EXPORT void qmrGetAttribute3DByNode(CX3DHandler *page, CX3DNodeBase *node, const char16_t *name,
                                       VariableStruct *var);
// A symbol instance's value by path, or by its use node (other nodes do nothing).
QM_EXPORT void qmrSetSymbolValue(CSvgHandler *page, const char16_t *path, const char16_t *value);
QM_EXPORT void qmrSetSymbolValueByNode(CSvgHandler *page, CSvgNodeBase *use, const char16_t *name,
                                       const char16_t *value);
QM_EXPORT void qmrSetGlobalValue(CSvgHandler *page, const char16_t *name, const char16_t *value);
QM_EXPORT void qmrSetVariableValue(CSvgHandler *page, const char16_t *name, const char16_t *value);
// The interface binding of a symbol instance, by path or by use node.
QM_EXPORT void qmrSetUseInterface(CSvgHandler *page, const char16_t *path, const char16_t *value);
QM_EXPORT void qmrSetUseInterfaceByNode(CSvgHandler *page, CSvgNodeBase *use, const char16_t *name,
                                        const char16_t *value);
// The use's "interface" and "interface-id" attributes.
QM_EXPORT void qmrSetUseAttribute_interface(CSvgHandler *page, CSvgNodeBase *use,
                                            const char16_t *text);
QM_EXPORT void qmrSetUseAttribute_interface_id(CSvgHandler *page, CSvgNodeBase *use,
                                               const char16_t *text);
// A new series of a pg-trend (a ScatterChart3D); null for another node.
QM_EXPORT CSvgNodeBase *qmrAddTrendSeriesByNode(CSvgHandler *page, CSvgNodeBase *trend,
                                                const char16_t *name);
QM_EXPORT CX3DNodeBase *qmrAdd3DSeriesByNode(CX3DHandler *page, CX3DNodeBase *chart,
                                             const char16_t *name);
QM_EXPORT void qmrDeleteObjectByName(CSvgHandler *page, const char16_t *id);
QM_EXPORT void qmrDeleteObjectByNode(CSvgHandler *page, CSvgNodeBase *node);
QM_EXPORT void qmrDeleteAllObject(CSvgHandler *page);
// Deletes every use of the symbol; waits.
QM_EXPORT void qmrDeleteUseObjectByHref(CSvgHandler *page, const char16_t *href);
QM_EXPORT void qmrDelete3DObjectByNode(CX3DHandler *page, CX3DNodeBase *node);
QM_EXPORT CSvgNodeBase *qmrGetObjectById(CSvgHandler *page, const char16_t *id);
QM_EXPORT CX3DNodeBase *qmrGet3DObjectById(CX3DHandler *page, const char16_t *id);
QM_EXPORT CSvgNodeBase *qmrGetDefsSymbolById(CSvgHandler *page, const char16_t *name);
// Shows the page (loading it when needed) in the view of that id; the first waits.
QM_EXPORT void qmrChangePicture(const char16_t *viewId, const char16_t *pageName);
QM_EXPORT void qmrChangePictureAsync(const char16_t *viewId, const char16_t *pageName);

// ---- Views on the host's windows. Making, removing and placing a view park the worker while
// the calling thread, the host's UI thread, does the window work.
// A 2D page view on the window; null without an active project.
QM_EXPORT CQMRView *qmrCreateView(QmrWindow window);
QM_EXPORT CQMRView *qmrCreate3DView(QmrWindow window);
QM_EXPORT void qmrDestoryView(CQMRView *view);
// Places and shows the view's page window.
QM_EXPORT void qmrSetWindowPos(CQMRView *view, int x, int y, int width, int height);
// Runs fn(context) on the calling thread once the worker has executed every request queued
// before and while it stays parked, so fn may read and change the project's pages and nodes.
// Without a worker the queue is executed first; without a project fn runs at once. False, and
// fn is not run, for a null fn or when the queue refuses or drops the rendezvous.
QM_EXPORT bool qmrRunWhileWorkerParked(void (*fn)(void *context), void *context);
// Editing (true) or running (false): with editing off, mouse events run the page's handlers.
QM_EXPORT void qmrSetEditOperationMode(CQMRView *view, bool edit);
// The 2D window's edit mode; false for a null or 3D view.
QM_EXPORT bool qmrGetEditOperationMode(CQMRView *view);
// Clears the selection and the render objects of a 2D view; they are made again next frame.
QM_EXPORT void qmrSetRenderObjectReset(CQMRView *view);

// The host's mouse callbacks of a 2D view, called with the point in client pixels after the
// window has handled the event; a 3D view ignores them.
typedef void (*QmrMouseCallBack)(float x, float y);
typedef void (*QmrMouseWheelCallBack)(float delta, float x, float y);
QM_EXPORT void qmrSetLButtonDownCallBack(CQMRView *view, QmrMouseCallBack callback);
QM_EXPORT void qmrSetLButtonUpCallBack(CQMRView *view, QmrMouseCallBack callback);
QM_EXPORT void qmrSetRButtonDownCallBack(CQMRView *view, QmrMouseCallBack callback);
QM_EXPORT void qmrSetRButtonUpCallBack(CQMRView *view, QmrMouseCallBack callback);
QM_EXPORT void qmrSetMButtonDownCallBack(CQMRView *view, QmrMouseCallBack callback);
QM_EXPORT void qmrSetMButtonUpCallBack(CQMRView *view, QmrMouseCallBack callback);
QM_EXPORT void qmrSetMouseMoveCallBack(CQMRView *view, QmrMouseCallBack callback);
QM_EXPORT void qmrSetMouseWheelCallBack(CQMRView *view, QmrMouseWheelCallBack callback);
QM_EXPORT void qmrSetLButtonDblClkCallBack(CQMRView *view, QmrMouseCallBack callback);
// Destroys the table windows of a 2D view.
QM_EXPORT void qmrSetRenderObjectPreReset(CQMRView *view);
// Shows the view's tables, marks it active with the focus and makes it the project's active
// view; deactivating hides the tables and keeps the project's active view.
QM_EXPORT void qmrActivateView(CQMRView *view);
QM_EXPORT void qmrDeactivateView(CQMRView *view);
// A point in pixels, a point in page units and a rectangle in pixels.
typedef struct QmrPoint {
  int32_t x;
  int32_t y;
} QmrPoint;
typedef struct QmrPointF {
  float x;
  float y;
} QmrPointF;
typedef struct QmrRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} QmrRect;
// A wheel turn at a screen point, handed to a 2D view's window as if it had received it.
QM_EXPORT void qmrOnMouseWheel(CQMRView *view, unsigned flags, short delta, QmrPoint point);
// Makes the page the 2D view's page and its engine's document; false for a null view or page,
// a 3D view or a window without engine.
QM_EXPORT bool qmrSetSvgView(CQMRView *view, CSvgHandler *page);
QM_EXPORT bool qmrSetSvgExternalPageView(CQMRView *view, CSvgHandler *page);

// ---- New objects on pages. A creator builds the object's values on the calling thread and
// the worker makes the object through the page; the synchronous creators wait and return the
// new node (borrowed from the page; null when none was made), their Async twins return at
// once. A null or empty id lets the page make one. 2D: tx, ty is the node's translation,
// saved as "transform" translate(tx,ty). 3D: x, y, z is the position of the Transform that
// holds the new geometry. Nothing without a project or for a null page.
#ifdef __cplusplus
class CSvgNodePgTrend;
#else
typedef struct CSvgNodePgTrend CSvgNodePgTrend;
#endif
QM_EXPORT CSvgNodeBase *qmrCreateLine(CSvgHandler *page, const char16_t *id, float x1, float y1,
                                      float x2, float y2, float tx, float ty);
QM_EXPORT void qmrCreateLineAsync(CSvgHandler *page, const char16_t *id, float x1, float y1,
                                  float x2, float y2, float tx, float ty);
QM_EXPORT CSvgNodeBase *qmrCreatePolyline(CSvgHandler *page, const char16_t *id,
                                          const char16_t *points, float tx, float ty);
QM_EXPORT void qmrCreatePolylineAsync(CSvgHandler *page, const char16_t *id, const char16_t *points,
                                      float tx, float ty);
QM_EXPORT CSvgNodeBase *qmrCreatePolygon(CSvgHandler *page, const char16_t *id,
                                         const char16_t *points, float tx, float ty);
QM_EXPORT void qmrCreatePolygonAsync(CSvgHandler *page, const char16_t *id, const char16_t *points,
                                     float tx, float ty);
// The radius comes first.
QM_EXPORT CSvgNodeBase *qmrCreateCircle(CSvgHandler *page, const char16_t *id, float r, float cx,
                                        float cy, float tx, float ty);
QM_EXPORT void qmrCreateCircleAsync(CSvgHandler *page, const char16_t *id, float r, float cx,
                                    float cy, float tx, float ty);
QM_EXPORT CSvgNodeBase *qmrCreateEllipse(CSvgHandler *page, const char16_t *id, float rx, float ry,
                                         float cx, float cy, float tx, float ty);
QM_EXPORT void qmrCreateEllipseAsync(CSvgHandler *page, const char16_t *id, float rx, float ry,
                                     float cx, float cy, float tx, float ty);
QM_EXPORT CSvgNodeBase *qmrCreateRect(CSvgHandler *page, const char16_t *id, float x, float y,
                                      float width, float height, float tx, float ty);
QM_EXPORT void qmrCreateRectAsync(CSvgHandler *page, const char16_t *id, float x, float y,
                                  float width, float height, float tx, float ty);
// A text of font size 20 holding the text.
QM_EXPORT CSvgNodeBase *qmrCreateText(CSvgHandler *page, const char16_t *id, float x, float y,
                                      float dx, float dy, const char16_t *text, float tx, float ty);
QM_EXPORT void qmrCreateTextAsync(CSvgHandler *page, const char16_t *id, float x, float y, float dx,
                                  float dy, const char16_t *text, float tx, float ty);
QM_EXPORT CSvgNodeBase *qmrCreateEditbox(CSvgHandler *page, const char16_t *id, float x, float y,
                                         float width, float height, const char16_t *text, float tx,
                                         float ty);
QM_EXPORT void qmrCreateEditboxAsync(CSvgHandler *page, const char16_t *id, float x, float y,
                                     float width, float height, const char16_t *text, float tx,
                                     float ty);
QM_EXPORT CSvgNodeBase *qmrCreateImage(CSvgHandler *page, const char16_t *id, float x, float y,
                                       float width, float height, const char16_t *source, float tx,
                                       float ty);
QM_EXPORT void qmrCreateImageAsync(CSvgHandler *page, const char16_t *id, float x, float y,
                                   float width, float height, const char16_t *source, float tx,
                                   float ty);
// A pg-trend whose stroke opacity is 0.
QM_EXPORT CSvgNodeBase *qmrCreateTrend(CSvgHandler *page, const char16_t *id, float x, float y,
                                       float width, float height, float tx, float ty);
QM_EXPORT void qmrCreateTrendAsync(CSvgHandler *page, const char16_t *id, float x, float y,
                                   float width, float height, float tx, float ty);
QM_EXPORT CSvgNodeBase *qmrCreatePath(CSvgHandler *page, const char16_t *id, const char16_t *d,
                                      float tx, float ty);
QM_EXPORT void qmrCreatePathAsync(CSvgHandler *page, const char16_t *id, const char16_t *d,
                                  float tx, float ty);
// A use of the symbol href with its symbol type.
QM_EXPORT CSvgNodeBase *qmrCreateUse(CSvgHandler *page, const char16_t *id, float x, float y,
                                     const char16_t *href, const char16_t *type, float tx,
                                     float ty);
QM_EXPORT void qmrCreateUseAsync(CSvgHandler *page, const char16_t *id, float x, float y,
                                 const char16_t *href, const char16_t *type, float tx, float ty);
QM_EXPORT CX3DNodeBase *qmrCreate3DLineSet(CX3DHandler *page, const char16_t *id,
                                           const char16_t *point, float x, float y, float z);
QM_EXPORT void qmrCreate3DLineSetAsync(CX3DHandler *page, const char16_t *id, const char16_t *point,
                                       float x, float y, float z);
QM_EXPORT CX3DNodeBase *qmrCreate3DFaceSet(CX3DHandler *page, const char16_t *id,
                                           const char16_t *point, const char16_t *coordIndex,
                                           float x, float y, float z);
QM_EXPORT void qmrCreate3DFaceSetAsync(CX3DHandler *page, const char16_t *id, const char16_t *point,
                                       const char16_t *coordIndex, float x, float y, float z);
QM_EXPORT CX3DNodeBase *qmrCreate3DCylinder(CX3DHandler *page, const char16_t *id, float height,
                                            float radius, float subdivision, float x, float y,
                                            float z);
QM_EXPORT void qmrCreate3DCylinderAsync(CX3DHandler *page, const char16_t *id, float height,
                                        float radius, float subdivision, float x, float y, float z);
QM_EXPORT CX3DNodeBase *qmrCreate3DSphere(CX3DHandler *page, const char16_t *id, float radius,
                                          float subdivision, float x, float y, float z);
QM_EXPORT void qmrCreate3DSphereAsync(CX3DHandler *page, const char16_t *id, float radius,
                                      float subdivision, float x, float y, float z);
QM_EXPORT CX3DNodeBase *qmrCreate3DCone(CX3DHandler *page, const char16_t *id, float bottomRadius,
                                        float height, float subdivision, float x, float y, float z);
QM_EXPORT void qmrCreate3DConeAsync(CX3DHandler *page, const char16_t *id, float bottomRadius,
                                    float height, float subdivision, float x, float y, float z);
// A box of size x size x size.
QM_EXPORT CX3DNodeBase *qmrCreate3DBox(CX3DHandler *page, const char16_t *id, float size, float x,
                                       float y, float z);
QM_EXPORT void qmrCreate3DBoxAsync(CX3DHandler *page, const char16_t *id, float size, float x,
                                   float y, float z);
QM_EXPORT CX3DNodeBase *qmrCreate3DText(CX3DHandler *page, const char16_t *id,
                                        const char16_t *string, const char16_t *style, float size,
                                        float x, float y, float z);
QM_EXPORT void qmrCreate3DTextAsync(CX3DHandler *page, const char16_t *id, const char16_t *string,
                                    const char16_t *style, float size, float x, float y, float z);
QM_EXPORT CX3DNodeBase *qmrCreate3DInline(CX3DHandler *page, const char16_t *id,
                                          const char16_t *url, float x, float y, float z);
QM_EXPORT void qmrCreate3DInlineAsync(CX3DHandler *page, const char16_t *id, const char16_t *url,
                                      float x, float y, float z);
QM_EXPORT CX3DNodeBase *qmrCreate3DTerrain(CX3DHandler *page, const char16_t *id, float size,
                                           float subdivision, float x, float y, float z);
QM_EXPORT void qmrCreate3DTerrainAsync(CX3DHandler *page, const char16_t *id, float size,
                                       float subdivision, float x, float y, float z);
// Objects placed by a 2D view (a 3D view makes none), which selects the new node: a use of
// the symbol at (x, y), or an image of the source (the id, box and translation do not reach
// it). Wait.
QM_EXPORT CSvgNodeBase *qmrCreateUseAtView(CQMRView *view, float x, float y, const char16_t *href,
                                           const char16_t *type);
QM_EXPORT CSvgNodeBase *qmrCreateImageAtView(CQMRView *view, const char16_t *id, float x, float y,
                                             float width, float height, const char16_t *source,
                                             float tx, float ty);
// Widgets, for widget projects: a 2D view on the host's window with a page of its own,
// "Widget_1", "Widget_2", ... (numbers are never reused), outside the project file. The
// widget exports work on the calling thread.
QM_EXPORT CQMRView *qmrCreateWidget(QmrWindow window);
// Removes the view and destroys its page.
QM_EXPORT void qmrDestoryWidget(CQMRView *view);
// Places and shows the view's window without waiting for it; false for a null view.
QM_EXPORT bool qmrSetWidgetSize(CQMRView *view, int x, int y, int width, int height);
// New nodes made by a 2D view's window (a 3D or null view gives null).
QM_EXPORT CSvgNodeBase *qmrCreateUseWidget(CQMRView *view, float x, float y, const char16_t *href,
                                           const char16_t *type);
QM_EXPORT CSvgNodeBase *qmrCreateImageWidget(CQMRView *view, const char16_t *source);
QM_EXPORT CSvgNodePgTrend *qmrCreateTrendWidget(CQMRView *view, float x, float y, float width,
                                                float height, float tx, float ty, float rotation);
// ---- Views: windows, pages, zoom, canvas and colours. Exports for one view type do nothing
// (or give their failure value: zoom 1.0, canvas 0.0, null, false) for the other, for a null
// view or a 2D window without render engine. What changes a page, its selection or its
// engine runs on the worker of the view's project while the caller waits (in place in a
// widget project); the reads are direct.
// An empty draw pass on a 2D view's render target.
QM_EXPORT void qmrInvalidateView(CQMRView *view);
// The 2D view shows one symbol for editing.
QM_EXPORT void qmrSetComponentMode(CQMRView *view, bool on);
// Names the view (at most 63 characters); a view named after a project window of style
// "popup" gets its frame.
QM_EXPORT void qmrSetViewID(CQMRView *view, const char16_t *id);
// Marks a 2D view as a runtime view.
QM_EXPORT void qmrSetRuntimeView(CQMRView *view, bool runtime);
// Zoom 1.0 and offset 0 again, the render target fitted to the window, redrawn.
QM_EXPORT void qmrUpdateViewSymbol(CQMRView *view);
// The engine's centre becomes the middle of the window.
QM_EXPORT void qmrSetWindowCenter(CQMRView *view);
// Attaches the loaded page (3D page) of that name to the 2D (3D) view on the worker; whether
// it was attached.
QM_EXPORT bool qmrSetSvgPageView(CQMRView *view, const char16_t *fileName);
QM_EXPORT bool qmrSetX3dPageView(CQMRView *view, const char16_t *fileName);
// The HMI (logic) library of that name becomes the 2D view's page (a missing file: none);
// true for a 2D view with render engine.
QM_EXPORT bool qmrSetSvgHmiView(CQMRView *view, const char16_t *fileName);
QM_EXPORT bool qmrSetSvgLogicView(CQMRView *view, const char16_t *fileName);
// The page the 2D view shows.
QM_EXPORT CSvgHandler *qmrGetSvgHandler(CQMRView *view);
// The file names of the page records before and after the named one in the page list; null
// at the ends or for an absent name. Valid while that record stays in the list.
QM_EXPORT const char16_t *qmrGetPrevPageName(const char16_t *fileName);
QM_EXPORT const char16_t *qmrGetNextPageName(const char16_t *fileName);
// Both zoom factors, then a redraw; the x zoom factor.
QM_EXPORT void qmrSetZoomScale(CQMRView *view, float scale);
QM_EXPORT float qmrGetZoomScale(CQMRView *view);
// The width and height of the page's "svg" root (marked as set; no redraw).
QM_EXPORT void qmrSetCanvasSize(CQMRView *view, float width, float height);
QM_EXPORT float qmrGetCanvasWidth(CQMRView *view);
QM_EXPORT float qmrGetCanvasHeight(CQMRView *view);
// The canvas offset; the getter leaves its outputs untouched without an engine.
QM_EXPORT void qmrSetMoveCanvas(CQMRView *view, float x, float y);
QM_EXPORT void qmrGetMoveCanvas(CQMRView *view, float *x, float *y);
// The offset of a 3D view's scene, applied after the camera's rotations (no redraw).
QM_EXPORT void qmrSetMove3DCanvas(CQMRView *view, float x, float y, float z);
// The page background of a 2D view; components 0 to 255.
QM_EXPORT void qmrSetCanvasColor(CQMRView *view, int red, int green, int blue);
// The colour around the page (2D) or the clear colour (3D); the low byte of each component,
// divided by 255.
QM_EXPORT void qmrSetWindowColor(CQMRView *view, int red, int green, int blue);
// A point of the 2D view in page coordinates; (0, 0) otherwise.
QM_EXPORT QmrPointF qmrGetLocalPosition(CQMRView *view, QmrPoint point);
// While not editing, the wheel also zooms.
QM_EXPORT void qmrSetDefaultWheelControl(CQMRView *view, bool on);
// Writes a 2D view's page image to the path on the worker; the second text has no effect.
QM_EXPORT void qmrSaveImageToFile(CQMRView *view, const char16_t *path, const char16_t *format);

// ---- Selection: a 2D view's selected nodes (CSvgNodeBase), a 3D view's picked object
// (CX3DNodeBase).
QM_EXPORT bool qmrIsSelectObject(CQMRView *view);
// The node under the pointer at the last hit test (2D), the picked node (3D).
QM_EXPORT void *qmrGetSelectSingleObject(CQMRView *view);
// The picked node of a 3D view; null for a 2D view.
QM_EXPORT void *qmrGetSelectRootObject(CQMRView *view);
// The node of a 2D view's selection when it is the only one, which the host's selection
// callback shows: a node just placed is selected without a hit test. Null for none or several
// and for a 3D view. The worker writes the selection: read it while the worker is parked.
QM_EXPORT CSvgNodeBase *qmrGetSelectOnlyObject(CQMRView *view);
// Selects every drawable child of the current root, or the object of that id, and redraws.
QM_EXPORT void qmrSetSelectAll(CQMRView *view);
QM_EXPORT bool qmrSetSelectObject(CQMRView *view, const char16_t *id);
QM_EXPORT void qmrSelectObjectListClear(CQMRView *view);
QM_EXPORT void qmrAddSelectObjectByNode(CQMRView *view, CSvgNodeBase *node);
// Arms pin selection: the next click picks a connection pin.
QM_EXPORT bool qmrSelConnectionPin(CQMRView *view);
QM_EXPORT bool qmrIsEnableConnectionPin(CQMRView *view);
// Whether the project holds something to paste.
QM_EXPORT bool qmrIsEnablePaste(void);

// ---- Style of a 2D view's selection. Posted to the view's project, return at once (a read
// right after may see the old state); strikethrough and dashes change the nodes before they
// return.
QM_EXPORT void qmrSetSelectFontname(CQMRView *view, const char16_t *family);
// A size of 0 or less becomes 10.
QM_EXPORT void qmrSetSelectFontsize(CQMRView *view, float size);
QM_EXPORT void qmrSetSelectFontcolor(CQMRView *view, const char16_t *colour);
QM_EXPORT void qmrSetSelectFontIncrease(CQMRView *view);
QM_EXPORT void qmrSetSelectFontDecrease(CQMRView *view);
QM_EXPORT void qmrSetSelectFontBold(CQMRView *view, bool on);
QM_EXPORT void qmrSetSelectFontItalic(CQMRView *view, bool on);
QM_EXPORT void qmrSetSelectFontUnderline(CQMRView *view, bool on);
QM_EXPORT void qmrSetSelectFontStrikethough(CQMRView *view, bool on);
// Notices only.
QM_EXPORT void qmrSetSelectFontSubscript(CQMRView *view);
QM_EXPORT void qmrSetSelectFontSuperscript(CQMRView *view);
QM_EXPORT void qmrSetSelectFontHilight(CQMRView *view);
// The font state of a single selected text.
QM_EXPORT bool qmrIsSelectFontBold(CQMRView *view);
QM_EXPORT bool qmrIsSelectFontItalic(CQMRView *view);
QM_EXPORT bool qmrIsSelectFontUnderline(CQMRView *view);
QM_EXPORT bool qmrIsSelectFontStrikethough(CQMRView *view);
QM_EXPORT bool qmrIsSelectFontSubscript(CQMRView *view);
QM_EXPORT bool qmrIsSelectFontSuperscript(CQMRView *view);
QM_EXPORT void qmrSetSelectFillcolor(CQMRView *view, const char16_t *colour);
QM_EXPORT void qmrSetSelectFillOpacity(CQMRView *view, const char16_t *opacity);
QM_EXPORT void qmrSetSelectLinecolor(CQMRView *view, const char16_t *colour);
QM_EXPORT void qmrSetSelectLineOpacity(CQMRView *view, const char16_t *opacity);
QM_EXPORT void qmrSetSelectLineWidth(CQMRView *view, float width);
QM_EXPORT void qmrSetSelectLineDashes(CQMRView *view, const char16_t *dashes);
// 0 left, 1 horizontal centres, 2 right, 3 top, 4 and 5 the vertical twins, 6 and 7
// distribute.
QM_EXPORT void qmrSetSelectAlign(CQMRView *view, int kind);
QM_EXPORT void qmrSetSelectRotation(CQMRView *view, float angle);
// 0 flips vertically, 1 horizontally.
QM_EXPORT void qmrSetSelectFlip(CQMRView *view, int kind);
// The material colours of a 3D view's picked geometry.
QM_EXPORT void qmrSetSelectDiffuseColor(CQMRView *view, const char16_t *colour);
QM_EXPORT void qmrSetSelectEmissiveColor(CQMRView *view, const char16_t *colour);
QM_EXPORT void qmrSetSelectSpecularColor(CQMRView *view, const char16_t *colour);

// ---- Symbols of a 2D view's page.
QM_EXPORT float qmrGetSymbolWidth(CQMRView *view, const char16_t *symbol);
QM_EXPORT float qmrGetSymbolHeight(CQMRView *view, const char16_t *symbol);
QM_EXPORT void qmrSetSymbolSize(CQMRView *view, const char16_t *symbol, float width, float height);

// ---- Editing commands on a view's selection. Delete, copy, cut, paste, undo and redo wait;
// the others return at once.
QM_EXPORT void qmrSetEditDelete(CQMRView *view);
QM_EXPORT void qmrSetEditDeleteAsync(CQMRView *view);
QM_EXPORT void qmrSetEditCopy(CQMRView *view);
QM_EXPORT void qmrSetEditCut(CQMRView *view);
QM_EXPORT void qmrSetEditPaste(CQMRView *view);
QM_EXPORT void qmrSetSelectGroup(CQMRView *view);
QM_EXPORT void qmrSetSelectUnGroup(CQMRView *view);
// 0 bring to front, 1 to back, 2 forward, 3 send backward; other orders do nothing.
QM_EXPORT void qmrSetSelectZOrder(CQMRView *view, int order);
// One unit per call, recorded for undo.
QM_EXPORT void qmrMoveObjectUp(CQMRView *view);
QM_EXPORT void qmrMoveObjectDown(CQMRView *view);
QM_EXPORT void qmrMoveObjectLeft(CQMRView *view);
QM_EXPORT void qmrMoveObjectRight(CQMRView *view);
// One undo entry for the selection whose before and after are equal (both names).
QM_EXPORT void qmrSetEditLock(CQMRView *view);
QM_EXPORT void qmrSetEditUnLock(CQMRView *view);
QM_EXPORT void qmrSetEditUndo(CQMRView *view);
QM_EXPORT void qmrSetEditRedo(CQMRView *view);
QM_EXPORT bool qmrIsEditUndo(CQMRView *view);
QM_EXPORT bool qmrIsEditRedo(CQMRView *view);

// ---- The runtime view and the project windows (pg-window nodes, by name).
// Shows the runtime view and returns false, or makes it (a child of parent, or a top-level
// window without one), shows it and returns true.
QM_EXPORT bool qmrShowRuntimeView(QmrWindow parent);
// Drops every queued request, then destroys the runtime view with its child views while the
// worker is parked.
QM_EXPORT void qmrDestoryRuntimeView(void);
QM_EXPORT bool qmrIsRuntimeView(void);
// The runtime view's child view of that view id; null when none.
QM_EXPORT CQMRView *qmrGetWindowView(const char16_t *name);
// The window's left, top, right and bottom; false and all zero when absent.
QM_EXPORT bool qmrGetWindowSize(const char16_t *name, QmrRect *rect);
// Stores the window's place and size and resizes it in the runtime view; false when absent.
QM_EXPORT bool qmrSetWindowSize(const char16_t *name, int x, int y, int width, int height);
// Open (showing the page file), close and move a window of the runtime view; return at once.
QM_EXPORT void qmrOpenWindow(const char16_t *name, float x, float y, const char16_t *pageFile);
QM_EXPORT void qmrCloseWindow(const char16_t *name);
QM_EXPORT void qmrMoveWindow(const char16_t *name, float x, float y);

// ---- Project switches.
// While set, the worker saves every modified file to a copy ending in "~" every 180000 ms.
QM_EXPORT void qmrSetAutoSaveMode(bool on);
// The database regenerates its tag tables from the project; waits.
QM_EXPORT void qmrSetDBGeneration(void);

// ---- Synchronous attribute writes and library components.
// Writes the node's attribute and waits for the page's answer; with undo the page records the
// change for undo, with reRegister the scripts that use a pin, pg-attribute or symbol are
// registered again. False without a project, for a null page or node, or when the page refuses.
QM_EXPORT bool qmrSetAttributeByNodeSync(CSvgHandler *page, CSvgNodeBase *node,
                                         const char16_t *name, const char16_t *value, bool undo,
                                         bool reRegister);
QM_EXPORT bool qmrSetAttribute3DByNodeSync(CX3DHandler *page, CX3DNodeBase *node,
                                           const char16_t *name, const char16_t *value, bool undo,
                                           bool reRegister);
// The 2D view shows one symbol of the library file (HMI or logic, by its file name) for
// editing; waits. False without a project or for a null, 3D or engineless view; a logic file
// that is not loaded is reported and gives false, an HMI file that is not loaded leaves the
// view without a page.
QM_EXPORT bool qmrSetHmiComponent(CQMRView *view, const char16_t *fileName,
                                  const char16_t *component);
QM_EXPORT bool qmrSetLogicComponent(CQMRView *view, const char16_t *fileName,
                                    const char16_t *component);

#ifdef __cplusplus
}
#endif
