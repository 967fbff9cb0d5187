// The variables of a pop-up trend from its names text: splitting, resolving by kind, and the
// messages of the names dropped.
#include "sdk/dialogs/TrendNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A resolver over a fixed set of known names, recording what it was asked.
struct Resolver {
  // The mapped number serves twice: as the type code and as the memory pValue points at. The map
  // must therefore outlive the descriptors that were resolved from it.
  std::map<std::u16string, int> known;
  std::vector<std::u16string> asked;
  void operator()(const CString &name, VariableStruct *variable) {
    asked.emplace_back(name.GetString());
    const auto found = known.find(name.GetString());
    if (found != known.end()) {
      variable->type = found->second;
      variable->pValue = &found->second;
    }
  }
};

// Copies the names out as plain strings, so a whole result compares with one EXPECT_EQ and the
// order counts too.
std::vector<std::u16string> Names(const TrendNames &names) {
  std::vector<std::u16string> texts;
  for (const VariableStruct &variable : names.variables)
    texts.emplace_back(variable.name);
  return texts;
}

std::vector<std::u16string> Errors(const TrendNames &names) {
  std::vector<std::u16string> texts;
  for (const CString &error : names.errors)
    texts.emplace_back(error.GetString());
  return texts;
}

TEST(TrendNames, KnownNamesResolveInOrderAndUnknownOnesAreDroppedWithTheKindsMessage) {
  struct Case {
    int kind;
    const char16_t *names;
    std::vector<std::u16string> resolved;
    std::vector<std::u16string> errors;
  };
  const Case cases[] = {
      {0, u"@P.a @P.b", {u"@P.a", u"@P.b"}, {}},
      {0,
       u"@P.b @P.x @P.a",
       {u"@P.b", u"@P.a"},
       {u"@P.x - error : Could not find Tag Data Struct."}},
      {1, u"a.b nope", {u"a.b"}, {u"nope - error : Could not find variable."}},
      {0, u"", {}, {}},
      // Doubled spaces make no empty name.
      {1, u"a.b  @P.a ", {u"a.b", u"@P.a"}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::u16string(c.names).size());
    Resolver resolver{{{u"@P.a", 1}, {u"@P.b", 2}, {u"a.b", 4}}, {}};
    // The lambda passes on to the local resolver by reference. Handing over the resolver itself
    // would make std::function copy it: asked would fill up in the copy, and pValue would point
    // into the copy's map.
    const TrendNames names = ResolveTrendNames(
        c.kind, CString(c.names), [&](const CString &n, VariableStruct *v) { resolver(n, v); });
    EXPECT_EQ(Names(names), c.resolved);
    EXPECT_EQ(Errors(names), c.errors);
  }
}

// The descriptor is copied into the result after the resolver returns, so this checks that type
// and pointer survive that copy. The pointer must be the address of value itself, not of a
// duplicate.
TEST(TrendNames, ResolvedDescriptorsKeepWhatTheResolverFilledIn) {
  int value = 7;
  const TrendNames names =
      ResolveTrendNames(1, CString(u"v"), [&](const CString &, VariableStruct *variable) {
        variable->type = 4;
        variable->pValue = &value;
      });
  ASSERT_EQ(names.variables.size(), 1u);
  EXPECT_EQ(names.variables[0].type, 4);
  EXPECT_EQ(names.variables[0].pValue, &value);
}

TEST(TrendNames, ANameLongerThanADescriptorHoldsIsDroppedUnresolved) {
  const std::u16string fits(63, u'a');
  // 64 characters, one more than fits. The long name stands first in the text below, so the test
  // also shows that a dropped name does not end the pass.
  const std::u16string tooLong = fits + u"b";
  // Cut to 63 characters the long name would be the known one.
  Resolver resolver{{{fits, 1}}, {}};
  for (const int kind : {0, 1}) {
    resolver.asked.clear();
    const TrendNames names =
        ResolveTrendNames(kind, CString((tooLong + u" " + fits).c_str()),
                          [&](const CString &n, VariableStruct *v) { resolver(n, v); });
    EXPECT_EQ(Names(names), std::vector<std::u16string>{fits});
    const std::u16string message = kind == 0 ? u" - error : Could not find Tag Data Struct."
                                             : u" - error : Could not find variable.";
    EXPECT_EQ(Errors(names), std::vector<std::u16string>{tooLong + message});
    // Only the short name may reach the resolver: the length is checked before the call, and the
    // long name's descriptor keeps its null pointer.
    EXPECT_EQ(resolver.asked, std::vector<std::u16string>{fits});
  }
}

} // namespace
