/*
 * Finds a plug-in's files under the module folder and compares the version recorded in its module
 * with a release tag. CheckInstalledVersion ties the parts together: it refuses a name that
 * IsPlainName rejects, builds the native folder path, looks for the module there, and only then
 * reads its version and sets it against the numbers TagNumbers takes from the tag. The path
 * builders check nothing themselves, so a name has to pass IsPlainName before it reaches them.
 */
#include "addinhall/PluginVersion.h"

#include "platform/File.h"
#include "platform/ModuleVersion.h"

#include <filesystem>
#include <limits>

namespace qm::addin {

namespace fs = std::filesystem;

bool IsPlainName(const CString &name) {
  if (name.IsEmpty() || name == u"." || name == u"..")
    return false;
  // Going by GetLength rather than up to a terminator means an embedded NUL is met here and
  // refused as a character below 0x20.
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (c < 0x20 || c == 0x7F || c == u'\\' || c == u'/' || c == u':')
      return false;
  }
  return true;
}

fs::path NativePluginRoot(const CString &moduleFolder) {
  // Without a trailing separator, so that a link named there is seen, not followed.
  return NativePath(moduleFolder) / "plugin";
}

fs::path NativePluginFolder(const CString &moduleFolder, const CString &pluginName) {
  return NativePluginRoot(moduleFolder) / ToUtf8(pluginName);
}

// Plain concatenation: moduleFolder must already end with a separator, or its last component would
// run into "plugin".
CString PluginModulePath(const CString &moduleFolder, const CString &pluginName) {
  return moduleFolder + u"plugin/" + pluginName + u"/" + pluginName + u".so";
}

std::array<std::uint32_t, 4> TagNumbers(const CString &tag) {
  CString text = tag;
  text.Remove(u'r');
  text.Remove(u'v');
  std::array<std::uint32_t, 4> numbers{};
  int position = 0;
  for (std::uint32_t &number : numbers) {
    CString piece = text.Tokenize(u".,", position);
    // A negative position means the tag has run out, so the remaining numbers keep the zeros they
    // were initialised with: "r1.2" gives 1, 2, 0, 0.
    if (position < 0)
      break;
    piece.Trim();
    std::uint64_t value = 0;
    // The cap is applied after each digit, so value * 10 stays far below the 64-bit limit however
    // long the piece is: 99999999999 ends as 4294967295 instead of wrapping.
    for (int i = 0; i < piece.GetLength() && piece[i] >= u'0' && piece[i] <= u'9'; ++i)
      value = std::min<std::uint64_t>(value * 10 + (piece[i] - u'0'),
                                      std::numeric_limits<std::uint32_t>::max());
    number = static_cast<std::uint32_t>(value);
  }
  return numbers;
}

Availability CheckInstalledVersion(const CString &moduleFolder, const CString &pluginName,
                                   const CString &tag) {
  Availability availability;
  if (moduleFolder.IsEmpty() || !IsPlainName(pluginName))
    return availability;
  const fs::path folder = NativePluginFolder(moduleFolder, pluginName);
  const fs::path module = folder / (ToUtf8(pluginName) + ".so");
  // With an error code these queries return false instead of throwing, so a path that cannot be
  // examined is treated like a missing one and offers an install.
  std::error_code ec;
  if (!fs::is_directory(folder.parent_path(), ec) || !fs::is_directory(folder, ec) ||
      !fs::is_regular_file(module, ec)) {
    availability.install = true;
    return availability;
  }
  const ModuleVersion installed = ReadModuleVersion(FromUtf8(module.string()));
  const std::array<std::uint32_t, 4> offered = TagNumbers(tag);
  for (std::size_t i = 0; i < offered.size(); ++i)
    if (offered[i] > installed.numbers[i])
      availability.update = true;
  return availability;
}

} // namespace qm::addin
