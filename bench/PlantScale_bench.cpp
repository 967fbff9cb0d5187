// How the cost of a plant grows with its size: generated plants of 10, 100 and 1000 pages, each
// page with 200 shapes of which 100 show a variable (half page variables, half globals, as the
// example plant binds them; it binds no tags), a trend of 20 series and an _ontaskview script
// (Lua on even pages, JavaScript on odd ones). For each size, in a real page window:
// - open: the project file loaded until the first page's first frame is painted in its view;
// - memory: the resident bytes the open project holds;
// - save: the project file and every page written;
// - close: the view and the project closed;
// - running with the first page open: tick interval p50/p99, the worker's CPU time per tick
//   and one redraw of the open page.
// Beside them the anchors: a bare pugixml parse of every page file and bare Lua running the
// same Lua scripts once each. At 100 and 1000 pages each figure is given per page as a ratio
// to the same at 10 pages (figures of the one open page as they are): growth that stays
// linear keeps them near 1 (goal 1.2).
#include "AnchorRatio.h"
#include "DurableWrite.h"
#include "TickIntervals.h"
#include "WxBenchMain.h"

#include "platform/String.h"
#include "platform/Utf.h"
#include "platform/WxUiHost.h"
#include "sdk/project/ActiveProject.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/WorkerCalls.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/view/DrawScrollView.h"
#include "sdk/view/ViewWindowFactory.h"

#include <benchmark/benchmark.h>
#include <lua5.3/lua.hpp>
#include <pugixml.hpp>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kShapes = 200;
constexpr int kBound = 100;
constexpr int kSeries = 20;
constexpr int kPageVariables = 50;
constexpr int kGlobalsPerPage = 50;
constexpr const char16_t *kOpenPage = u"picture\\P0.svg";

const char *const kCommon = " stroke=\"rgb(0,0,0)\" stroke-opacity=\"1\" stroke-width=\"1\"";

std::string LuaScript() {
  return "function _ontaskview()\n  v0 = v0 + 0.5\n  if v0 > 100 then\n    v0 = 0\n  end\n"
         "  v1 = v0 * 2\nend";
}

std::string JsScript() {
  return "function _ontaskview() {\n  v0 = v0 + 0.5;\n  if (v0 > 100)\n    v0 = 0;\n"
         "  SetAttribute(\"r0.width\", String(20 + v0));\n}";
}

std::string TextShape(const std::string &id, int x, int y, const std::string &variable,
                      const std::string &script) {
  std::string s = "\t<text id=\"" + id + "\"" + kCommon + " transform=\"translate(" +
                  std::to_string(x) + "," + std::to_string(y) +
                  ") rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\" x=\"0.00\" "
                  "y=\"0.00\" font-family=\"Arial\" font-size=\"12.0\" font-style=\"normal\" "
                  "text-anchor=\"start\" fill=\"rgb(0,0,0)\" fill-opacity=\"1.00\" "
                  "pg-line-count=\"1\" text-decoration=\"none\" interface=\"true\" variable=\"#" +
                  variable + "\" variable-format=\"\">\n";
  s += script;
  return s + "0\n\t</text>\n";
}

std::string PageText(int page) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"P" + std::to_string(page) +
                  "\" width=\"1920\" height=\"1080\">\n";
  for (int v = 0; v < kPageVariables; ++v)
    s += "\t<pg-attribute type=\"float\" variable=\"v" + std::to_string(v) +
         "\" initial=\"0\" desc=\"\"></pg-attribute>\n";
  const bool lua = page % 2 == 0;
  const std::string script = std::string("\t\t<script id=\"s0\" type=\"") +
                             (lua ? "text/lua" : "text/javascript") + "\">\n<![CDATA[" +
                             (lua ? LuaScript() : JsScript()) + "]]>\n\t\t</script>\n";
  // The trend takes a shape's place: 199 shapes besides it.
  for (int i = 0; i < kShapes - 1; ++i) {
    const int x = (i % 20) * 95, y = 340 + (i / 20) * 70;
    if (i < kBound) {
      const std::string variable = i % 2 == 0
                                       ? "v" + std::to_string(i / 2)
                                       : "g" + std::to_string(page) + "_" + std::to_string(i / 2);
      s += TextShape("t" + std::to_string(i), x, y, variable, i == 0 ? script : std::string());
    } else {
      s += "\t<rect id=\"r" + std::to_string(i - kBound) + "\"" + kCommon +
           " transform=\"translate(" + std::to_string(x) + "," + std::to_string(y) +
           ") rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\" x=\"0.00\" y=\"30.00\" "
           "width=\"40.00\" height=\"20.00\" rx=\"0.00\" ry=\"0.00\" fill=\"rgb(48,128,192)\" "
           "fill-opacity=\"1.00\"/>\n";
    }
  }
  s += "\t<pg-trend id=\"trend\"" + std::string(kCommon) +
       " transform=\"translate(40,20) rotate(0) scale(1, 1)\" x=\"0.000000\" y=\"0.000000\" "
       "width=\"900.000000\" height=\"300.000000\" fill=\"rgb(255,255,255)\" "
       "fill-opacity=\"1.000000\" trend-type=\"line\" trend-flow=\"on\" duration=\"300.000000\" "
       "yview-max=\"100.000000\" yview-min=\"0.000000\" update-interval=\"1.000000\" "
       "display-data=\"1000.000000\" data-interval=\"1.000000\">\n";
  for (int k = 0; k < kSeries; ++k)
    s += "\t\t<pg-trendseries id=\"series" + std::to_string(k) + "\"" + kCommon + " variable=\"v" +
         std::to_string(k) + "\" series-max-size=\"5000\" series-type=\"line\"></pg-trendseries>\n";
  return s + "\t</pg-trend>\n</svg>\n";
}

// Writes the plant below folder; returns the project file.
fs::path WritePlant(const fs::path &folder, int pages) {
  fs::remove_all(folder);
  fs::create_directories(folder / "picture");
  fs::create_directories(folder / "global");
  {
    std::ofstream global(folder / "global" / "global.svg");
    global
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"G\" pg-classname=\"global\">\n";
    for (int page = 0; page < pages; ++page)
      for (int v = 0; v < kGlobalsPerPage; ++v)
        global << "\t<pg-attribute type=\"float\" variable=\"g" << page << "_" << v
               << "\" initial=\"0\" desc=\"\"></pg-attribute>\n";
    global << "</svg>\n";
  }
  std::ofstream project(folder / "Plant.qmrp");
  project << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" pg-classname=\"project\" "
             "pg-project=\"Plant\">\n"
             "\t<pg-global xlink:href=\"global\\global.svg\"/>\n";
  for (int page = 0; page < pages; ++page) {
    const std::string name = "P" + std::to_string(page) + ".svg";
    project << "\t<pg-picture xlink:href=\"picture\\" << name << "\"/>\n";
    std::ofstream(folder / "picture" / name) << PageText(page);
  }
  project << "</svg>\n";
  return folder / "Plant.qmrp";
}

// The process's resident bytes.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double CpuMilliseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Each Lua page's script compiled and its _ontaskview run once, in one bare state.
double BareLuaMilliseconds(int pages) {
  return MedianMilliseconds(5, [&] {
    lua_State *lua = luaL_newstate();
    luaL_openlibs(lua);
    const std::string text = LuaScript();
    for (int page = 0; page < pages; page += 2) {
      lua_pushnumber(lua, 0);
      lua_setglobal(lua, "v0");
      luaL_loadbuffer(lua, text.data(), text.size(), "page");
      lua_pcall(lua, 0, 0, 0);
      lua_getglobal(lua, "_ontaskview");
      lua_pcall(lua, 0, 0, 0);
    }
    lua_close(lua);
  });
}

struct Figures {
  double open = 0, memory = 0, save = 0, tickP50 = 0, tickP99 = 0, cpuPerTick = 0, redraw = 0;
  double close = 0, saveCpu = 0;
  double pugixml = 0, lua = 0, durableWrite = 0;
};
std::map<int, Figures> g_figures;

// The plant opened in a page window of a 1920x1080 frame, by a project with a worker.
struct PlantWindow {
  CViewWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "PlantScale_bench");
  std::unique_ptr<CQMRProject> project;
  CQMRView *view = nullptr;
  CDrawScrollView *window = nullptr;

  PlantWindow() {
    frame->SetClientSize(1920, 1080);
    frame->Show();
  }
  // Loads the project and shows its first page; false when either fails.
  bool Open(const fs::path &file) {
    project = std::make_unique<CQMRProject>(frame, true);
    SetActiveProject(project.get());
    if (!qmrLoadProjectFile(qm::FromUtf8(file.string())))
      return false;
    project->Rendezvous(kRequestCreateView, [&] { view = project->CreateView(frame, 0); });
    window = dynamic_cast<CDrawScrollView *>(view->GetDrawScrollView());
    window->PlaceWindow(0, 0, 1920, 1080);
    if (!qmrSetSvgPageView(view, kOpenPage))
      return false;
    project->SetActiveView(view);
    window->RequestRender();
    return PumpUntil([&] { return window->GetPaintedFrame() > 0; });
  }
  // Closes the view and the project.
  void Close() {
    if (!project)
      return;
    project->SetRuntimeFlag(false);
    if (view != nullptr)
      project->Rendezvous(kRequestDestroyView, [&] { project->RemoveView(view); });
    view = nullptr;
    SetActiveProject(nullptr);
    project.reset();
  }
  ~PlantWindow() {
    Close();
    frame->Destroy();
    SetViewWindowFactory(previous);
  }
};

void BM_PlantScale(benchmark::State &state) {
  const int pages = static_cast<int>(state.range(0));
  const fs::path folder =
      fs::temp_directory_path() /
      ("qm_plant_scale_" + std::to_string(getpid()) + "_" + std::to_string(pages));
  const fs::path projectFile = WritePlant(folder, pages);
  Figures f;
  f.pugixml = MedianMilliseconds(3, [&] {
    for (int page = 0; page < pages; ++page) {
      pugi::xml_document document;
      document.load_file((folder / "picture" / ("P" + std::to_string(page) + ".svg")).c_str());
      benchmark::DoNotOptimize(document.first_child());
    }
  });
  f.lua = BareLuaMilliseconds(pages);

  // The process's first window and page pay for the window, font and drawing libraries'
  // set-up, which a plant of any size pays once: a first open goes untimed.
  static bool warmed = false;
  if (!warmed) {
    PlantWindow plant;
    PumpUntil([&] { return plant.frame->IsShownOnScreen(); });
    plant.Open(projectFile);
    warmed = true;
  }
  for (auto _ : state) {
    const double residentBefore = ResidentMegabytes();
    PlantWindow plant;
    PumpUntil([&] { return plant.frame->IsShownOnScreen(); });
    bool opened = false;
    f.open = Milliseconds([&] { opened = plant.Open(projectFile); });
    if (!opened) {
      state.SkipWithError("the plant did not open");
      return;
    }
    f.memory = ResidentMegabytes() - residentBefore;
    CQMRProject &project = *plant.project;

    // Running: the worker's ticks at the program's period, with their CPU time.
    clockid_t workerClock{};
    qmr::RunOnWorker(&project, [&] { pthread_getcpuclockid(pthread_self(), &workerClock); });
    project.SetUpdatePeriod(33);
    project.SetRuntimeFlag(true);
    std::vector<double> intervals;
    const std::uint64_t ticksBefore = project.GetTickCount();
    const double cpuBefore = CpuMilliseconds(workerClock);
    // The UI side keeps running as in the program: painted frames and posted calls.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    std::uint64_t seen = project.GetTickCount();
    auto last = std::chrono::steady_clock::now();
    bool first = true;
    PumpUntil([&] {
      const std::uint64_t now = project.GetTickCount();
      if (now != seen) {
        const auto at = std::chrono::steady_clock::now();
        if (!first)
          intervals.push_back(std::chrono::duration<double, std::milli>(at - last).count() /
                              double(now - seen));
        first = false;
        seen = now;
        last = at;
      }
      return std::chrono::steady_clock::now() >= end;
    });
    const double cpu = CpuMilliseconds(workerClock) - cpuBefore;
    const std::uint64_t ticks = project.GetTickCount() - ticksBefore;
    project.SetRuntimeFlag(false);
    std::sort(intervals.begin(), intervals.end());
    const auto at = [&](double q) {
      return intervals.empty() ? 0.0 : intervals[std::size_t(q * double(intervals.size() - 1))];
    };
    f.tickP50 = at(0.5);
    f.tickP99 = at(0.99);
    f.cpuPerTick = ticks > 0 ? cpu / double(ticks) : 0;

    IDirect2DHandler *engine = plant.window->GetRenderEngine();
    f.redraw =
        MedianMilliseconds(9, [&] { qmr::RunOnWorker(&project, [engine] { engine->Render(); }); });

    // The save and its floor, the saved files' bytes written durably again one by one, take
    // turns so that both meet the same load of the shared disk; the medians are compared. The
    // worker's CPU time of a save is beside them: the disk's share is not in it.
    const auto save = [&] {
      qmr::RunOnWorker(&project, [&] {
        project.SaveProject(qm::FromUtf8(projectFile.string()));
        for (const auto &record : project.GetPageHandler().GetPageList()) {
          if (!record->pSvgHandler)
            continue;
          const CString path = qm::FromUtf8((folder / "picture").string()) + u"/" +
                               CString(record->szFileName).Mid(CString(u"picture\\").GetLength());
          record->pSvgHandler->SaveSvgFile(path);
        }
      });
    };
    std::vector<double> saves, writes, saveCpu;
    for (int round = 0; round < 3; ++round) {
      const double cpuAtStart = CpuMilliseconds(workerClock);
      saves.push_back(Milliseconds(save));
      saveCpu.push_back(CpuMilliseconds(workerClock) - cpuAtStart);
      std::vector<std::pair<fs::path, std::vector<char>>> files;
      for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "anchor.svg") {
          std::ifstream in(entry.path(), std::ios::binary);
          files.emplace_back(folder / "anchor.svg",
                             std::vector<char>(std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()));
        }
      writes.push_back(Milliseconds([&] {
        for (const auto &[target, bytes] : files)
          DurableWrite(target, bytes);
      }));
    }
    f.save = Median(saves);
    f.saveCpu = Median(saveCpu);
    f.durableWrite = Median(writes);
    f.close = Milliseconds([&] { plant.Close(); });
  }
  fs::remove_all(folder);

  g_figures[pages] = f;
  state.counters["open_ms"] = f.open;
  state.counters["memory_MiB"] = f.memory;
  state.counters["save_ms"] = f.save;
  state.counters["tick_p50_ms"] = f.tickP50;
  state.counters["tick_p99_ms"] = f.tickP99;
  state.counters["worker_cpu_per_tick_ms"] = f.cpuPerTick;
  state.counters["redraw_ms"] = f.redraw;
  state.counters["pugixml_all_ms"] = f.pugixml;
  state.counters["bare_lua_all_ms"] = f.lua;
  state.counters["save_worker_cpu_ms"] = f.saveCpu;
  state.counters["close_ms"] = f.close;
  state.counters["close_per_page_ms"] = f.close / pages;
  state.counters["durable_write_all_ms"] = f.durableWrite;
  state.counters["open_to_pugixml"] = f.open / f.pugixml;
  state.counters["save_to_durable_write"] = f.save / f.durableWrite;
  state.counters["open_per_page_ms"] = f.open / pages;
  state.counters["memory_per_page_MiB"] = f.memory / pages;
  state.counters["save_per_page_ms"] = f.save / pages;
  const auto base = g_figures.find(10);
  if (pages == 10 || base == g_figures.end())
    return;
  const Figures &b = base->second;
  const double scale = 10.0 / double(pages);
  state.counters["open_per_page_ratio"] = f.open * scale / b.open;
  state.counters["memory_per_page_ratio"] = f.memory * scale / b.memory;
  state.counters["save_per_page_ratio"] = f.save * scale / b.save;
  state.counters["save_cpu_per_page_ratio"] = f.saveCpu * scale / b.saveCpu;
  state.counters["close_per_page_ratio"] = f.close * scale / b.close;
  state.counters["tick_p50_ratio"] = f.tickP50 / b.tickP50;
  state.counters["tick_p99_ratio"] = f.tickP99 / b.tickP99;
  state.counters["worker_cpu_ratio"] = f.cpuPerTick / b.cpuPerTick;
  state.counters["redraw_ratio"] = f.redraw / b.redraw;
  state.counters["pugixml_per_page_ratio"] = f.pugixml * scale / b.pugixml;
  state.counters["bare_lua_per_page_ratio"] = f.lua * scale / b.lua;
  state.counters["durable_write_per_page_ratio"] = f.durableWrite * scale / b.durableWrite;
  state.counters["goal"] = 1.2;
}
BENCHMARK(BM_PlantScale)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  ::setenv("GDK_BACKEND", "x11", 1);
  return RunWindowBenchmarks(argc, argv, [] { qm::WxUiHost::InstallIfNone(); });
}
