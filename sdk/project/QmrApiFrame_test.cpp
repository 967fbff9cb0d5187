/*
 * Tests the calling frame against real projects: bounded waits, the reading of results, exports
 * called from the worker, the message box during a load, record layouts and the life of list
 * views. To get a timeout, HeldWorker blocks the worker inside a posted request, a short limit is
 * set, and a barrier request later shows that the queue has run through. Messages are gathered in
 * a global record behind a mutex, because the callback may run on another thread than the test.
 */
#include "sdk/project/QmrApiFrame.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Records what the library tells the host's debug-message callback.
struct Heard {
  std::mutex mutex;
  std::vector<std::pair<std::u16string, std::u16string>> messages;
};
Heard g_heard;
void HearMessage(const char16_t *text, const char16_t *extra) {
  std::lock_guard lock(g_heard.mutex);
  g_heard.messages.emplace_back(text, extra);
}

// A worker held inside a request until Release.
class HeldWorker {
public:
  // Returns only once the worker is inside the request, so whatever is sent next has to queue
  // behind it. The worker uses the members by address: call Release and let a barrier finish
  // before the object goes.
  explicit HeldWorker(CQMRProject &project) {
    m_hold = [this] {
      m_started.Set();
      m_release.Wait();
    };
    project.PostRequest(kRequestDatabaseWork, &m_hold, nullptr, nullptr, nullptr);
    m_started.Wait();
  }
  void Release() { m_release.Set(); }

private:
  qm::Event m_started{true};
  qm::Event m_release{true};
  std::function<void()> m_hold;
};

TEST(QmrApiFrame, BoundedWaitReportsItsTextAndTheRequestStillRunsLater) {
  CQMRProject project(nullptr, true);
  project.SetCallBackDebugMessage(&HearMessage);
  g_heard.messages.clear();
  // 50 ms instead of the default keeps the timeout short; the old limit is put back right after
  // the send, before any check can leave the test.
  const std::uint32_t previous = qmr::SetBoundedWaitLimit(50);
  HeldWorker held(project);
  bool ran = false;
  // Passed by address and run after the timeout, so this function and ran have to live until the
  // barrier below has completed.
  const std::function<void()> late = [&ran] { ran = true; };
  const CQMRProject::RequestOutcome outcome = qmr::SendBounded(
      project, u"timeout : qmrProbe function", kRequestDatabaseWork, &late, nullptr, nullptr);
  qmr::SetBoundedWaitLimit(previous);
  EXPECT_EQ(outcome.state, RequestState::TimedOut);
  // A timed-out outcome reads as the fallback given by the caller, here false.
  EXPECT_EQ(qmr::ResultOf<bool>(outcome, false), false);
  {
    std::lock_guard lock(g_heard.mutex);
    ASSERT_EQ(g_heard.messages.size(), 1u);
    EXPECT_EQ(g_heard.messages[0].first, u"timeout : qmrProbe function");
    EXPECT_EQ(g_heard.messages[0].second, u"");
  }
  held.Release();
  // The late request completes its own record; the poster is gone.
  EXPECT_EQ(project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr).state,
            RequestState::Done);
  // Read only after the barrier, which was queued behind the late request and so shows that it has
  // finished.
  EXPECT_TRUE(ran);
}

TEST(QmrApiFrame, ResultsReadAsTheExportsTypeAndFailWhenTheRequestDidNotRun) {
  int value = 0;
  // A pointer result may be stored as void * or as its own type; both forms read back as the same
  // int *.
  EXPECT_EQ(qmr::ResultOf<int *>({RequestState::Done, static_cast<void *>(&value)}), &value);
  EXPECT_EQ(qmr::ResultOf<int *>({RequestState::Done, &value}), &value);
  EXPECT_TRUE(qmr::ResultOf<bool>({RequestState::Done, true}));
  // Another type, or a request that did not run, gives the failure value.
  EXPECT_FALSE(qmr::ResultOf<bool>({RequestState::Done, 1}));
  // The state is checked as well as the value: a pointer that is present still reads as null when
  // the request was dropped.
  EXPECT_EQ(qmr::ResultOf<int *>({RequestState::Dropped, &value}), nullptr);
  EXPECT_FALSE(qmr::ResultOf<bool>({RequestState::TimedOut, true}));
  EXPECT_FALSE(qmr::ResultOf<bool>({RequestState::Unknown, {}}));
}

// The export is called on the worker while the outer send still waits for it. If it queued its own
// request and waited, the worker would be waiting for itself and the test would hang.
TEST(QmrApiFrame, ASynchronousExportFromInsideARequestRunsInline) {
  CQMRProject *project = qmrCreateProject(nullptr);
  VariableStruct var;
  const std::function<void()> nested = [&var] { qmrGetVariablePointer(nullptr, u"dt.none", &var); };
  ASSERT_EQ(project->SendRequest(kRequestDatabaseWork, &nested, nullptr, nullptr, nullptr).state,
            RequestState::Done);
  // The name is not found in the new project, and the record comes back with type 2 and a null
  // value pointer.
  EXPECT_EQ(var.type, 2);
  EXPECT_EQ(var.pValue, nullptr);
  qmrDestoryProject(project);
}

// A GUI host that answers Yes on the UI thread.
class YesHost : public qm::UiHost {
public:
  // Keeps the text and the calling thread's status, so the test can check both after the load has
  // returned.
  int ShowMessageBox(const CString &text, const CString &, unsigned) override {
    texts.push_back(qm::ToUtf8(text));
    onUiThread = qm::IsUiThread();
    return qm::IDYES;
  }
  void PostToUiThread(std::function<void()>) override {}
  std::vector<std::string> texts;
  bool onUiThread = false;
};

TEST(QmrApiFrame, TheWorkersYesNoBoxIsAnsweredWhileALoadWaits) {
  const qm::test::ProjectFixture fixture;
  // A copy beside the project file, with "~" added to its name, is what makes the load ask its
  // question.
  std::filesystem::copy_file(fixture.File(), fixture.File().string() + "~");
  YesHost host;
  qm::InitialiseUi(&host);
  CQMRProject *project = qmrCreateProject(nullptr);
  const bool loaded = qmrLoadProjectFile(qm::Utf8ToUtf16(fixture.File().string()).c_str());
  const bool fromCopy = project->GetModifyProject();
  qmrDestoryProject(project);
  // The host lives on this stack and the UI state is global, so both settings are undone before
  // the checks, where a failed ASSERT would leave the test early.
  qm::SetUiHost(nullptr);
  qm::SetUiThread(std::thread::id());
  EXPECT_TRUE(loaded);
  // Yes: the project was read from its "~" copy.
  EXPECT_TRUE(fromCopy);
  ASSERT_EQ(host.texts.size(), 1u);
  EXPECT_EQ(host.texts[0], "임시저장 파일이 있습니다. 불러오시겠습니까?");
  EXPECT_TRUE(host.onUiThread);
}

TEST(QmrApiFrame, TheCRecordsSeeTheLibrarysFields) {
  PageFileStruct page;
  page.szFileName[0] = u'p';
  page.nKind = 1;
  page.pX3DHandler = std::make_unique<CX3DHandler>();
  // Reads the library's object through the C record, as a host does; the owning pointers must then
  // show up as plain ones.
  const auto *seen = reinterpret_cast<const QmrPageFileStruct *>(&page);
  EXPECT_EQ(seen->szFileName[0], u'p');
  EXPECT_EQ(seen->nKind, 1);
  EXPECT_EQ(seen->pX3DHandler, page.pX3DHandler.get());
  EXPECT_EQ(seen->pSvgHandler, nullptr);
  EXPECT_TRUE(seen->bLoadState);

  // The other kinds' records begin with the same two names.
  auto offset = [](const auto &record, const auto &field) {
    return reinterpret_cast<const char *>(&field) - reinterpret_cast<const char *>(&record);
  };
  const SvgFileStruct file;
  EXPECT_EQ(offset(file, file.szAttributeName), offsetof(QmrSvgFileStruct, szAttributeName));
  EXPECT_EQ(offset(file, file.szFileName), offsetof(QmrSvgFileStruct, szFileName));
  const LogicFileStruct logic;
  EXPECT_EQ(offset(logic, logic.szAttributeName), offsetof(QmrSvgFileStruct, szAttributeName));
  EXPECT_EQ(offset(logic, logic.szFileName), offsetof(QmrSvgFileStruct, szFileName));
}

TEST(QmrApiFrame, AListViewLastsUntilTheNextCallOfItsExportOrADrop) {
  CQMRProject project;
  int a = 0, b = 0, c = 0;
  QmrPtrList *first = qmr::KeepList(&project, qmr::ListSlot::PageList, {&a, &b});
  QmrPtrList *other = qmr::KeepList(&project, qmr::ListSlot::HmiList, {&c});
  ASSERT_EQ(first->count, 2);
  EXPECT_EQ(first->items[0], &a);
  EXPECT_EQ(first->items[1], &b);
  // Another export's view does not touch it.
  EXPECT_EQ(other->count, 1);
  EXPECT_EQ(first->items[1], &b);
  // Replaces the view behind first, which must not be read from here on; other belongs to another
  // slot and stays valid.
  QmrPtrList *again = qmr::KeepList(&project, qmr::ListSlot::PageList, {});
  EXPECT_EQ(again->count, 0);
  EXPECT_EQ(again->items, nullptr);
  // A host's list reads back as its items; null as none.
  EXPECT_EQ(qmr::ItemsOf<int>(other), std::vector<int *>{&c});
  EXPECT_TRUE(qmr::ItemsOf<int>(nullptr).empty());
  qmr::DropLists(&project);
}

} // namespace
