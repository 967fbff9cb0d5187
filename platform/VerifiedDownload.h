#pragma once
// A download that lands only when it is whole and what was expected: the reply goes into a new
// temporary file beside its destination, its SHA-256 taken as it arrives, and the file is put
// in place only when the reply was a success of the expected size and digest. Anything else
// leaves no file behind. Used for setup programs and plug-in modules.
#include "platform/Export.h"
#include "platform/Http.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace qm {

using Sha256Hash = std::array<unsigned char, 32>;

// The hash of a "sha256:<hex>" digest (prefix in any case, 64 hex digits, nothing else around
// them); nothing for any other text.
QM_EXPORT std::optional<Sha256Hash> ParseSha256Digest(const CString &digest);

struct DownloadCheck {
  std::optional<Sha256Hash> sha256;  // the body's hash must equal it
  std::optional<std::uint64_t> size; // the body must have exactly this many bytes
};

// Fetches the request into folder/name (name must be one file name). True when the file is in
// place; false, with no file left and an existing one of that name untouched, on any failure:
// the request failed or was aborted, the status was not 2xx, the size or the digest differ, or
// the file could not be written. Never follows a link at the temporary file's name.
QM_EXPORT bool DownloadCheckedFile(const HttpRequest &request, const std::filesystem::path &folder,
                                   const std::filesystem::path &name, const DownloadCheck &check);

} // namespace qm
