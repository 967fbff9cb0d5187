#include "sdk/quillmar/QmrApi.h"

#include "platform/Utf.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QuillmarLibApp.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::u16string PathText(const std::filesystem::path &path) {
  return qm::Utf8ToUtf16(path.string());
}

TEST(QmrApiProject, LibraryObjectStartsAtLoad) {
  EXPECT_TRUE(GetQuillmarLibApp().GetInitialized());
}

TEST(QmrApiProject, ActiveProjectFollowsCreateActivateAndDestroy) {
  CQMRProject *first = qmrCreateProject(nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(qmrGetActiveProject(), first);
  EXPECT_TRUE(first->HasWorker());

  // A second project becomes active; the first keeps its worker and stays valid.
  CQMRProject *second = qmrCreateProject(nullptr);
  EXPECT_EQ(qmrGetActiveProject(), second);
  EXPECT_TRUE(first->HasWorker());

  // Null: false, the active project stays but its runtime stops.
  second->SetRuntimeFlag(true);
  EXPECT_FALSE(qmrSetActiveProject(nullptr));
  EXPECT_EQ(qmrGetActiveProject(), second);
  EXPECT_FALSE(second->GetRuntimeFlag());

  // Destroying a project that is not active leaves none active; the other can come back.
  qmrDestoryProject(first);
  EXPECT_EQ(qmrGetActiveProject(), nullptr);
  // The destroyed project is no longer a live one: refused rather than followed.
  EXPECT_FALSE(qmrSetActiveProject(first));
  EXPECT_EQ(qmrGetActiveProject(), nullptr);
  EXPECT_TRUE(qmrSetActiveProject(second));
  EXPECT_EQ(qmrGetActiveProject(), second);

  qmrDestoryProject(second);
  EXPECT_EQ(qmrGetActiveProject(), nullptr);
  qmrDestoryProject(nullptr);
  // A pointer destroyed twice is ignored the second time.
  qmrDestoryProject(second);
}

TEST(QmrApiProject, WithoutActiveProjectLoadAndCloseFail) {
  ASSERT_EQ(qmrGetActiveProject(), nullptr);
  EXPECT_FALSE(qmrLoadProjectFile(u"missing.qmrp"));
  EXPECT_FALSE(qmrCloseProjectFile());
}

TEST(QmrApiProject, LoadsAndClosesAProjectFileOnTheWorker) {
  const qm::test::ProjectFixture fixture;
  CQMRProject *project = qmrCreateProject(nullptr);
  EXPECT_FALSE(qmrLoadProjectFile(nullptr));
  EXPECT_FALSE(qmrLoadProjectFile(PathText(fixture.Folder() / "none.qmrp").c_str()));
  ASSERT_TRUE(qmrLoadProjectFile(PathText(fixture.File()).c_str()));
  EXPECT_TRUE(project->GetOpen());
  EXPECT_EQ(project->GetProjectName(), CString(u"Demo"));
  EXPECT_TRUE(qmrCloseProjectFile());
  EXPECT_FALSE(project->GetOpen());
  // The object stays and loads again.
  EXPECT_TRUE(qmrLoadProjectFile(PathText(fixture.File()).c_str()));
  EXPECT_TRUE(qmrCloseProjectFile());
  qmrDestoryProject(project);
}

TEST(QmrApiProject, CloseRunsRequestsBeforeItAndDropsThoseBehind) {
  CQMRProject *project = qmrCreateProject(nullptr);
  qm::Event release{true};
  qm::Event started{true};
  int before = 0;
  int behind = 0;
  const std::function<void()> hold = [&] {
    started.Set();
    release.Wait();
  };
  const std::function<void()> countBefore = [&] { ++before; };
  const std::function<void()> countBehind = [&] { ++behind; };
  ASSERT_TRUE(project->PostRequest(kRequestDatabaseWork, &hold, nullptr, nullptr, nullptr));
  started.Wait();
  ASSERT_TRUE(project->PostRequest(kRequestDatabaseWork, &countBefore, nullptr, nullptr, nullptr));
  std::thread closer([&] { EXPECT_TRUE(qmrCloseProjectFile()); });
  // The close is queued behind the first two; one more goes behind it.
  while (project->GetQueuedRequestCount() < 2)
    std::this_thread::yield();
  auto late = std::make_shared<RequestCompletion>();
  ASSERT_TRUE(project->PostRequest(kRequestDatabaseWork, &countBehind, nullptr, nullptr, nullptr,
                                   nullptr, late));
  release.Set();
  closer.join();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(behind, 0);
  // Its poster is released with the failure state.
  EXPECT_EQ(late->GetState(), RequestState::Dropped);
  qmrDestoryProject(project);
}

} // namespace
