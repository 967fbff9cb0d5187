#pragma once
// The project's network owner: it holds the device link's server and clients and the web
// server, turns the server settings of the project database into starting and stopping them,
// starts them when a project is loaded, and is the object behind the server functions of the
// C API.
#include "sdk/net/QmrClient.h"
#include "sdk/net/QmrConnect.h"
#include "sdk/net/WebServer.h"
#include "sdk/project/ProjectNetwork.h"

#include <memory>
#include <mutex>
#include <vector>

class CDBManager;
class CQMRProject;

class QmrNetwork : public IProjectNetwork {
public:
  explicit QmrNetwork(CQMRProject &project);
  QmrNetwork(const QmrNetwork &) = delete;
  QmrNetwork &operator=(const QmrNetwork &) = delete;
  // Clears the net-data callback, stops the link server, closes the web server and frees the
  // device clients.
  ~QmrNetwork() override;

  void SetDBManager(CDBManager *manager) override;
  CDBManager *GetDBManager() const;
  void StartServersOnStartup() override;
  void ApplyWebServerSetting(bool on) override;
  bool IsWebServerStart() const override { return m_webServer.IsStarted(); }
  int GetWebServerPort() const override { return m_webServer.GetPort(); }
  void CloseServers() override;

  void ApplyLinkServerSetting(bool on) override;
  bool IsQmrServerStart() const override { return m_linkServer.IsStarted(); }
  void ConnectDevices(bool connect) override;
  bool IsDevicesConnected() const override;
  void SendNetData(const CString &name, const void *data, int length) override;
  void SetNetDataCallback(NetDataCallback callback) override { m_netData.store(callback); }

  CWebServer &GetWebServer() { return m_webServer; }
  QmrConnect &GetLinkServer() { return m_linkServer; }
  // Runs work with the device clients (listed while devices are connected) and their mark.
  template <typename Work> void VisitDevices(Work &&work) const {
    std::lock_guard lock(m_devicesMutex);
    work(m_clients, m_devicesConnected);
  }

  // To the active project's message report.
  void Report(const CString &message) const;
  CString GetProjectName() const;
  // Free data from a link peer to the host's callback, on the peer's receive thread.
  void DeliverNetData(const CString &sender, const unsigned char *data, int length) const;

private:
  void DisconnectDevices();

  CQMRProject &m_project;
  QmrConnect m_linkServer;
  CWebServer m_webServer;
  // Guards the device clients and their mark; held while they connect and send.
  mutable std::mutex m_devicesMutex;
  std::vector<std::unique_ptr<QmrClient>> m_clients;
  bool m_devicesConnected = false;
  std::atomic<NetDataCallback> m_netData{nullptr};
  std::atomic<CDBManager *> m_pDBManager{nullptr};
  // One start or stop at a time, from whichever thread asks.
  std::mutex m_startMutex;
};
