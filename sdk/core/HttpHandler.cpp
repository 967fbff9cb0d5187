/*
 * Splits a server address into scheme, name and port, builds object URLs from them and downloads
 * one object into a local file. SetServerAddress has to come first, since DownloadFile gets its
 * URL from MakeUrl, which reads the stored parts. DownloadFile keeps the transfer in m_lastResult
 * and puts its own reasons for refusal there too, so one error text serves both kinds of failure.
 */
#include "sdk/core/HttpHandler.h"

#include "platform/File.h"
#include "platform/StringNumber.h"

#include <filesystem>

void CHttpHandler::SetServerAddress(const CString &address) {
  CString rest = address;
  m_secure = false;
  if (rest.Left(7) == u"http://") {
    rest = rest.Mid(7);
  } else if (rest.Left(8) == u"https://") {
    rest = rest.Mid(8);
    m_secure = true;
  }
  const int colon = rest.Find(u':');
  if (colon > 0) {
    m_serverName = rest.Left(colon);
    m_port = qm::ReadInt(rest.Mid(colon + 1));
  } else {
    m_serverName = rest;
    m_port = 0;
  }
}

CString CHttpHandler::MakeUrl(const CString &object) const {
  CString url = m_secure ? u"https://" : u"http://";
  url += m_serverName;
  if (m_port > 0)
    url.AppendFormat(u":%d", m_port);
  // The emptiness test comes first, so object[0] is not read from an empty path.
  if (object.IsEmpty() || object[0] != u'/')
    url += u'/';
  url += object;
  return url;
}

void CHttpHandler::SetTimeouts(int connectTimeoutMs, int timeoutMs) {
  m_connectTimeoutMs = connectTimeoutMs;
  m_timeoutMs = timeoutMs;
}

bool CHttpHandler::DownloadFile(const CString &object, const CString &target) {
  qm::HttpRequest request;
  request.url = MakeUrl(object);
  request.userAgent = kAgent;
  request.http10 = true;
  request.connectTimeoutMs = m_connectTimeoutMs;
  request.timeoutMs = m_timeoutMs;
  m_lastResult = qm::HttpFetch(request);
  if (!m_lastResult.Ok())
    return false;
  // An error or redirect reply may carry any body, even picture bytes: only a success counts.
  if (m_lastResult.statusCode < 200 || m_lastResult.statusCode > 299) {
    m_lastResult.error.Format(u"reply status %d", m_lastResult.statusCode);
    return false;
  }
  const std::string &body = m_lastResult.body;
  if (body.empty()) {
    m_lastResult.error = u"empty reply";
    return false;
  }
  // Text and error pages begin with a printable character; image data does not.
  const auto first = static_cast<unsigned char>(body[0]);
  // An opening '<' (60) is refused, while 0x89 (137), the first byte of a PNG, passes.
  if (first >= 33 && first <= 127) {
    m_lastResult.error = u"reply is text";
    return false;
  }
  qm::FileWriter file;
  if (file.Open(target) && file.WriteBytes(body.data(), body.size()) && file.Close())
    return true;
  // The failure text is read before the clean-up, and the error_code overload keeps a removal that
  // fails from throwing.
  m_lastResult.error = qm::FromUtf8(file.LastError());
  file.Close();
  std::error_code ec;
  std::filesystem::remove(qm::NativePath(target), ec);
  return false;
}
