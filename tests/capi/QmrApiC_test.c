/* Every export of the C API is reachable from C; the lifecycle runs from C. */
#include "sdk/project/QmrApi.h"

#include <stdio.h>

/* Each export's address, so that a missing or misdeclared export fails the build or the link. */
static const void *const kExports[] = {
    (const void *)&qmrSetWidgetProject, (const void *)&qmrCreateProject,
    (const void *)&qmrDestoryProject,   (const void *)&qmrSetActiveProject,
    (const void *)&qmrGetActiveProject, (const void *)&qmrLoadProjectFile,
    (const void *)&qmrCloseProjectFile, (const void *)&qmrGetVariablePointer,
    (const void *)&qmrGetVariablePointerByNode, (const void *)&qmrSetReShapeArrayValue,
};

static int Check(bool ok, const char *what) {
  if (!ok)
    fprintf(stderr, "failed: %s\n", what);
  return ok ? 0 : 1;
}

int main(void) {
  int failures = 0;
  for (size_t i = 0; i < sizeof kExports / sizeof kExports[0]; ++i)
    failures += Check(kExports[i] != NULL, "export address");
  failures += Check(qmrGetActiveProject() == NULL, "no project at start");
  failures += Check(!qmrLoadProjectFile(u"missing.qmrp"), "load without project");
  CQMRProject *project = qmrCreateProject(NULL);
  failures += Check(project != NULL && qmrGetActiveProject() == project, "create");
  failures += Check(!qmrLoadProjectFile(u"/nonexistent/missing.qmrp"), "load of a missing file");
  failures += Check(qmrCloseProjectFile(), "close");
  qmrDestoryProject(project);
  failures += Check(qmrGetActiveProject() == NULL, "destroy");
  return failures == 0 ? 0 : 1;
}
