/*
 * Runs DynLib against the system's math library and a path that does not exist, checking the
 * reasons given on failure and which object holds the library after a move.
 */
#include "platform/DynLib.h"

#include <gtest/gtest.h>

#include <utility>

namespace qm {
namespace {

constexpr const char *kMathLibrary = "libm.so.6";

TEST(DynLib, MissingLibraryGivesAReason) {
  DynLib lib;
  EXPECT_FALSE(lib.Open("/nonexistent/folder/libnothing.so"));
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_NE(lib.LastError().find("libnothing.so"), std::string::npos) << lib.LastError();

  // An empty path is refused before dlopen, with a reason of the class's own.
  EXPECT_FALSE(lib.Open(""));
  EXPECT_FALSE(lib.LastError().empty());
  EXPECT_EQ(lib.Symbol("cos"), nullptr);
  EXPECT_FALSE(lib.LastError().empty());
}

TEST(DynLib, LooksUpAndCallsAnExportedFunction) {
  DynLib lib;
  ASSERT_TRUE(lib.Open(kMathLibrary)) << lib.LastError();
  EXPECT_TRUE(lib.LastError().empty());
  // The cast has to match the C signature of cos, since a looked-up address carries no type.
  auto *cosine = reinterpret_cast<double (*)(double)>(lib.Symbol("cos"));
  ASSERT_NE(cosine, nullptr) << lib.LastError();
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(DynLib, MissingSymbolGivesAReason) {
  DynLib lib;
  ASSERT_TRUE(lib.Open(kMathLibrary)) << lib.LastError();
  EXPECT_EQ(lib.Symbol("qm_no_such_symbol"), nullptr);
  EXPECT_NE(lib.LastError().find("qm_no_such_symbol"), std::string::npos) << lib.LastError();
  // Empty and null names are turned away before dlsym, and a failed lookup leaves the library
  // open.
  EXPECT_EQ(lib.Symbol(""), nullptr);
  EXPECT_EQ(lib.Symbol(nullptr), nullptr);
  EXPECT_TRUE(lib.IsOpen());
}

TEST(DynLib, MoveHandsTheLibraryOver) {
  DynLib first;
  ASSERT_TRUE(first.Open(kMathLibrary)) << first.LastError();
  DynLib second(std::move(first));
  // The moved-from object can be asked because the move sets its handle to null.
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(second.IsOpen());
  EXPECT_NE(second.Symbol("sin"), nullptr);

  DynLib third;
  third = std::move(second);
  EXPECT_FALSE(second.IsOpen());
  EXPECT_NE(third.Symbol("sin"), nullptr);
  third.Close();
  EXPECT_FALSE(third.IsOpen());
  EXPECT_EQ(third.Symbol("sin"), nullptr);
}

} // namespace
} // namespace qm
