/*
 * Keeps one project active for a fixture's whole life.
 */
#include "tests/support/VarixTestSupport.h"

#include "sdk/project/QMRProject.h"

namespace qm::test {

VarixTest::VarixTest()
    : m_ownedProject(std::make_unique<CQMRProject>()), m_project(*m_ownedProject) {
  SetActiveProject(&m_project);
}

VarixTest::~VarixTest() {
  // Runs before m_ownedProject frees the project, so the active pointer is cleared first.
  SetActiveProject(nullptr);
}

std::vector<CString> VarixTest::Reports() const {
  std::vector<CString> texts;
  for (const auto &report : m_project.GetReports())
    texts.push_back(report.message);
  return texts;
}

} // namespace qm::test
