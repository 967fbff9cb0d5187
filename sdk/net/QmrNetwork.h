#pragma once
// The project's network owner: it holds the web server, turns the server settings of the
// project database into starting and stopping it, starts it when a project is loaded, and is
// the object behind the server functions of the C API. The device link's server and clients
// join it beside the web server.
#include "sdk/net/WebServer.h"
#include "sdk/project/ProjectNetwork.h"

#include <mutex>

class CDBManager;
class CQMRProject;

class QmrNetwork : public IProjectNetwork {
public:
  explicit QmrNetwork(CQMRProject &project);
  QmrNetwork(const QmrNetwork &) = delete;
  QmrNetwork &operator=(const QmrNetwork &) = delete;
  // Closes the web server.
  ~QmrNetwork() override;

  void SetDBManager(CDBManager *manager) override;
  CDBManager *GetDBManager() const;
  void StartServersOnStartup() override;
  void ApplyWebServerSetting(bool on) override;
  bool IsWebServerStart() const override { return m_webServer.IsStarted(); }
  void CloseServers() override;

  CWebServer &GetWebServer() { return m_webServer; }

private:
  void Report(const CString &message) const;

  CQMRProject &m_project;
  CWebServer m_webServer;
  std::atomic<CDBManager *> m_pDBManager{nullptr};
  // One start or stop at a time, from whichever thread asks.
  std::mutex m_startMutex;
};
