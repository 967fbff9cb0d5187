#pragma once
// The plug-in list server's list and one plug-in's release description: the two JSON replies,
// the HTTP client that fetches them and the texts of its error codes.
#include "platform/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm::addin {

struct PluginListEntry {
  CString serverName;
  CString pluginName;
  CString address; // the URL of the release description
  CString version; // as the list shows it
};

struct ReleaseAsset {
  CString url;
  CString name;
  std::int64_t size = 0;
  CString digest; // "sha256:<hex>", or empty when the release gives none
};

struct ReleaseInfo {
  CString name;
  CString tag;
  CString pageUrl;
  CString notes;
  std::vector<ReleaseAsset> assets;
};

// Reads a list reply (UTF-8 JSON). Keeps the elements whose "bit" matches the host ("64" or
// "32"), in order. False when the reply is not JSON or a member has the wrong type; a root
// without a "quorvelts" array gives an empty list.
bool ParsePluginList(const std::string &reply, bool host64, std::vector<PluginListEntry> &entries);
// Reads a release description. False when the reply is not JSON, a member has the wrong type
// or an asset's "size" is missing, negative or not an integer.
bool ParseReleaseInfo(const std::string &reply, ReleaseInfo &release);

// The error codes of a request, 0 on success.
inline constexpr std::uint32_t kErrorTimeout = 12002;
inline constexpr std::uint32_t kErrorInternal = 12004;
inline constexpr std::uint32_t kErrorInvalidUrl = 12005;
inline constexpr std::uint32_t kErrorUnrecognizedScheme = 12006;
inline constexpr std::uint32_t kErrorNameNotResolved = 12007;
inline constexpr std::uint32_t kErrorCannotConnect = 12029;
inline constexpr std::uint32_t kErrorCertDate = 12035;
inline constexpr std::uint32_t kErrorCertName = 12038;
inline constexpr std::uint32_t kErrorCertAuthority = 12045;
inline constexpr std::uint32_t kErrorRedirectFailed = 12156;

// The text shown for an error code; "UnKnown" for a code without one.
CString FormatInternetError(std::uint32_t code);

// Sends verb to url (http or https) with body and puts the reply's body, decoded as UTF-8 as a
// whole, into reply. Returns 0, or the error code of the failure; another scheme sends nothing.
// A reply whose status is not 2xx still counts as a reply. extraCaFile: the trusted
// authorities (PEM) instead of the system's; empty: the system's.
std::uint32_t HttpRequestText(const CString &url, const CString &verb, const std::string &body,
                              std::string &reply, const CString &extraCaFile = CString());
// POSTs to path on the list server (a base URL: scheme, host, port) and returns the whole
// reply, read to its end within an overall time-out; empty on any failure.
std::string PluginListHttpPost(const CString &server, const CString &path,
                               const CString &extraCaFile = CString());

// True for a base URL whose host is the loopback interface.
bool IsLoopbackUrl(const CString &url);

} // namespace qm::addin
