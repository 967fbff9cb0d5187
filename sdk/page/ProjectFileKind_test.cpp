/*
 * Checks that numbers turn into project file kinds and back, and which kinds count as symbol
 * libraries.
 */
#include "sdk/page/ProjectFileKind.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ProjectFileKind, NumbersNameTheKindsInTheirOrderAndOthersNone) {
  struct Row {
    int number;
    std::optional<ProjectFileKind> kind;
    bool symbolLibrary;
  };
  // -1 and 5 lie just outside the valid range of 0 to 4, so a bound that is off by one shows up
  // here.
  const Row rows[] = {
      {-1, std::nullopt, false},
      {0, ProjectFileKind::Picture, false},
      {1, ProjectFileKind::HmiLibrary, true},
      {2, ProjectFileKind::LogicLibrary, true},
      {3, ProjectFileKind::Style, false},
      {4, ProjectFileKind::Global, false},
      {5, std::nullopt, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.number);
    const std::optional<ProjectFileKind> kind = ProjectFileKindOf(row.number);
    EXPECT_EQ(kind, row.kind);
    if (kind) {
      EXPECT_EQ(static_cast<int>(*kind), row.number);
      EXPECT_EQ(IsSymbolLibrary(*kind), row.symbolLibrary);
    }
  }
}

} // namespace
