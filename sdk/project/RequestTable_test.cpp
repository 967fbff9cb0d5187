// Every fact the executor keeps about a request code, walked over the whole code range and
// checked against the sets the executor has always used.
#include "sdk/project/RequestTable.h"

#include "sdk/project/ProjectRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using enum RequestCopy;

using Codes = std::vector<int>;

// The search is linear, so neither the order of a list nor a code listed twice changes the answer.
bool In(const Codes &codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Both ends are included, and the run is appended to the extras, so calls can nest: Range(3, 7,
// Range(38, 40, {303, 304})) gives 303, 304, 38, 39, 40 and then 3 to 7. When from is above to,
// just the extras come back.
Codes Range(int from, int to, Codes more = {}) {
  for (int code = from; code <= to; ++code)
    more.push_back(code);
  return more;
}

// Beyond the highest code, so that the walk also sees codes without a row.
constexpr int kWalkEnd = 400;

// The lists state the facts a second time, apart from the table's rows, so a fact changed in a row
// alone makes a test here fail. A deliberate change has to be made in both places.
const Codes kEditCodes = {11, 12, 14,  20,  21,  22,  30,  31,  55,  56,  57, 63,
                          65, 67, 106, 108, 109, 211, 212, 214, 215, 220, 221};
const Codes kFreezeCodes = {43, 44, 45, 46, 47, 48, 54, 66, 100, 107, 126, 131, 227};
const Codes kTaskCodes = {130, 132};

// The three lists share no code, so the order of the checks does not matter. A code in none of
// them, such as 3, is expected to have no guard.
RequestGuard ExpectedGuard(int code) {
  if (In(kEditCodes, code))
    return RequestGuard::Edit;
  if (In(kFreezeCodes, code))
    return RequestGuard::Freeze;
  if (In(kTaskCodes, code))
    return RequestGuard::Task;
  return RequestGuard::None;
}

// The lambda runs once at start-up and joins the single codes with whole runs. A run takes in
// every number between its ends, so a code added inside one, say between 69 and 83, is expected to
// need a target.
const Codes kNeedsTarget = [] {
  Codes codes = {10,  11,  12,  14,  15,  16,  18,  19,  20,  21,  22,  23,  24,  25,  26,
                 27,  58,  59,  60,  61,  63,  89,  90,  100, 114, 115, 129, 130, 132, 200,
                 214, 215, 216, 218, 219, 220, 222, 223, 224, 225, 226, 227, 303, 304};
  for (const Codes &range :
       {Range(3, 7), Range(30, 40), Range(43, 57), Range(69, 83), Range(202, 212)})
    codes.insert(codes.end(), range.begin(), range.end());
  return codes;
}();
// Needing a slot and copying it are separate facts. Code 28 copies its first slot as text but is
// absent here, so it may be null; code 16 is listed although its first slot stays the caller's
// pointer.
const Codes kNeedsFirst = {8,   9,   11,  12,  15,  16,  17,  18,  19,  20,  21,  22,  23,
                           24,  25,  26,  58,  59,  60,  61,  62,  63,  72,  74,  79,  80,
                           81,  82,  84,  85,  86,  89,  90,  97,  98,  100, 107, 108, 109,
                           110, 111, 114, 124, 125, 126, 129, 130, 132, 133, 200, 214, 215,
                           216, 217, 218, 219, 220, 222, 223, 224, 225, 226, 227, 303, 304};
const Codes kNeedsSecond = {8, 9, 67, 110, 111, 124, 125, 126, 128, 131, 213, 221};
const Codes kNeedsThird = {18, 131, 218};

// Each list that holds the code adds its bit: 18 gives 1 + 2 + 8 = 11, 131 gives 4 + 8 = 12, and a
// code in no list gives 0.
std::uint8_t ExpectedRequiredSlots(int code) {
  return (In(kNeedsTarget, code) ? kSlotTarget : 0) | (In(kNeedsFirst, code) ? kSlotFirst : 0) |
         (In(kNeedsSecond, code) ? kSlotSecond : 0) | (In(kNeedsThird, code) ? kSlotThird : 0);
}

// Codes that share one copy pattern, written in the order first, second, third, target. The target
// is copied just for 84, 87, 88 and 101 to 104.
struct CopyGroup {
  Codes codes;
  RequestCopies copies;
};
const CopyGroup kCopyGroups[] = {
    {{8, 9, 10, 15, 23, 58, 62, 110, 111, 114, 219}, {Text, Text, None, None}},
    {{11, 19, 20, 25, 28, 60,  61,  72,  74,  79,  80,  81,  82,  85,  92,
      93, 94, 95, 97, 98, 106, 107, 108, 120, 129, 130, 132, 200, 224, 226},
     {Text, None, None, None}},
    {{16, 17, 24, 59, 89, 90, 133, 216, 217, 222, 223}, {None, Text, Text, None}},
    {{18, 26, 118, 119, 218, 225}, {None, Text, None, None}},
    {{100, 124, 125, 126, 227}, {None, None, Text, None}},
    {{65, 67, 105, 128, 213, 221}, {Value4, Text, None, None}},
    {{66, 131}, {Value4, Text, Text, None}},
    {{3, 4, 5, 6, 38, 39, 204, 205, 206}, {Value4, Value8, None, None}},
    {{7, 203}, {Value4, Value4, None, None}},
    {{122}, {Value4, Value4, Value1, None}},
    {{32, 33, 34, 35, 36, 37, 208, 209, 210}, {Value4, Value4, Value4, None}},
    {{40, 207}, {Value4, Value2, Value8, None}},
    {{64, 77, 78, 115}, {Value1, None, None, None}},
    {{69, 70, 71, 73, 83, 99, 303, 304}, {Value4, None, None, None}},
    {{84}, {Text, Value4, Value4, Text}},
    {{86}, {Text, Value4, Value4, None}},
    {{87, 88, 101, 102}, {Text, Text, Text, Text}},
    {{103, 104}, {Text, None, Text, Text}},
};

// The first group that holds the code decides, so a code belongs in one group; a later entry would
// not be read. A code in no group, such as 27, gets the default pattern, None in all four slots.
RequestCopies ExpectedCopies(int code) {
  for (const CopyGroup &group : kCopyGroups)
    if (In(group.codes, code))
      return group.copies;
  return {};
}

// This has to stay above kFamilies, which copies it: both are built at start-up in the order of
// their definitions, so from below it would be copied before it is filled.
const Codes kRendezvousCodes = {29, 41, 42, 68, 96, 112, 113, 127, 201, 302};

// Code 40 alone merges across targets. The 3D wheel, 207, is in neither case and is expected not
// to merge.
RequestMerge ExpectedMerge(int code) {
  if (code == 40)
    return RequestMerge::AnyTarget;
  if (In({7, 27, 202, 203, 303, 304}, code))
    return RequestMerge::SameTarget;
  return RequestMerge::None;
}

using enum RequestFamily;

// The groups also tell the tests which codes exist. A new row's code has to join one of them, or
// the comparison of its family fails.
struct FamilyGroup {
  RequestFamily family;
  Codes codes;
};
// The codes each executor function runs.
const FamilyGroup kFamilies[] = {
    {Pointer, Range(3, 7, Range(38, 40, {303, 304}))},
    {Key, Range(32, 37)},
    {ViewCommand, Range(43, 57, {19, 27, 30, 31})},
    {Selection, Range(69, 83, {115})},
    {Page, Range(20, 26, Range(58, 62, {10, 11, 12, 14, 15, 16, 18, 89, 90, 100, 129}))},
    {Document, {17, 124, 125, 126}},
    {ProjectFile, {67, 107, 108, 110, 111, 128, 131, 133}},
    {ProjectView, {8, 9, 63, 109, 114, 130, 132}},
    {Runtime, {64, 84, 85, 86, 97, 98, 99}},
    {Renderer3D, Range(202, 212)},
    {Page3D, Range(222, 227, {200, 214, 215, 216, 218, 219, 220})},
    {Document3D, {213, 217, 221}},
    {Script, {87, 88, 92, 93, 94, 95, 101, 102, 103, 104}},
    {File, {28, 65, 66, 105, 117}},
    {Variable, {118, 119, 120}},
    {Worker, {106, 121, 122, 123, 300, 301}},
    {Rendezvous, kRendezvousCodes},
};

// An empty result means that no executor function runs the code, and so that no row is expected.
std::optional<RequestFamily> ExpectedFamily(int code) {
  for (const FamilyGroup &group : kFamilies)
    if (In(group.codes, code))
      return group.family;
  return std::nullopt;
}

// This test starts from the rows, so it also catches a row whose code lies outside the range that
// the other tests walk.
TEST(RequestTable, EveryRowKeepsItsCodesFacts) {
  std::set<std::string> names;
  for (const RequestRow &row : GetRequestRows()) {
    // The row's family is wrapped in an optional so that a code in no group, which yields nullopt,
    // counts as a mismatch.
    EXPECT_EQ(std::optional(row.family), ExpectedFamily(row.code)) << row.name;
    EXPECT_EQ(row.guard, ExpectedGuard(row.code)) << row.name;
    EXPECT_EQ(row.required, ExpectedRequiredSlots(row.code)) << row.name;
    EXPECT_EQ(row.merge, ExpectedMerge(row.code)) << row.name;
    const RequestCopies expected = ExpectedCopies(row.code);
    EXPECT_EQ(row.copies.first, expected.first) << row.name;
    EXPECT_EQ(row.copies.second, expected.second) << row.name;
    EXPECT_EQ(row.copies.third, expected.third) << row.name;
    EXPECT_EQ(row.copies.target, expected.target) << row.name;
    // Addresses are compared, so an equal copy is not enough. Of two rows with the same code, the
    // lookup can return one, and the other fails here.
    EXPECT_EQ(FindRequestRow(row.code), &row) << row.name;
    EXPECT_TRUE(names.insert(row.name).second) << "two rows named " << row.name;
  }
}

// A code that an executor runs has a row, and a code without a row has no fact at all.
TEST(RequestTable, ExactlyTheExecutedCodesHaveRows) {
  // The walk covers -1 to 2 below the lowest code, gaps such as 13, 91 and 116, and everything
  // from 305 up to the end.
  for (int code = -1; code <= kWalkEnd; ++code) {
    const RequestRow *row = FindRequestRow(code);
    EXPECT_EQ(row != nullptr, ExpectedFamily(code).has_value()) << code;
    // Here the expected lists themselves are checked: 13 mistyped into kEditCodes, for example,
    // would show up as a fact without a row.
    if (row == nullptr) {
      EXPECT_EQ(ExpectedGuard(code), RequestGuard::None) << code;
      EXPECT_EQ(ExpectedRequiredSlots(code), 0) << code;
      EXPECT_EQ(ExpectedMerge(code), RequestMerge::None) << code;
      const RequestCopies copies = ExpectedCopies(code);
      EXPECT_TRUE(copies.first == None && copies.second == None && copies.third == None &&
                  copies.target == None)
          << code;
    }
  }
}

// Asking by code also exercises the answer for codes without a row, which the test over the rows
// cannot reach.
TEST(RequestTable, EveryCodeKeepsItsGuard) {
  for (int code = -1; code <= kWalkEnd; ++code)
    EXPECT_EQ(GetRequestGuard(code), ExpectedGuard(code)) << code;
}

// The whole mask is compared, so a needless slot fails just as a forgotten one does.
TEST(RequestTable, EveryCodeKeepsItsRequiredSlots) {
  for (int code = -1; code <= kWalkEnd; ++code)
    EXPECT_EQ(GetRequiredSlots(code), ExpectedRequiredSlots(code)) << code;
}

TEST(RequestTable, EveryCodeKeepsItsCopies) {
  for (int code = -1; code <= kWalkEnd; ++code) {
    const RequestCopies copies = GetRequestCopies(code);
    const RequestCopies expected = ExpectedCopies(code);
    EXPECT_EQ(copies.first, expected.first) << code;
    EXPECT_EQ(copies.second, expected.second) << code;
    EXPECT_EQ(copies.third, expected.third) << code;
    EXPECT_EQ(copies.target, expected.target) << code;
  }
}

// Both answers are checked: true for the ten listed codes and false for the rest of the walk.
TEST(RequestTable, EveryCodeKeepsItsRendezvousAndMerge) {
  for (int code = -1; code <= kWalkEnd; ++code) {
    EXPECT_EQ(IsRendezvousRequest(code), In(kRendezvousCodes, code)) << code;
    EXPECT_EQ(GetRequestMerge(code), ExpectedMerge(code)) << code;
  }
}

// A null slot fails the check exactly when the code needs that slot.
TEST(RequestTable, ANullSlotFailsOnlyTheCodesThatNeedIt) {
  int value = 0;
  for (int code = -1; code <= kWalkEnd; ++code) {
    // The four low bits of nulls say which slots are null, so 0 to 15 covers every combination.
    for (std::uint8_t nulls = 0; nulls < 16; ++nulls) {
      const auto slot = [&](std::uint8_t bit) -> const void * {
        return nulls & bit ? nullptr : &value;
      };
      // Posted with null slots, so nothing is copied; the slots are set afterwards.
      ProjectRequest r(code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      r.pTarget = const_cast<void *>(slot(kSlotTarget));
      r.pFirst = const_cast<void *>(slot(kSlotFirst));
      r.pSecond = const_cast<void *>(slot(kSlotSecond));
      r.pThird = const_cast<void *>(slot(kSlotThird));
      // Code 131 needs mask 12, so nulls 3 must pass and nulls 4 must fail.
      EXPECT_EQ(HasRequiredSlots(r), (ExpectedRequiredSlots(code) & nulls) == 0)
          << code << " nulls " << int(nulls);
      // Codes 22 and 215 free what their first slot holds.
      r.pFirst = nullptr;
    }
  }
}

} // namespace
