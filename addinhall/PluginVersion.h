#pragma once
// Where an installed plug-in lives and whether a release installs or updates it.
#include "platform/String.h"

#include <array>
#include <cstdint>
#include <filesystem>

namespace qm::addin {

// True for a name that can be one file or folder name: not empty, ".", "..", and without "\",
// "/", ":", NUL or a control character.
bool IsPlainName(const CString &name);

// "plugin/" under the module folder (which ends with a separator) and "plugin/<name>" in it, as
// native paths that take these components exactly as named: a folder whose name differs only
// in case is another plug-in's.
std::filesystem::path NativePluginRoot(const CString &moduleFolder);
std::filesystem::path NativePluginFolder(const CString &moduleFolder, const CString &pluginName);
// The plug-in's module "plugin/<name>/<name>.so".
CString PluginModulePath(const CString &moduleFolder, const CString &pluginName);

// The four numbers of a release tag: lower-case letters r and v dropped, split at runs of "."
// and ",", each piece's leading decimal digits (0 without), further pieces ignored.
std::array<std::uint32_t, 4> TagNumbers(const CString &tag);

struct Availability {
  bool install = false;
  bool update = false;
};

// Whether the release with tag installs or updates the plug-in: install when its module is
// missing, update when a tag number is greater than the installed one at the same place,
// neither for a current module, an empty module folder or a name that is not plain.
Availability CheckInstalledVersion(const CString &moduleFolder, const CString &pluginName,
                                   const CString &tag);

} // namespace qm::addin
