#pragma once
// The download client of a page's image elements: given a server address once, it fetches one
// object of that server into a local file. Replies that look like text (an error page) are
// refused, and so are replies other than 2xx and empty and cut-off replies, so a failed
// download never leaves a file.
#include "platform/Http.h"
#include "platform/String.h"

class CHttpHandler {
public:
  static constexpr const char16_t *kAgent = u"QMRVEL WORLD";
  static constexpr int kConnectTimeoutMs = 10000;
  static constexpr int kTimeoutMs = 60000;

  CHttpHandler() = default;
  virtual ~CHttpHandler() = default;

  // Takes the server name and port (0: the scheme's default) from "http://name:port",
  // "https://name" or a bare "name[:port]"; https stays https.
  void SetServerAddress(const CString &address);
  // Downloads the object path of the server into the target file. True only when a complete,
  // non-empty 2xx reply whose first byte is not printable ASCII (33 to 127) was written whole.
  bool DownloadFile(const CString &object, const CString &target);

  const CString &GetServerName() const { return m_serverName; }
  int GetPort() const { return m_port; }
  bool IsSecure() const { return m_secure; }
  // The URL of an object path of the server.
  CString MakeUrl(const CString &object) const;
  // Overrides the time-outs of later downloads.
  void SetTimeouts(int connectTimeoutMs, int timeoutMs);
  // The transfer of the last download, for its error text.
  const qm::HttpResult &GetLastResult() const { return m_lastResult; }

private:
  CString m_serverName;
  int m_port = 0;
  bool m_secure = false;
  int m_connectTimeoutMs = kConnectTimeoutMs;
  int m_timeoutMs = kTimeoutMs;
  qm::HttpResult m_lastResult;
};
