// One scheduler tick that wakes 100 due tasks, from the slot pass to the last done flag, against
// calling the same 100 OnTask functions one after another. Each OnTask spins about 20 us.
#include "bench/AnchorRatio.h"
#include "bench/TickIntervals.h"
#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"
#include "tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kTasks = 100;

// Holds the scheduler before each tick until the benchmark lets one tick pass.
class GatedTickClock : public CTaskManager::ITickClock {
public:
  void WaitTick(qm::Event &tickWait, std::uint32_t) override {
    std::unique_lock lock(m_mutex);
    ++m_waiting;
    m_changed.notify_all();
    while (m_permits == 0) {
      m_changed.wait_for(lock, std::chrono::milliseconds(1));
      if (tickWait.Wait(0) == qm::WaitResult::Signalled)
        return;
    }
    --m_permits;
  }
  std::int64_t Counter() override { return 0; }
  std::int64_t Frequency() override { return 1000; }
  qm::WaitResult WaitAcknowledgement(qm::Event &acknowledged, std::uint32_t milliseconds) override {
    return acknowledged.Wait(milliseconds);
  }

  // Lets one tick pass once the scheduler waits for it.
  void Release() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting > m_released; });
    ++m_released;
    ++m_permits;
    m_changed.notify_all();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_permits = 0;
  int m_waiting = 0;
  int m_released = 0;
};

// A project with kTasks copies of the 20 us module, each its own task of cycle 24, running.
struct TaskWorld {
  TaskWorld() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    SetActiveProject(&project);
    project.SetProjectPath(qm::FromUtf8(folder.string()) + u"/");
    CTaskManager &tasks = project.GetTaskManager();
    auto gated = std::make_unique<GatedTickClock>();
    clock = gated.get();
    tasks.SetTickClock(std::move(gated));
    tasks.StartScheduler();
    for (int i = 0; i < kTasks; ++i) {
      const std::string id = "t" + std::to_string(i);
      std::filesystem::create_directories(folder / "task" / id);
      // A copy per task: the loader gives each file its own instance.
      std::filesystem::copy_file(std::filesystem::path(QM_TASKMODULES_DIR) / "work20us.so",
                                 folder / "task" / id / "w.so",
                                 std::filesystem::copy_options::overwrite_existing);
      tasks.AddTask(qm::FromUtf8(id), u"w.so", u"24", -1, u"");
      records.push_back(tasks.GetTask(qm::FromUtf8(id)));
    }
    tasks.SetMode(QMR_MODE_RUN, 24, true);
  }
  ~TaskWorld() {
    project.GetTaskManager().CloseTasks();
    SetActiveProject(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void OneTick() {
    clock->Release();
    for (TaskStruct *task : records)
      while (!task->done.load(std::memory_order_acquire))
        std::this_thread::yield();
  }
  void CallInLoop() {
    for (TaskStruct *task : records)
      task->OnTask(0);
  }

  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qm_tasktick_bench_" + std::to_string(getpid()));
  CQMRProject project;
  GatedTickClock *clock = nullptr;
  std::vector<TaskStruct *> records;
};

void BM_TickOf100DueTasks(benchmark::State &state) {
  TaskWorld world;
  world.OneTick(); // threads warm
  RunAgainstAnchor(
      state, "ratio_to_loop", [&] { world.OneTick(); }, [&] { world.CallInLoop(); });
}
BENCHMARK(BM_TickOf100DueTasks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: the same 100 OnTask functions called in a loop on one thread.
void BM_OnTaskLoopOf100(benchmark::State &state) {
  TaskWorld world;
  for (auto _ : state)
    world.CallInLoop();
}
BENCHMARK(BM_OnTaskLoopOf100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scheduler's tick interval with no task and the process clock: the run time it counts
// grows by its wait and work at each tick, 41 ms a tick.
void BM_SchedulerTickInterval(benchmark::State &state) {
  std::vector<double> intervals;
  for (auto _ : state) {
    CQMRProject project;
    SetActiveProject(&project);
    CTaskManager &tasks = project.GetTaskManager();
    tasks.StartScheduler();
    tasks.SetMode(QMR_MODE_RUN, 24, true);
    SampleIntervals([&] { return project.GetProjectTimeCounter(); }, std::chrono::seconds(2),
                    intervals, CTaskManager::kBaseTick);
    tasks.CloseTasks();
    SetActiveProject(nullptr);
  }
  ReportIntervals(state, intervals, CTaskManager::kBaseTick);
}
BENCHMARK(BM_SchedulerTickInterval)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
