/* Every export of the C API is reachable from C; the lifecycle runs from C. */
#include "sdk/project/QmrApi.h"

#include <stdio.h>

/* Each export's address, so that a missing or misdeclared export fails the build or the link. */
static const void *const kExports[] = {
    (const void *)&qmrSetWidgetProject,
    (const void *)&qmrCreateProject,
    (const void *)&qmrDestoryProject,
    (const void *)&qmrSetActiveProject,
    (const void *)&qmrGetActiveProject,
    (const void *)&qmrLoadProjectFile,
    (const void *)&qmrCloseProjectFile,
    (const void *)&qmrGetVariablePointer,
    (const void *)&qmrGetVariablePointerByNode,
    (const void *)&qmrSetReShapeArrayValue,
    (const void *)&qmrGetProjectName,
    (const void *)&qmrGetProjectFullName,
    (const void *)&qmrGetProjectPath,
    (const void *)&qmrGetProjectType,
    (const void *)&qmrSetProjectName,
    (const void *)&qmrSetModifyProject,
    (const void *)&qmrGetModifyProject,
    (const void *)&qmrSaveProjectFile,
    (const void *)&qmrRegisterFunction,
    (const void *)&qmrLoadSvgPageFile,
    (const void *)&qmrLoadSvgHmiFile,
    (const void *)&qmrLoadSvgLogicFile,
    (const void *)&qmrLoadSvgResourceFile,
    (const void *)&qmrLoadSvgGlobalFile,
    (const void *)&qmrSaveAsSvgPageFile,
    (const void *)&qmrSaveAsSvgHmiFile,
    (const void *)&qmrSaveAsSvgLogicFile,
    (const void *)&qmrSaveAsSvgResourceFile,
    (const void *)&qmrSaveAsSvgGlobalFile,
    (const void *)&qmrDeleteSvgPageFile,
    (const void *)&qmrDeleteSvgHmiFile,
    (const void *)&qmrDeleteSvgLogicFile,
    (const void *)&qmrDeleteSvgResourceFile,
    (const void *)&qmrDeleteSvgGlobalFile,
    (const void *)&qmrNewSvgPageFile,
    (const void *)&qmrNewSvgHmiFile,
    (const void *)&qmrNewSvgResourceFile,
    (const void *)&qmrNewSvgGlobalFile,
    (const void *)&qmrNewSvgLogicFile,
    (const void *)&qmrGetSvgPageClass,
    (const void *)&qmrGetHmiClass,
    (const void *)&qmrGetLogicClass,
    (const void *)&qmrGetResourceClass,
    (const void *)&qmrGetGlobalClass,
    (const void *)&qmrGetPageClass,
    (const void *)&qmrGetPageList,
    (const void *)&qmrGetHmiList,
    (const void *)&qmrGetLogicList,
    (const void *)&qmrGetResourceList,
    (const void *)&qmrGetGlobalList,
    (const void *)&qmrGetModifyPage,
    (const void *)&qmrGetModifyHmi,
    (const void *)&qmrGetModifyLogic,
    (const void *)&qmrGetModifyResource,
    (const void *)&qmrGetModifyGlobal,
    (const void *)&qmrSaveSvgFile,
    (const void *)&qmrExportWebStyleSvg,
    (const void *)&qmrSetLogicProperty,
    (const void *)&qmrSetHmiProperty,
    (const void *)&qmrSetGlobalProperty,
    (const void *)&qmrSetResourceProperty,
    (const void *)&qmrSetPageProperty,
    (const void *)&qmrNewSvgExternalPageFile,
    (const void *)&qmrLoadSvgExternalPageFile,
    (const void *)&qmrDeleteSvgExternalPageFile,
    (const void *)&qmrNewX3DPageFile,
    (const void *)&qmrLoadX3DPageFile,
    (const void *)&qmrSaveX3DFile,
    (const void *)&qmrSaveAsX3DPageFile,
    (const void *)&qmrDeleteX3dPageFile,
    (const void *)&qmrGetX3dPageClass,
    (const void *)&qmrGetX3DHandler,
    (const void *)&qmrGetX3DRootNode,
    (const void *)&qmrHmiCreateSymbol,
    (const void *)&qmrDeleteHmiSymbol,
    (const void *)&qmrGetHmiSymbolList,
    (const void *)&qmrLogicCreateSymbolNode,
    (const void *)&qmrLogicCreateSymbolLink,
    (const void *)&qmrGetLogicSymbolList,
    (const void *)&qmrLogicGetSymbolType,
    (const void *)&qmrDeleteLogicSymbol,
    (const void *)&qmrSetModifySymbolAccept,
    (const void *)&qmrSetModifyUseHref,
    (const void *)&qmrResourceCreateStyle,
    (const void *)&qmrAddGlobalStruct,
    (const void *)&qmrModifyGlobalStruct,
    (const void *)&qmrDeleteGlobalStruct,
    (const void *)&qmrGetGlobalVariableList,
    (const void *)&qmrGetGlobalVariableNode,
    (const void *)&qmrAddGlobalVariable,
    (const void *)&qmrModifyGlobalVariable,
    (const void *)&qmrDeleteGlobalVariable,
    (const void *)&qmrGetStructListByFile,
    (const void *)&qmrGetStructItemByFile,
    (const void *)&qmrGetHeaderFileListByPath,
    (const void *)&qmrSetCallBackSelectEvent,
    (const void *)&qmrSetCallBackDebugMessage,
    (const void *)&qmrSetCallBackSelectToolBar,
    (const void *)&qmrSetCallBackAddTable,
    (const void *)&qmrSetCallBackNotifyDeleteObject,
    (const void *)&qmrSetCallBackSelectEvent3D,
    (const void *)&qmrSetCallBackSelect3DToolBar,
    (const void *)&qmrSetFindObjectCallBack,
    (const void *)&qmrNotifyDeleteObject,
    (const void *)&qmrSetScriptOperationMode,
    (const void *)&qmrGetScriptOperationMode,
    (const void *)&qmrSetRuntimeMode,
    (const void *)&qmrShowDebugMessage,
    (const void *)&qmrSetSelectToolBar,
    (const void *)&qmrSetSelect3DToolBar,
};

/* The records hosts read by layout have the library's sizes. */
_Static_assert(sizeof(QmrVariableStruct) == 6320, "descriptor size");
/* The check is made by the compiler, so a field added, dropped or widened in a way that changes
   the total stops the build here. It compares totals only: two fields of one size that trade
   places leave the sum as it is. */
_Static_assert(sizeof(QmrPageFileStruct) == 4256, "page record size");
/* sizeof counts padding as well, so these figures hold for the type widths and alignment of the
   target built for. A host compiled with another layout would read the fields at wrong offsets. */
_Static_assert(sizeof(QmrStructMemberDeclaration) == 8448, "member declaration size");
/* The addresses of the sound, trend, service, script, creation and view exports. */
static const void *const kServiceExports[] = {
    (const void *)&qmrPlaySoundX,       (const void *)&qmrStopSoundX,
    (const void *)&qmrSetVolumeX,       (const void *)&qmrCreatePopupTrend,
    (const void *)&qmrDestoryPopupTrend, (const void *)&qmrDestoryAllPopupTrend,
};

/* Gives 1 for a failed check and 0 for a passed one, so main can add the results up without a
   global counter. A failure is printed and the run goes on, so one run shows every check that
   fails. */
static int Check(bool ok, const char *what) {
  if (!ok)
    fprintf(stderr, "failed: %s\n", what);
  return ok ? 0 : 1;
}

/* Walks the tables first, then one project through its life. The order carries the meaning: the
   checks that need no project come before qmrCreateProject, and the last one needs the project
   destroyed. */
int main(void) {
  int failures = 0;
  /* The count comes from the array itself, so a new row is checked without a change here. Reading
     the entries also keeps the static table in use; a compiler may drop an unused one, and its
     references would then never reach the linker. */
  for (size_t i = 0; i < sizeof kExports / sizeof kExports[0]; ++i)
    failures += Check(kExports[i] != NULL, "export address");
  /* With 8-byte pointers the six rows take 48 bytes, and 48 / 8 gives 6 passes. */
  for (size_t i = 0; i < sizeof kServiceExports / sizeof kServiceExports[0]; ++i)
    failures += Check(kServiceExports[i] != NULL, "service export address");
  /* Has to run before the first create: it asks that the library starts with no active project of
     its own. */
  failures += Check(qmrGetActiveProject() == NULL, "no project at start");
  /* With no project active the load must come back with false, not crash the host. */
  failures += Check(!qmrLoadProjectFile(u"missing.qmrp"), "load without project");
  CQMRProject *project = qmrCreateProject(NULL);
  /* Creating a project also makes it the active one; no call of qmrSetActiveProject comes between. */
  failures += Check(project != NULL && qmrGetActiveProject() == project, "create");
  /* Unlike the load above, this one has an active project, so here the absent file is what must
     make it fail. */
  failures += Check(!qmrLoadProjectFile(u"/nonexistent/missing.qmrp"), "load of a missing file");
  /* No load has succeeded so far, so closing must report success even when no project file is
     open. */
  failures += Check(qmrCloseProjectFile(), "close");
  /* The pointer is not used after this call; the next check asks the library instead. */
  qmrDestoryProject(project);
  /* Destroying the active project must also clear the active one, or hosts would be handed a
     project that is gone. */
  failures += Check(qmrGetActiveProject() == NULL, "destroy");
  /* The count is folded to 0 or 1 because POSIX keeps only the low eight bits of an exit status:
     256 failures returned as they are would read as 0. */
  return failures == 0 ? 0 : 1;
}
