#pragma once
// What a module file holds, read from its ELF sections: its version (major, minor, build,
// revision), from an ELF note that the module carries: note name "QMR", type
// kModuleVersionNoteType, four 32-bit numbers. The file is read, never loaded, and every offset and
// size in it is checked against the file's size.
#include "platform/Export.h"
#include "platform/String.h"

#include <array>
#include <cstdint>

namespace qm {

inline constexpr std::uint32_t kModuleVersionNoteType = 1;

struct ModuleVersion {
  std::array<std::uint32_t, 4> numbers{};
  bool found = false;
};

// The module's version; not found (0.0.0.0) when the file is missing, is not a 64-bit
// little-endian ELF file or carries no version note.
QM_EXPORT ModuleVersion ReadModuleVersion(const CString &path);
// "%d.%d.%d.%d", or the empty text for a version not found.
QM_EXPORT CString ModuleVersionText(const ModuleVersion &version);

// What a file offered as a task module is, read from its dynamic symbols without loading it.
enum class TaskModuleFile {
  Missing,   // no regular file at the path
  NotModule, // not a 64-bit little-endian x86-64 ELF shared object
  NoOnTask,  // a shared object that defines no OnTask function
  Module,
};
QM_EXPORT TaskModuleFile CheckTaskModuleFile(const CString &path);

} // namespace qm
