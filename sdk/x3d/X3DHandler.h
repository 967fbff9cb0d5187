#pragma once
// The document of one 3D page: its X3D node tree and id map, the factory that makes nodes by
// type id, the binding of children into their parents' slots, the attribute entry points, the
// page file (UTF-16 X3D), the scripts of its objects, the browser copy and the builders of
// whole objects. Its sections live in X3DHandler*.cpp by concern:
//   X3DHandler.cpp        set-up, type table, factory, tree, look-ups, id map, deletions
//   X3DHandlerAttribute   attribute updates, binding, object paths, background colour
//   X3DHandlerFile        new page, reading and writing the page file, inline content
//   X3DHandlerScript      scripts: names, function lists, registration, events, calls
//   X3DHandlerWeb         the browser copy of the page
//   X3DHandlerCreate      the builders of boxes, cones, texts, charts and the rest
#include "platform/Export.h"
#include "platform/File.h"
#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/page/ScriptFunctionList.h"
#include "sdk/page/TaskEvent.h"

#include <pugixml.hpp>

#include <atomic>
#include <functional>
#include <unordered_map>

class CPageGlobalVariables;
class CPageProjectServices;
class CPageValueMemory;
class CX3DNodeBase;
class CX3D_Cdata;
class CX3D_Shape;
class CX3D_Series;
struct VariableStruct;

class QM_EXPORT CX3DHandler {
public:
  // Longest page name and file path; longer ones are refused with a report.
  static constexpr int kMaxPageName = 63;
  static constexpr int kMaxFilePath = 259;

  CX3DHandler();
  CX3DHandler(const CX3DHandler &) = delete;
  CX3DHandler &operator=(const CX3DHandler &) = delete;
  // Deletes the tree, takes the page's scripts out of the engines and leaves the project.
  ~CX3DHandler();

  // Set-up and state.
  // Joins the project's list of open 3D pages (leaving the former project's).
  void SetProjectClass(CPageProjectServices *project);
  CPageProjectServices *GetProjectClass() const { return m_pProject; }
  void SetGlobalClass(CPageGlobalVariables *global) { m_pGlobalClass = global; }
  void SetPageClass(CPageValueMemory *page) { m_pPageClass = page; }
  // False, with a report and the old value kept, for a name or path that is too long.
  bool SetPageName(const char16_t *name);
  const CString &GetPageName() const { return m_strPageName; }
  bool SetX3dFileName(const char16_t *path);
  const CString &GetX3dFileName() const { return m_strFileName; }
  void SetScriptMessageCallBack(std::function<void(const char16_t *)> callback);
  void ScripterCallMessage(const char16_t *text);
  CX3DNodeBase *GetRootObject() const { return m_pRootObject; }
  bool GetModify() const { return m_bModify.load(); }
  // True also marks the project modified.
  void SetModify(bool modify);
  bool GetModifyMemory() const { return m_bModifyMemory; }
  void SetModifyMemory(bool modify) { m_bModifyMemory = modify; }
  // Hands the text to the project's message report (the active project without one).
  void Report(const CString &text) const;

  // Type table and factory.
  // The type id of an element name in any letter case; 0 for a name not in the table.
  static int GetX3dObjectType(CString name);
  // A new node of that type, cloned from source when given, belonging to this document and
  // linked nowhere; null, after the box "error : not defined x3d object type.", for a type
  // without a class. The caller owns the node until it links it.
  CX3DNodeBase *CreateX3dObjectType(int type, CX3DNodeBase *source);
  static bool IsGeometryNode(const CX3DNodeBase *node);

  // Tree.
  bool InsertobjectHead(CX3DNodeBase *parent, CX3DNodeBase *node);
  bool InsertObjectTail(CX3DNodeBase *parent, CX3DNodeBase *node);
  CX3DNodeBase *GetChildHeadNode(CX3DNodeBase *node) const;
  CX3DNodeBase *GetChildTailNode(CX3DNodeBase *node) const;
  // The first node of that type in pre-order, node itself included.
  CX3DNodeBase *SearchFirstNode(CX3DNodeBase *node, int type) const;
  // The first descendant in pre-order with exactly that id and, for a type other than 0,
  // of that type.
  CX3DNodeBase *GetObjectById(CX3DNodeBase *parent, const char16_t *id, int type) const;
  // Destroys one node, which must be unlinked or a leaf whose links the caller fixes.
  void DeleteObject(CX3DNodeBase *node);
  // Destroys every descendant of the node.
  void DeleteObjectOnlyChild(CX3DNodeBase *node);
  // Unlinks the node and destroys it with its subtree; false for the root (destroyed all the
  // same) and for a node its parent does not hold.
  bool DeleteObjectWithChild(CX3DNodeBase *node);
  // Removes the object of a geometry node: its Transform, or the node alone.
  bool DeleteShapeWithChild(CX3DNodeBase *node);
  // The subtree DeleteShapeWithChild deletes for a geometry node: the Transform holding its
  // Shape, else the Transform holding it, else the node itself; null for another node.
  CX3DNodeBase *GetShapeDeletionTarget(CX3DNodeBase *node) const;

  // Structure look-ups; null when the node is null or not of the kind asked.
  CX3DNodeBase *GetAppearanceFromShape(CX3DNodeBase *shape) const;
  CX3DNodeBase *GetGeometryFromShape(CX3DNodeBase *shape) const;
  CX3DNodeBase *GetMaterialFromAppearance(CX3DNodeBase *appearance) const;
  CX3DNodeBase *GetMaterialFromGeometry(CX3DNodeBase *geometry) const;
  CX3DNodeBase *GetShapeFromGeometry(CX3DNodeBase *geometry) const;
  CX3DNodeBase *GetTransformFromGeometry(CX3DNodeBase *geometry) const;
  CX3DNodeBase *GetCoordinateFromIndexedFaceSet(CX3DNodeBase *faceSet) const;
  CX3DNodeBase *GetCoordinateFromLineSet(CX3DNodeBase *lineSet) const;
  // Binds the node into the matching slot of its parent; true when an appearance, material
  // or geometry slot took it.
  bool UpdateNodeAttribute(CX3DNodeBase *node);

  // Id map (exact, case-sensitive ids).
  bool AddObjectToMapList(const CString &id, CX3DNodeBase *node);
  bool DelObjectFromMapList(const CString &id);
  CX3DNodeBase *GetObjectFromMapList(const CString &id) const;

  // Attributes.
  bool UpdateAttribute(CX3DNodeBase *node, const char16_t *name, const char16_t *value, bool unused,
                       bool reregister);
  bool GetAttribute(CX3DNodeBase *node, const char16_t *name, VariableStruct *var);
  bool GetAttributeFromShapeNode(CX3D_Shape *shape, CString name, VariableStruct *var);
  // "object id.attribute name" set on the object found in the id map.
  bool SetObjectAttribute(const char16_t *path, const char16_t *value);
  void Set_background_color(float red, float green, float blue);

  // Page file.
  bool NewX3DFile(const char16_t *path, ProjectFileKind kind);
  bool LoadX3dFile(const char16_t *path, ProjectFileKind kind);
  bool MakeDataStruct(const pugi::xml_node &dom, CX3DNodeBase *target, CX3DNodeBase *inlineOwner);
  void UpdateAttributeText(CX3DNodeBase *node, const CString &text, bool unused);
  bool InitX3DObject(CX3DNodeBase *node);
  bool InitX3DFile();
  // Writes the page through a temporary file put in place of the old one; false, with the
  // old file, the modified flag and the path kept, when it cannot be written.
  bool SaveX3DFile(const char16_t *path);
  void X3dItemSave(qm::Writer *file, CX3DNodeBase *node, int depth);
  void X3dAttributeSave(qm::Writer *file, CX3DNodeBase *node, int depth);
  void X3dAttributeClose(qm::Writer *file, CX3DNodeBase *node, int depth);

  // Browser copy.
  bool ExportWebStyleX3D(const char16_t *path);
  void X3dItemSaveWeb(qm::Writer *file, CX3DNodeBase *node, int depth);
  void X3dAttributeSaveWeb(qm::Writer *file, CX3DNodeBase *node, int depth);
  void X3dAttributeCloseWeb(qm::Writer *file, CX3DNodeBase *node, int depth);

  // Scripts.
  CX3DNodeBase *GetScriptObjectInChild(CX3DNodeBase *node) const;
  CX3D_Cdata *GetCDataNode(CX3DNodeBase *node) const;
  CX3D_Cdata *GetCDataFromGeometry(CX3DNodeBase *geometry) const;
  CScriptFunctionList::FunctionList *GetSystemFunctionList(CX3DNodeBase *node) const;
  CScriptFunctionList::FunctionList *GetUserFunctionList(CX3DNodeBase *node) const;
  const char16_t *GetEventScript(CX3DNodeBase *node, const char16_t *function) const;
  bool SetEventScript(CX3DNodeBase *node, const char16_t *function, const char16_t *text,
                      const char16_t *type);
  bool DeleteEventScript(CX3DNodeBase *node, const char16_t *function, const char16_t *text);
  CString GetShapeName(CX3D_Cdata *cdata) const;
  CString GetObjectName(CX3DNodeBase *node) const;
  void AddFunctionListByName(CX3D_Cdata *cdata, const CString &object);
  void AddFunctionListWithChild(CX3DNodeBase *node);
  bool RegisterScript(CX3D_Cdata *cdata, const char16_t *function, const char16_t *text);
  void RegisterScriptByName(CX3D_Cdata *cdata, const CString &object);
  void RegisterScriptWithChild(CX3DNodeBase *node);
  void RemoveScriptWithChild(CX3DNodeBase *node);
  bool DeleteScript(CX3D_Cdata *cdata, const char16_t *function);
  void DeleteAllScript();
  bool OnLoadEvent(CX3DNodeBase *node);
  // The pass's handlers of the subtree below node.
  void ExecScriptEvent(CX3DNodeBase *node, TaskEvent event);
  void ExecLogicEvent();
  void OnMouseEvent(CX3DNodeBase *geometry, int code);
  void SetExecuteScript(CX3DNodeBase *node, const char16_t *function);
  bool ExecuteFunction(CX3DNodeBase *node, const char16_t *call);
  bool ExecuteFunction(const char16_t *call);
  void GetVariablePointer(CX3D_Cdata *cdata, CString object, CString name, VariableStruct *var);
  CString GetVariablePath(CX3D_Cdata *cdata, CString object, CString name, VariableStruct *var);

  // Builders: each answers the new geometry node (Inline, Series) or null.
  CX3DNodeBase *Create_Box(CX3DNodeBase *parent, const char16_t *id, float x, float y, float z,
                           const float *position = nullptr, const float *position2 = nullptr);
  CX3DNodeBase *Create_Cone(CX3DNodeBase *parent, const char16_t *id, float bottomRadius,
                            float height, float subdivision, const float *position = nullptr,
                            const float *position2 = nullptr);
  CX3DNodeBase *Create_Cylinder(CX3DNodeBase *parent, const char16_t *id, float height,
                                float radius, float subdivision, const float *position = nullptr,
                                const float *position2 = nullptr);
  CX3DNodeBase *Create_Sphere(CX3DNodeBase *parent, const char16_t *id, float radius,
                              float subdivision, const float *position = nullptr,
                              const float *position2 = nullptr);
  CX3DNodeBase *Create_LineSet(CX3DNodeBase *parent, const char16_t *id, const char16_t *points,
                               const float *position = nullptr, const float *position2 = nullptr);
  CX3DNodeBase *Create_FaceSet(CX3DNodeBase *parent, const char16_t *id, const char16_t *points,
                               const char16_t *indices, const float *position = nullptr,
                               const float *position2 = nullptr);
  CX3DNodeBase *Create_Text(CX3DNodeBase *parent, const char16_t *id, CString text,
                            const char16_t *style, float size, const float *position = nullptr,
                            const float *position2 = nullptr);
  CX3DNodeBase *Create_Terrain(CX3DNodeBase *parent, const char16_t *id, float sizeX, float sizeZ,
                               float subdivisionX, float subdivisionZ,
                               const float *position = nullptr, const float *position2 = nullptr);
  CX3DNodeBase *Create_Contour3D(CX3DNodeBase *parent, const char16_t *id, float sizeX, float sizeZ,
                                 float subdivisionX, float subdivisionY, float subdivisionZ,
                                 const float *position = nullptr, const float *position2 = nullptr);
  CX3DNodeBase *Create_ScatterChart3D(CX3DNodeBase *parent, const char16_t *id, float sizeX,
                                      float sizeZ, const float *position = nullptr,
                                      const float *position2 = nullptr);
  CX3DNodeBase *Create_Inline(CX3DNodeBase *parent, const char16_t *id, const char16_t *url,
                              const float *position = nullptr, const float *position2 = nullptr);
  CX3DNodeBase *Create_Series(CX3DNodeBase *chart, const char16_t *id);

protected:
  CX3DNodeBase *m_pRootObject = nullptr;

private:
  // Clears the slots that name node and the map entries of node and its subtree, so that
  // neither outlives the nodes it names.
  void ForgetSubtree(CX3DNodeBase *node);
  // Destroys the whole tree and empties the id map, leaving the document without a root.
  void DestroyTree();
  // Links node out of its parent's child list.
  static void Unlink(CX3DNodeBase *node);
  // The common part of DeleteObjectWithChild and DeleteShapeWithChild after the subtree is
  // gone: unlinks and destroys the node.
  bool RemoveEmptiedNode(CX3DNodeBase *node);
  void WriteTree(qm::Writer *file, CX3DNodeBase *node, int depth, bool web);
  bool WritePage(const CString &target, bool web);
  // Takes name and path for a new or loaded page; false, with a report, when one is too long.
  bool TakePagePath(const char16_t *path);
  // The Transform builder's shared steps around the geometry node the caller fills in.
  CX3DNodeBase *BuildShape(CX3DNodeBase *parent, const char16_t *id, int geometryType,
                           int childType, const char16_t *failure, const float *position,
                           const float *position2,
                           const std::function<void(CX3DNodeBase &, CX3DNodeBase *)> &fill,
                           const std::function<void(CX3DNodeBase &)> &afterLink = {});

  CPageProjectServices *m_pProject = nullptr;
  // Set on the worker, read by the views' modified marks on the UI thread.
  std::atomic<bool> m_bModify{false};
  ProjectFileKind m_nPageKind = ProjectFileKind::Picture;
  CString m_strPageName;
  CString m_strWebScript;
  CString m_strFileName;
  std::function<void(const char16_t *)> m_scriptMessage;
  std::unordered_map<CString, CX3DNodeBase *> m_objectMap;
  bool m_bLoading = false;
  CPageGlobalVariables *m_pGlobalClass = nullptr;
  CPageValueMemory *m_pPageClass = nullptr;
  bool m_bModifyMemory = false;
};
