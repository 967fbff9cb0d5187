/*
 * Checks what becomes of a request between posting and its end: which arguments are copied, which
 * neighbours merge when popped, and how the poster learns the outcome. The queue tests post to a
 * CQMRProject and then pop, clear or execute the requests themselves, so the state in between can
 * be examined. A popped request belongs to the test, and its copies last as long as it does. The
 * completion tests need no project and call RequestCompletion directly.
 */
#include "sdk/project/ProjectRequest.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeRect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using enum RequestCopy;

TEST(ProjectRequest, CopiesFollowTheCodeTable) {
  struct Case {
    int code;
    RequestCopies copies;
  };
  // The kinds stand in the order first, second, third, target. The last row takes a code outside
  // the table, which must copy nothing.
  const Case cases[] = {
      {8, {Text, Text, None, None}},         {219, {Text, Text, None, None}},
      {28, {Text, None, None, None}},        {226, {Text, None, None, None}},
      {16, {None, Text, Text, None}},        {223, {None, Text, Text, None}},
      {18, {None, Text, None, None}},        {100, {None, None, Text, None}},
      {65, {Value4, Text, None, None}},      {66, {Value4, Text, Text, None}},
      {3, {Value4, Value8, None, None}},     {7, {Value4, Value4, None, None}},
      {122, {Value4, Value4, Value1, None}}, {32, {Value4, Value4, Value4, None}},
      {40, {Value4, Value2, Value8, None}},  {64, {Value1, None, None, None}},
      {69, {Value4, None, None, None}},      {84, {Text, Value4, Value4, Text}},
      {86, {Text, Value4, Value4, None}},    {87, {Text, Text, Text, Text}},
      {103, {Text, None, Text, Text}},       {21, {None, None, None, None}},
      {121, {None, None, None, None}},       {9999, {None, None, None, None}},
  };
  for (const Case &c : cases) {
    const RequestCopies copies = GetRequestCopies(c.code);
    EXPECT_EQ(copies.first, c.copies.first) << c.code;
    EXPECT_EQ(copies.second, c.copies.second) << c.code;
    EXPECT_EQ(copies.third, c.copies.third) << c.code;
    EXPECT_EQ(copies.target, c.copies.target) << c.code;
  }
}

TEST(ProjectRequest, CallerArgumentsMayChangeRightAfterPosting) {
  CQMRProject project;
  std::int32_t x = 5;
  std::int16_t delta = -120;
  std::int32_t point[2] = {11, 22};
  char16_t page[] = u"page";
  char16_t object[] = u"obj";
  char16_t function[] = u"fn";
  char16_t arguments[] = u"1,2";
  int target = 0;
  // The three posts cover the ways a slot is kept: values of 4, 2 and 8 bytes, four texts, and
  // plain pointers.
  project.PostRequest(kRequestMouseWheel, &x, &delta, point, &target);
  project.PostRequest(kRequestLuaCall, page, object, function, arguments);
  project.PostRequest(kRequestBarrier, page, &x, nullptr, &target);
  // Overwritten before anything is popped, so a slot that still pointed at the caller's variables
  // would show the new values below.
  x = 99;
  delta = 7;
  point[0] = point[1] = 0;
  page[0] = object[0] = function[0] = arguments[0] = u'X';

  std::unique_ptr<ProjectRequest> wheel = project.PopRequest();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->pTarget, &target) << "an uncopied slot keeps the caller's pointer";
  std::int32_t value4 = 0;
  std::int16_t value2 = 0;
  std::int32_t value8[2] = {};
  std::memcpy(&value4, wheel->pFirst, 4);
  std::memcpy(&value2, wheel->pSecond, 2);
  std::memcpy(value8, wheel->pThird, 8);
  EXPECT_EQ(value4, 5);
  EXPECT_EQ(value2, -120);
  EXPECT_EQ(value8[0], 11);
  EXPECT_EQ(value8[1], 22);

  std::unique_ptr<ProjectRequest> call = project.PopRequest();
  ASSERT_NE(call, nullptr);
  // "page" takes the record's short-text buffer; the other three texts fit as well but find it
  // used and go into strings of their own.
  EXPECT_EQ(CString(static_cast<const char16_t *>(call->pFirst)), CString(u"page"));
  EXPECT_EQ(CString(static_cast<const char16_t *>(call->pSecond)), CString(u"obj"));
  EXPECT_EQ(CString(static_cast<const char16_t *>(call->pThird)), CString(u"fn"));
  EXPECT_EQ(CString(static_cast<const char16_t *>(call->pTarget)), CString(u"1,2"));

  std::unique_ptr<ProjectRequest> barrier = project.PopRequest();
  ASSERT_NE(barrier, nullptr);
  EXPECT_EQ(barrier->pFirst, page) << "code 121 copies nothing";
  EXPECT_EQ(barrier->pSecond, &x);
}

TEST(ProjectRequest, TextsOfEveryLengthAreCopiedWhateverTheirOrder) {
  // The short-text buffer holds 40 units with the terminator, so 39 characters fit and 40 do not.
  // The first text that fits takes it: slot 0 in the first and third rows, slot 1 in the second
  // and fourth, none in the last.
  const std::size_t rows[][4] = {
      {0, 1, 2, 3}, {300, 5, 6, 7}, {39, 40, 41, 0}, {40, 39, 300, 1}, {300, 300, 300, 300}};
  CQMRProject project;
  for (const auto &lengths : rows) {
    std::u16string texts[4];
    // A different letter for each slot, so that mixed-up slots fail even where the lengths are
    // equal.
    for (int slot = 0; slot < 4; ++slot)
      texts[slot] = std::u16string(lengths[slot], static_cast<char16_t>(u'a' + slot));
    std::u16string posted[4] = {texts[0], texts[1], texts[2], texts[3]};
    project.PostRequest(kRequestLuaCall, posted[0].c_str(), posted[1].c_str(), posted[2].c_str(),
                        posted[3].c_str());
    for (std::u16string &text : posted)
      text.assign(text.size(), u'X');
    std::unique_ptr<ProjectRequest> call = project.PopRequest();
    ASSERT_NE(call, nullptr);
    const void *slots[4] = {call->pFirst, call->pSecond, call->pThird, call->pTarget};
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(std::u16string(static_cast<const char16_t *>(slots[slot])), texts[slot])
          << "slot " << slot << " of length " << lengths[slot];
  }
}

// Queues of (code, target) pairs and the requests PopRequest hands out, by posting index.
TEST(ProjectRequest, OnlyRunsAtTheHeadMerge) {
  int a = 0, b = 0;
  struct Case {
    const char *name;
    std::vector<std::pair<int, int *>> queue;
    std::vector<int> executed;
  };
  // A run hands out its last request: in the first row index 0 gives way to 1, and 2 stays because
  // its target differs. Merging looks at the head as it is at each pop, so in the fourth row the
  // two redraws merge once the request before them is gone.
  const Case cases[] = {
      {"redraws of one view", {{27, &a}, {27, &a}, {27, &b}}, {1, 2}},
      {"wheel turns whatever the view", {{40, &a}, {40, &b}}, {1}},
      {"another code between", {{27, &a}, {7, &a}, {27, &a}}, {0, 1, 2}},
      {"a run behind another code", {{121, &a}, {27, &a}, {27, &a}}, {0, 2}},
      {"3D redraws and resizes",
       {{202, &a}, {202, &a}, {203, &b}, {203, &b}, {203, &a}},
       {1, 3, 4}},
      {"other codes never merge", {{121, &a}, {121, &a}}, {0, 1}},
  };
  for (const Case &c : cases) {
    CQMRProject project;
    // Sized before posting, since the requests keep pointers to the elements.
    std::vector<int> indexes(c.queue.size());
    for (std::size_t i = 0; i < c.queue.size(); ++i) {
      indexes[i] = static_cast<int>(i);
      // The result slot is never written here; it carries the posting index, which tells
      // afterwards which request of a run survived.
      project.PostRequest(c.queue[i].first, nullptr, nullptr, nullptr, c.queue[i].second,
                          &indexes[i]);
    }
    std::vector<int> executed;
    while (std::unique_ptr<ProjectRequest> request = project.PopRequest())
      executed.push_back(*static_cast<int *>(request->pResult));
    EXPECT_EQ(executed, c.executed) << c.name;
  }
}

TEST(ProjectRequest, DroppedRequestsFreeTheirTemplateAndReleaseTheirPosters) {
  CQMRProject project;
  // A creation record with a child. The request owns it from the post on, so the test must not
  // delete it.
  auto *rect = new CSvgNodeRect;
  rect->SetFirstChild(new CSvgNodeRect);
  auto completion = std::make_shared<RequestCompletion>();
  project.PostRequest(kRequestCreateAsync, rect, nullptr, nullptr, nullptr, nullptr, completion);
  // Clearing destroys the request, whose destructor completes it as dropped; the completion
  // outlives it through the test's own shared pointer.
  project.ClearRequests();
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
  EXPECT_EQ(completion->GetState(), RequestState::Dropped);
  // No round was begun, so completing sets the event at once and a wait of zero is enough.
  EXPECT_EQ(completion->GetEvent().Wait(0), qm::WaitResult::Signalled);
}

TEST(ProjectRequest, TheFirstCompletionCounts) {
  RequestCompletion completion;
  completion.Complete(RequestState::Done, 42);
  // Ignored because the state is no longer pending; the round, still 0, would match.
  completion.Complete(RequestState::Dropped);
  EXPECT_EQ(completion.GetState(), RequestState::Done);
  EXPECT_EQ(std::any_cast<int>(completion.GetResult()), 42);
}

TEST(ProjectRequest, AReusedCompletionCountsOnlyItsPresentRound) {
  RequestCompletion completion;
  const std::uint64_t first = completion.BeginRound();
  const std::uint64_t second = completion.BeginRound();
  // The rounds are 1 and 2, so this late answer for round 1 meets the present round 2 and returns
  // before it stores a state, a result or a completed round.
  completion.Complete(first, RequestState::Done, 1);
  EXPECT_FALSE(completion.IsRoundComplete(second));
  // A time-out of zero skips the watching loop and asks the event once.
  EXPECT_FALSE(completion.WaitForRound(second, 0)) << "an earlier round answered this one";
  EXPECT_EQ(completion.GetState(), RequestState::Pending);
  completion.Complete(second, RequestState::Done, 2);
  // The completed round is already 2, so this returns before it would wait on the event.
  EXPECT_TRUE(completion.WaitForRound(second, 0));
  std::any result;
  // Moves the result out of the completion, so the outcome is to be taken once per round.
  EXPECT_EQ(completion.TakeOutcome(result), RequestState::Done);
  EXPECT_EQ(std::any_cast<int>(result), 2);
}

TEST(ProjectRequest, APostBeyondTheLimitIsRefusedAndReported) {
  CQMRProject project;
  // Fills the queue with a code that never merges and has no waiting poster; nothing runs until
  // the requests are executed below.
  for (std::size_t i = 0; i < CQMRProject::kMaxQueuedRequests; ++i)
    ASSERT_TRUE(project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr));
  auto completion = std::make_shared<RequestCompletion>();
  auto *rect = new CSvgNodeRect;
  EXPECT_FALSE(project.PostRequest(kRequestCreateAsync, rect, nullptr, nullptr, nullptr, nullptr,
                                   completion));
  EXPECT_EQ(completion->GetState(), RequestState::Refused);
  EXPECT_EQ(project.GetQueuedRequestCount(), CQMRProject::kMaxQueuedRequests);
  // Read before the second refusal, so the newest report is the one about the creation request,
  // code 22.
  const std::vector<CQMRProject::Report> reports = project.GetReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(qm::ToUtf8(reports.back().message),
            "error : request 22 refused, the request queue holds 65536 requests.");
  const std::int32_t mode = 3, steps = 0;
  const bool wait = false;
  // A sender that would wait for its answer gets the refusal back instead of blocking on a queue
  // that nobody empties here.
  EXPECT_EQ(project.SendRequest(kRequestTaskOperationMode, &mode, &steps, &wait, nullptr).state,
            RequestState::Refused);
  // Exactly the limit: neither refused request was added to the queue.
  EXPECT_EQ(project.ExecutePendingRequests(), 65536);
  EXPECT_FALSE(project.GetRuntimeFlag()) << "the refused request never ran";
}

} // namespace
