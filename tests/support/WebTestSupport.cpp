/*
 * Looks up a WebProject's database, web server and reports through the project it holds, afresh on
 * each call.
 */
#include "tests/support/WebTestSupport.h"

#include "sdk/net/QmrNetwork.h"
#include "sdk/project/QMRProject.h"

namespace qm::test {

CDBManager &WebProject::Database() {
  return m_project->GetDBManager();
}

CWebServer &WebProject::Server() {
  // The cast is unchecked: the project's network must be a QmrNetwork.
  return static_cast<QmrNetwork *>(m_project->GetNetwork())->GetWebServer();
}

bool WebProject::Reported(const std::u16string &text) const {
  // Only a report whose whole text is equal counts.
  for (const auto &report : m_project->GetReports())
    if (report.message.View() == text)
      return true;
  return false;
}

int WebProject::CountReports(const std::u16string &text) const {
  int count = 0;
  for (const auto &report : m_project->GetReports())
    count += report.message.View() == text ? 1 : 0;
  return count;
}

} // namespace qm::test
