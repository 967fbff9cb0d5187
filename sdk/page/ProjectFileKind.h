#pragma once
// The five kinds of file a project holds, each in a folder of its own under the project folder.
// The numbers are those that the C API and the project's requests carry, and the places of the
// kinds in the new-file dialog's list and the explorer's rows.
#include <optional>

enum class ProjectFileKind {
  Picture,
  HmiLibrary,
  LogicLibrary,
  Style,
  Global,
};

// The kind of that number; none for a number of no kind (outside input, e.g. through the C API).
constexpr std::optional<ProjectFileKind> ProjectFileKindOf(int number) {
  if (number < static_cast<int>(ProjectFileKind::Picture) ||
      number > static_cast<int>(ProjectFileKind::Global))
    return std::nullopt;
  return static_cast<ProjectFileKind>(number);
}

// The libraries whose pages hold symbols in their defs.
constexpr bool IsSymbolLibrary(ProjectFileKind kind) {
  return kind == ProjectFileKind::HmiLibrary || kind == ProjectFileKind::LogicLibrary;
}
