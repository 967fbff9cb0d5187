/*
 * Reports whether the active project's select tool reads -1; without an active project the answer
 * is false.
 */
#include "app/ExplorerFixture.h"

#include "sdk/project/QMRProject.h"

namespace qm::test {

bool ExplorerFixture::ToolPutBack() {
  CQMRProject *project = qmrGetActiveProject();
  return project != nullptr && project->GetSelectTool() == -1;
}

} // namespace qm::test
