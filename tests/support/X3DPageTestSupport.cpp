/*
 * Builds a 3D test page on a given project, and a fixture whose project records engine calls into
 * its log and gives its reports as UTF-8.
 */
#include "tests/support/X3DPageTestSupport.h"

#include "sdk/project/QMRProject.h"

X3DTestPage::X3DTestPage(CQMRProject *project, const char16_t *pageName) {
  SetProjectClass(project);
  SetPageName(pageName);
  NewX3DFile(u"page3d.x3d", ProjectFileKind::Picture);
  SetPageName(pageName);
}

// project is a reference into what m_ownedProject holds, so m_ownedProject must be initialised
// first.
X3DPageTest::X3DPageTest()
    : m_ownedProject(std::make_unique<CQMRProject>()), project(*m_ownedProject) {
  InstallRecordingEngines(project, log);
}

X3DPageTest::~X3DPageTest() = default;

std::vector<std::string> X3DPageTest::Reports() const {
  std::vector<std::string> out;
  for (const auto &report : project.GetReports())
    out.push_back(qm::ToUtf8(report.message));
  return out;
}
