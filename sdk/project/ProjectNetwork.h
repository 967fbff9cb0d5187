#pragma once
// The project's network owner as the project sees it: the servers that open a running project
// to browsers and devices. The network layer above the project implements the owner and
// registers its maker; a project made while no maker is registered has no owner, and the
// server functions then do nothing.
#include "platform/String.h"

#include <memory>

class CDBManager;
class CQMRProject;

class IProjectNetwork {
public:
  virtual ~IProjectNetwork() = default;
  // The project's database manager, borrowed; null until the first good load.
  virtual void SetDBManager(CDBManager *manager) = 0;
  // Starts the servers whose start-up settings are "true".
  virtual void StartServersOnStartup() = 0;
  // Starts (from the settings) or stops the web server.
  virtual void ApplyWebServerSetting(bool on) = 0;
  // Whether the web server listens.
  virtual bool IsWebServerStart() const = 0;
  // The port the web server listens on (the system's choice for an empty setting); 0 while it
  // is stopped.
  virtual int GetWebServerPort() const { return 0; }
  // Starts (from the settings) or stops the device link's server.
  virtual void ApplyLinkServerSetting(bool on) = 0;
  // Whether the link server listens.
  virtual bool IsQmrServerStart() const = 0;
  // Connects a link client to every master device, or disconnects them all.
  virtual void ConnectDevices(bool connect) = 0;
  // Whether the link clients of the master devices are connected (between a connect and a
  // disconnect).
  virtual bool IsDevicesConnected() const = 0;
  // Free data to the link server's connections and the device clients of that name (empty:
  // every link-server connection); waits until it is sent.
  virtual void SendNetData(const CString &name, const void *data, int length) = 0;
  // The host's receiver of free data (null: none); called on the link's receive threads.
  using NetDataCallback = void (*)(const char16_t *sender, const unsigned char *data, int length);
  virtual void SetNetDataCallback(NetDataCallback callback) = 0;
  // The project closes: every server stops and the device clients go.
  virtual void CloseServers() = 0;
};

// Makes a project's owner; called once by the project's constructor.
using ProjectNetworkMaker = std::unique_ptr<IProjectNetwork> (*)(CQMRProject &project);
// Registers the maker (null: none); returns the previous one.
ProjectNetworkMaker SetProjectNetworkMaker(ProjectNetworkMaker maker);
