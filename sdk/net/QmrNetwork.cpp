/*
 * Turns the settings of the project database into starts and stops of the web server, the link
 * server and the device clients, and passes free data between link peers and the host. Settings
 * are read from the database manager at the moment of a start, so a changed value counts from the
 * next one, and nothing starts while no manager is set. Server starts and stops run under
 * m_startMutex, the client list and its mark under m_devicesMutex; code that needs both takes them
 * in that order.
 */
#include "sdk/net/QmrNetwork.h"

#include "sdk/core/TextConvert.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/QMRProject.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::unique_ptr<IProjectNetwork> MakeQmrNetwork(CQMRProject &project) {
  return std::make_unique<QmrNetwork>(project);
}

// Every project made in a process that holds this layer gets its owner.
const bool g_registered = [] {
  // Runs during static initialization; the lambda returns a value only so that a namespace
  // constant can trigger the call.
  SetProjectNetworkMaker(&MakeQmrNetwork);
  return true;
}();

std::string Narrow(const CString &text) {
  // The converted array belongs to the caller; the returned string copies it before the array is
  // freed.
  const std::unique_ptr<char[]> bytes(WideToAnsi(text));
  return bytes.get();
}

// The first two words of a device subscription's request text.
std::string RequestHead(int page, int period) {
  // Two ints of at most 11 characters and 14 fixed ones, with the closing NUL, need 37 bytes, so
  // 64 never cuts the text.
  char head[64];
  std::snprintf(head, sizeof head, "page=%d period=%d ", page, period);
  return head;
}

} // namespace

QmrNetwork::QmrNetwork(CQMRProject &project) : m_project(project) {
  (void)g_registered;
  m_linkServer.SetOwner(this);
  m_webServer.SetOwner(this);
}

QmrNetwork::~QmrNetwork() {
  // Cleared before the servers close, so that data arriving on a receive thread meanwhile finds no
  // callback to call.
  m_netData.store(nullptr);
  CloseServers();
}

CString QmrNetwork::GetProjectName() const {
  return m_project.GetProjectName();
}

void QmrNetwork::DeliverNetData(const CString &sender, const unsigned char *data,
                                int length) const {
  // One load serves both the test and the call; a second load could return null if the callback
  // were cleared in between.
  if (NetDataCallback callback = m_netData.load())
    callback(sender.GetString(), data, length);
}

void QmrNetwork::SetDBManager(CDBManager *manager) {
  m_pDBManager.store(manager);
}

CDBManager *QmrNetwork::GetDBManager() const {
  return m_pDBManager.load();
}

void QmrNetwork::Report(const CString &message) const {
  // The message goes to the active project, which need not be m_project, and is dropped when there
  // is none.
  if (CQMRProject *project = GetActiveProject())
    project->ReportMessage(message, CString());
}

void QmrNetwork::StartServersOnStartup() {
  CDBManager *database = GetDBManager();
  if (database == nullptr) {
    Report(u"Could not get DBManager handle.");
    return;
  }
  // The comparison is exact: "True" or "1" leaves the server off. The two startup settings are
  // independent of each other.
  if (database->GetConfiguration(u"WebServerStartup") == u"true")
    ApplyWebServerSetting(true);
  if (database->GetConfiguration(u"qmrServerStartup") == u"true")
    ApplyLinkServerSetting(true);
}

void QmrNetwork::ApplyWebServerSetting(bool on) {
  // Held from the IsStarted test through Start, so two threads cannot both find the server stopped
  // and start it.
  std::lock_guard lock(m_startMutex);
  if (!on) {
    m_webServer.CloseWebServer();
    return;
  }
  CDBManager *database = GetDBManager();
  if (m_webServer.IsStarted() || database == nullptr)
    return;
  // Any other value, an absent one included, is overwritten with "true" and the start goes on. The
  // link server below refuses instead.
  if (database->GetConfiguration(u"WebServerUse") != u"true") {
    database->SetConfiguration(u"WebServerUse", u"true");
    Report(u"WebServerUse Set is not use. So set use true.");
  }
  const std::unique_ptr<char[]> name(WideToAnsi(m_project.GetProjectName()));
  const std::unique_ptr<char[]> address(WideToAnsi(database->GetConfiguration(u"WebServerIP")));
  const std::unique_ptr<char[]> port(WideToAnsi(database->GetConfiguration(u"WebServerPort")));
  m_webServer.Start(name.get(), address.get(), port.get());
}

void QmrNetwork::ApplyLinkServerSetting(bool on) {
  std::lock_guard lock(m_startMutex);
  if (!on) {
    m_linkServer.StopServer();
    return;
  }
  CDBManager *database = GetDBManager();
  if (m_linkServer.IsStarted() || database == nullptr)
    return;
  // Here the use setting is a real switch: anything but "true" is reported and ends the start, and
  // the database is left as it was.
  if (database->GetConfiguration(u"qmrServerUse") != u"true") {
    Report(u"qmrServerUse Set is not use.");
    return;
  }
  const std::string name = Narrow(m_project.GetProjectName());
  const std::string address = Narrow(database->GetConfiguration(u"qmrServerIP"));
  const std::string port = Narrow(database->GetConfiguration(u"qmrServerPort"));
  m_linkServer.Start(name.c_str(), address.c_str(), port.c_str(),
                     Narrow(database->GetConfiguration(u"qmrAllowPeers")));
}

bool QmrNetwork::IsDevicesConnected() const {
  std::lock_guard lock(m_devicesMutex);
  return m_devicesConnected;
}

void QmrNetwork::ConnectDevices(bool connect) {
  // Held until every device has been tried, so SendNetData and IsDevicesConnected wait on a slow
  // connect.
  std::lock_guard lock(m_devicesMutex);
  if (!connect) {
    DisconnectDevices();
    return;
  }
  // A repeated connect changes nothing; newly added devices are picked up only after a disconnect
  // and another connect.
  if (m_devicesConnected) {
    Report(u"Already device connected evented, disconnect event after connect event.");
    return;
  }
  CDBManager *database = GetDBManager();
  if (database == nullptr)
    return;
  // A copy of what connecting needs from the database, so that the network work below runs without
  // holding the tag lock.
  struct Device {
    CString key;
    std::string sysId, ip, port;
    int kind = 0;
    std::vector<std::pair<CString, std::string>> tags; // tag id, variable name
  };
  std::vector<Device> devices;
  bool anyTag = false;
  {
    qm::ScopedLock tagLock(database->GetTagLock());
    // Asks about the whole project, not one device: a device without tags of its own still
    // subscribes when other tags exist.
    anyTag = !database->GetTagMap().empty();
    for (const auto &[key, record] : database->GetMasterDeviceMap()) {
      if (key.IsEmpty() || record == nullptr)
        continue;
      Device device{
          key, Narrow(record->sysId), Narrow(record->ip), Narrow(record->port), record->kind, {}};
      // Tags belong to a device by equal sysId. The whole tag map is scanned per device, so 3
      // devices and 1000 tags cost 3000 comparisons under the lock.
      for (const auto &[tagId, tag] : database->GetTagMap())
        if (tag->sysId == CString(record->sysId))
          device.tags.emplace_back(tag->tagId, Narrow(tag->variable));
      devices.push_back(std::move(device));
    }
  }
  for (Device &device : devices) {
    auto client = std::make_unique<QmrClient>();
    client->SetOwner(this);
    client->SetDeviceKind(device.kind);
    client->Connect(device.ip.c_str(), device.sysId.c_str(), device.port.c_str());
    const bool online = client->IsConnected();
    {
      qm::ScopedLock tagLock(database->GetTagLock());
      const auto &map = database->GetMasterDeviceMap();
      // Looked up again by key, because the record may have been removed while the lock was free.
      const auto found = map.find(device.key);
      if (found != map.end() && found->second != nullptr)
        found->second->online = online;
    }
    // Offline clients are listed too; SendNetData passes over them by IsConnected. The reference
    // stays valid when the vector grows, since the vector holds pointers.
    QmrClient &listed = *m_clients.emplace_back(std::move(client));
    if (!online || device.kind != 1 || !anyTag)
      continue;
    constexpr int kPeriod = 100;
    qm::link::LinkSubscription subscription;
    subscription.period = kPeriod;
    std::string text = RequestHead(0, kPeriod);
    for (const auto &[tagId, name] : device.tags) {
      // The 1 is the space after the name. The head "page=0 period=100 " takes 18 bytes, so a
      // first name of 9 brings the text to 28; a text of exactly kMaxPayload still fits.
      if (text.size() + name.size() + 1 > std::size_t(qm::link::kMaxPayload)) {
        // Read before the subscription is moved away on the next line; the reset after it would
        // also lose the page number.
        const int page = subscription.page + 1;
        listed.Subscribe(std::move(subscription), text);
        subscription = {};
        subscription.page = page;
        subscription.period = kPeriod;
        text = RequestHead(page, kPeriod);
        // A name that no request text holds cannot be asked for.
        if (text.size() + name.size() + 1 > std::size_t(qm::link::kMaxPayload))
          continue;
      }
      text += name + " ";
      // Kept in step with the text: the tag id at index i belongs to the i-th name of this page.
      subscription.tagIds.push_back(tagId);
    }
    listed.Subscribe(std::move(subscription), text);
  }
  // Set even if some or all devices stayed offline; it marks that the connect was carried out, not
  // that links are up.
  m_devicesConnected = true;
}

// The caller must hold m_devicesMutex. Locking it here would lock a non-recursive mutex twice on
// the same thread.
void QmrNetwork::DisconnectDevices() {
  m_clients.clear();
  m_devicesConnected = false;
}

void QmrNetwork::SendNetData(const CString &name, const void *data, int length) {
  // Tested before the null check, so an oversized length is reported even without data. A length
  // of exactly kMaxPayload passes, and so does 0 with data.
  if (length > qm::link::kMaxPayload) {
    Report(u"error : Packet data too long. Separate packet data");
    return;
  }
  if (length < 0 || data == nullptr)
    return;
  // Sent before the devices lock is taken, so this part does not wait for a running
  // ConnectDevices.
  m_linkServer.SendNetData(name, data, length);
  std::lock_guard lock(m_devicesMutex);
  const std::string wanted = Narrow(name);
  // Every connected client of that name gets the data; when none matches, nothing is reported.
  for (const auto &client : m_clients)
    if (client->GetName() == wanted && client->IsConnected())
      client->SendNetData(data, length);
}

void QmrNetwork::CloseServers() {
  std::lock_guard lock(m_startMutex);
  m_linkServer.StopServer();
  m_webServer.CloseWebServer();
  // Taken second, after m_startMutex. Code that took the two in the opposite order could deadlock
  // with this.
  std::lock_guard devices(m_devicesMutex);
  DisconnectDevices();
}
