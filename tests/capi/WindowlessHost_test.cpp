// A host without windows (no wx application), built as any host is: it includes only the API
// header, links only against the shared library and loads a task module built with the C
// compiler. Its views have no window and are views all the same: their pages tick at the
// runtime's period, their scripts run and their frames are drawn off screen, in a view of its
// own and in the runtime view. A script that does not compile is told to the host.
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/TreePaths.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

int g_failures = 0;

void Check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    ++g_failures;
  }
}

std::u16string Text(const std::string &narrow) {
  return std::u16string(narrow.begin(), narrow.end());
}

// The reports the library hands the host, from whichever thread gives them.
std::mutex g_mutex;
std::condition_variable g_heardOne;
std::vector<std::u16string> g_heard;
// Each report's object, beside it.
std::vector<std::u16string> g_heardObjects;
void Hear(const char16_t *message, const char16_t *object) {
  {
    std::lock_guard lock(g_mutex);
    g_heard.emplace_back(message != nullptr ? message : u"");
    g_heardObjects.emplace_back(object != nullptr ? object : u"");
  }
  g_heardOne.notify_all();
}

std::size_t CountHeard(std::u16string_view text) {
  std::size_t count = 0;
  for (const std::u16string &message : g_heard)
    if (message.find(text) != std::u16string::npos)
      ++count;
  return count;
}

// How often the reports hold the text so far.
std::size_t Heard(std::u16string_view text) {
  std::lock_guard lock(g_mutex);
  return CountHeard(text);
}

// Waits until the reports hold the text target times; a bound far past any run, which only a
// runtime that never ticks (or a report never given) reaches. The time it took.
bool AwaitHeard(std::u16string_view text, std::size_t target, std::chrono::milliseconds &took) {
  std::unique_lock lock(g_mutex);
  const auto start = std::chrono::steady_clock::now();
  const bool heard = g_heardOne.wait_for(lock, std::chrono::minutes(2),
                                         [&] { return CountHeard(text) >= target; });
  took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
  if (!heard)
    std::fprintf(stderr, "heard %zu of %zu\n", CountHeard(text), target);
  return heard;
}

// A picture page whose root script says the text at every tick, and whose rectangle has a
// function that does not compile.
void WriteTickingPage(const std::filesystem::path &path, const char *id, const char *text) {
  std::ofstream page(path, std::ios::binary | std::ios::trunc);
  page << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       << "<svg id=\"" << id << "\" width=\"400\" height=\"300\">\n"
       << "\t<script type=\"text/lua\"><![CDATA[\nfunction _ontaskview()\n  printf(\"" << text
       << "\")\nend\n]]></script>\n"
       << "\t<rect id=\"box\" x=\"10\" y=\"10\" width=\"40\" height=\"40\" fill=\"#ff0000\">\n"
       << "\t\t<script type=\"text/lua\"><![CDATA[\nfunction broken()\n  x = = "
          "1\nend\n]]></script>\n"
       << "\t</rect>\n"
       << "</svg>\n";
}

constexpr int kPeriod = 33;
constexpr std::size_t kTicks = 10;

// The page ticks: kTicks ticks come, never faster than the period allows (with room for
// reports delivered late and together).
void TicksAtItsPeriod(std::u16string_view text, const char *what) {
  std::chrono::milliseconds took{};
  Check(AwaitHeard(text, Heard(text) + kTicks, took), what);
  Check(took.count() >= static_cast<long>((kTicks - 1) * kPeriod / 2), "ticks at the period");
}

} // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("qm_capi_windowless_" + std::to_string(std::random_device()()));
  std::filesystem::copy(std::filesystem::path(QM_FIXTURES_DIR) / "project", folder,
                        std::filesystem::copy_options::recursive);
  WriteTickingPage(folder / "picture" / "Main.svg", "main", "tick main");
  // The project's runtime window shows this page.
  WriteTickingPage(folder / "picture" / "Second.svg", "second", "tick second");
  std::filesystem::create_directories(folder / "task" / "pump");
  std::filesystem::copy_file(std::filesystem::path(QM_TASKMODULES_DIR) / "recorder.so",
                             folder / "task" / "pump" / "pump.so");

  CQMRProject *project = qmrCreateProject(nullptr);
  Check(project != nullptr, "create");
  qmrSetCallBackDebugMessage(&Hear);
  Check(qmrLoadProjectFile(Text((folder / "Demo.qmrp").string()).c_str()), "load");
  Check(qmrAddTask(u"pump", u"pump.so", u"1", -1, u"THREAD_PRIORITY_NORMAL"), "task module");
  qmrSetHMIScriptUpdateTime(kPeriod);
  {
    std::lock_guard lock(g_mutex);
    bool told = false;
    for (std::size_t i = 0; i < g_heard.size(); ++i)
      told = told || (g_heard[i].rfind(u"error : box::broken syntax error in line 2 : ", 0) == 0 &&
                      g_heardObjects[i] == u"box");
    Check(told, "the syntax error is told to the host with its object and function");
  }
  std::chrono::milliseconds took{};
  const char16_t *const none = u"warning : function Main_box_broken does not exist";
  const std::size_t before = Heard(none);
  qmrExecuteString(u"picture\\Main.svg", u"box.broken()");
  Check(AwaitHeard(none, before + 1, took),
        "a call of the broken function hears that there is none");

  // A view of the host's own: windowless, it takes its page and ticks while the runtime runs.
  CQMRView *view = qmrCreateView(nullptr);
  Check(view != nullptr, "view");
  Check(qmrSetSvgPageView(view, u"picture\\Main.svg"), "a page in a view without window");
  Check(qmrGetSvgHandler(view) == qmrGetSvgPageClass(u"picture\\Main.svg"), "the view's page");
  qmrActivateView(view);
  qmrSetTaskOperationMode(3, 0, true);
  Check(qmrGetTaskOperationMode() == 3, "running");
  TicksAtItsPeriod(u"tick main", "the view's page ticks");
  Check(AwaitHeard(u"OnTask", Heard(u"OnTask") + 2, took), "the task module runs");

  // Its frame is drawn off screen.
  const std::filesystem::path image = folder / "frame.png";
  qmrSaveImageToFile(view, Text(image.string()).c_str(), u"png");
  Check(std::filesystem::exists(image) && std::filesystem::file_size(image) > 0,
        "the view's frame as an image");

  // The runtime view, windowless too: its child view shows the window record's page.
  Check(qmrShowRuntimeView(nullptr), "the runtime view");
  Check(qmrIsRuntimeView(), "a runtime view is there");
  Check(qmrGetWindowView(u"win1") != nullptr && qmrGetSvgHandler(qmrGetWindowView(u"win1")) ==
                                                    qmrGetSvgPageClass(u"picture\\Second.svg"),
        "the runtime window's page");
  TicksAtItsPeriod(u"tick second", "the runtime window's page ticks");
  qmrDestoryRuntimeView();
  Check(!qmrIsRuntimeView(), "the runtime view is gone");

  qmrSetTaskOperationMode(0, 0, true);
  qmrDestoryView(view);
  qmrDestoryProject(project);
  qmrSetCallBackDebugMessage(nullptr);
  std::filesystem::remove_all(folder);
  return g_failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
