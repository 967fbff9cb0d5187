#include "sdk/net/QmrNetwork.h"

#include "sdk/core/TextConvert.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/QMRProject.h"

#include <memory>

namespace {

std::unique_ptr<IProjectNetwork> MakeQmrNetwork(CQMRProject &project) {
  return std::make_unique<QmrNetwork>(project);
}

// Every project made in a process that holds this layer gets its owner.
const bool g_registered = [] {
  SetProjectNetworkMaker(&MakeQmrNetwork);
  return true;
}();

} // namespace

QmrNetwork::QmrNetwork(CQMRProject &project) : m_project(project) {
  (void)g_registered;
  m_webServer.SetOwner(this);
}

QmrNetwork::~QmrNetwork() {
  CloseServers();
}

void QmrNetwork::SetDBManager(CDBManager *manager) {
  m_pDBManager.store(manager);
}

CDBManager *QmrNetwork::GetDBManager() const {
  return m_pDBManager.load();
}

void QmrNetwork::Report(const CString &message) const {
  if (CQMRProject *project = GetActiveProject())
    project->ReportMessage(message, CString());
}

void QmrNetwork::StartServersOnStartup() {
  CDBManager *database = GetDBManager();
  if (database == nullptr) {
    Report(u"Could not get DBManager handle.");
    return;
  }
  if (database->GetConfiguration(u"WebServerStartup") == u"true")
    ApplyWebServerSetting(true);
}

void QmrNetwork::ApplyWebServerSetting(bool on) {
  std::lock_guard lock(m_startMutex);
  if (!on) {
    m_webServer.CloseWebServer();
    return;
  }
  CDBManager *database = GetDBManager();
  if (m_webServer.IsStarted() || database == nullptr)
    return;
  if (database->GetConfiguration(u"WebServerUse") != u"true") {
    database->SetConfiguration(u"WebServerUse", u"true");
    Report(u"WebServerUse Set is not use. So set use true.");
  }
  const std::unique_ptr<char[]> name(WideToAnsi(m_project.GetProjectName()));
  const std::unique_ptr<char[]> address(WideToAnsi(database->GetConfiguration(u"WebServerIP")));
  const std::unique_ptr<char[]> port(WideToAnsi(database->GetConfiguration(u"WebServerPort")));
  m_webServer.Start(name.get(), address.get(), port.get());
}

void QmrNetwork::CloseServers() {
  std::lock_guard lock(m_startMutex);
  m_webServer.CloseWebServer();
}
