#pragma once
// The five kinds of file a project holds, each in a folder of its own under the project folder.
// The values are the places of the kinds in the new-file dialog's list and the explorer's rows.
enum class ProjectFileKind {
  Picture,
  HmiLibrary,
  LogicLibrary,
  Style,
  Global,
};
