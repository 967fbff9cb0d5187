#pragma once
// Test helper for the task manager: a project (without worker unless asked) made active, with
// a project folder and a local database of its own, the test task modules installed into its
// task folders, the reports read back, and a scheduler clock that the test steps tick by tick.
#include "platform/String.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {} // namespace qm::test

// What the tests see of the manager beyond its interface.
struct TaskManagerAccess {
  static const std::atomic<bool> &FreezeRequest(const CTaskManager &tasks) {
    return tasks.m_bFreezeRequest;
  }
  // What a freeze waits on until the scheduler has parked.
  static qm::Event &SchedulerParked(CTaskManager &tasks) { return tasks.m_freezeAck; }
};

namespace qm::test {

// The scheduler's clock, stepped by the test: each tick waits until the test allows it (or
// until a freeze asks the scheduler to park), and the work of a tick takes as many
// milliseconds as the test scripted (0 otherwise).
class SteppedTickClock : public CTaskManager::ITickClock {
public:
  // With heedFreeze false the clock holds the scheduler through a freeze as well.
  explicit SteppedTickClock(const std::atomic<bool> &freezeRequest, bool heedFreeze = true)
      : m_freezeRequest(freezeRequest), m_heedFreeze(heedFreeze) {}

  void WaitTick(qm::Event &tickWait, std::uint32_t milliseconds) override {
    std::unique_lock lock(m_mutex);
    m_waits.push_back(milliseconds);
    ++m_entries;
    m_waiting = true;
    m_changed.notify_all();
    while (m_permits == 0) {
      m_changed.wait_for(lock, std::chrono::milliseconds(2));
      if (tickWait.Wait(0) == qm::WaitResult::Signalled ||
          (m_heedFreeze && m_freezeRequest.load())) {
        m_waiting = false; // the scheduler stops or is asked to park
        return;
      }
    }
    --m_permits;
    m_waiting = false;
  }
  std::int64_t Counter() override {
    std::lock_guard lock(m_mutex);
    // Read twice a tick: at the start of its work and at its end.
    if (m_second && !m_works.empty()) {
      m_counter += m_works.front() * 1000;
      m_works.pop_front();
    }
    m_second = !m_second;
    return m_counter;
  }
  std::int64_t Frequency() override { return 1000000; }
  // Waits as long as the freeze asks, except on the events the test named: an
  // acknowledgement that cannot come times out at once there.
  qm::WaitResult WaitAcknowledgement(qm::Event &acknowledged, std::uint32_t milliseconds) override {
    bool expired;
    {
      std::lock_guard lock(m_mutex);
      expired = std::find(m_expired.begin(), m_expired.end(), &acknowledged) != m_expired.end();
    }
    return acknowledged.Wait(expired ? 0 : milliseconds);
  }
  // Names events whose acknowledgement the test holds back: a freeze's wait on them ends at once.
  void ExpireWaitsOn(std::vector<const qm::Event *> events) {
    std::lock_guard lock(m_mutex);
    m_expired = std::move(events);
  }

  // Lets count ticks run and waits until the scheduler asks for the next one (or until a
  // while has passed: the mode may have left the ticking modes). True when it asked.
  // A scheduler on its way back from a park is waited for first: counting from its old entry
  // would take its return for the end of the first tick.
  bool Tick(int count = 1, std::chrono::milliseconds patience = std::chrono::seconds(60)) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, patience, [&] { return m_waiting; });
    const int target = m_entries + count;
    m_permits += count;
    m_changed.notify_all();
    return m_changed.wait_for(lock, patience, [&] { return m_entries >= target; });
  }
  // Waits until the scheduler waits for its first tick.
  bool AwaitFirstTick() { return AwaitEntries(1); }
  // How often the scheduler has entered the wait for a tick so far.
  int Entries() {
    std::lock_guard lock(m_mutex);
    return m_entries;
  }
  // Waits until the scheduler has entered the wait for a tick count times in all.
  bool AwaitEntries(int count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_entries >= count; });
  }
  void ScriptWork(std::int64_t milliseconds) {
    std::lock_guard lock(m_mutex);
    m_works.push_back(milliseconds);
  }
  std::vector<std::uint32_t> Waits() {
    std::lock_guard lock(m_mutex);
    return m_waits;
  }

private:
  const std::atomic<bool> &m_freezeRequest;
  const bool m_heedFreeze;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_permits = 0;
  int m_entries = 0;
  bool m_waiting = false; // inside WaitTick
  std::vector<std::uint32_t> m_waits;
  std::deque<std::int64_t> m_works;
  std::int64_t m_counter = 0;
  bool m_second = false;
  std::vector<const qm::Event *> m_expired;
};

inline std::filesystem::path TaskModuleFile(const char *variant) {
  return std::filesystem::path(QM_TASKMODULES_DIR) / (std::string(variant) + ".so");
}

class TaskProjectTest : public ::testing::Test {
protected:
  explicit TaskProjectTest(bool worker = false)
      : m_folder("qm_tasks"), project(std::make_unique<CQMRProject>(nullptr, worker)) {
    SetActiveProject(project.get());
    project->SetProjectPath(qm::FromUtf8(m_folder.Path().string()) + u"/");
    EXPECT_TRUE(project->GetDBManager().OpenLocalDB(Folder() + u"db/"));
    project->GetLogicHandler().SetFolder(Folder());
    tasks().SetDatabase(&project->GetDBManager());
  }
  ~TaskProjectTest() override {
    project.reset();
    SetActiveProject(nullptr);
  }

  CTaskManager &tasks() { return project->GetTaskManager(); }
  CString Folder() const { return qm::FromUtf8(m_folder.Path().string()) + u"/"; }
  std::filesystem::path Path() const { return m_folder.Path(); }

  // Copies the test module variant into the task's folder under the given file name.
  void Install(const char *id, const char *variant, const std::string &file = "") {
    const std::filesystem::path folder = m_folder.Path() / "task" / id;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(TaskModuleFile(variant),
                               folder / (file.empty() ? std::string(variant) + ".so" : file),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Gives the scheduler a stepped clock; before the tasks are reloaded.
  SteppedTickClock &StepTicks(bool heedFreeze = true) {
    auto clock =
        std::make_unique<SteppedTickClock>(TaskManagerAccess::FreezeRequest(tasks()), heedFreeze);
    SteppedTickClock &stepped = *clock;
    tasks().SetTickClock(std::move(clock));
    return stepped;
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto &report : project->GetReports())
      out.push_back(qm::ToUtf8(report.message));
    return out;
  }
  bool Reported(const std::string &text) const {
    for (const std::string &message : Messages())
      if (message == text)
        return true;
    return false;
  }
  int CountReported(const std::string &prefix) const {
    int count = 0;
    for (const std::string &message : Messages())
      if (message.rfind(prefix, 0) == 0)
        ++count;
    return count;
  }
  // Waits for a report that begins with the prefix; the bound of 60 s only meets a hang.
  bool AwaitReport(const std::string &prefix, int count = 1) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CountReported(prefix) < count) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The reports from the module (second text "fixture"), in order.
  std::vector<std::string> ModuleCalls() const {
    std::vector<std::string> out;
    for (const auto &report : project->GetReports())
      if (report.object == u"fixture")
        out.push_back(qm::ToUtf8(report.message));
    return out;
  }

  qm::ScriptedAnswerer answers;

private:
  qm::test::TempFolder m_folder;

protected:
  std::unique_ptr<CQMRProject> project;
};

} // namespace qm::test
