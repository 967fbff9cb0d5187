// Reading and writing a page file of 10 000 nodes (groups of a rectangle, an ellipse, a path and
// a text), each beside its floor: the bare XML parse of the same file, and a durable write of the
// same bytes (written, flushed, renamed over the target, the folder flushed, as a save does).
// Each of the two runs its floor too and reports the ratio and its goal.
#include "bench/AnchorRatio.h"
#include "bench/DurableWrite.h"
#include "platform/File.h"
#include "platform/String.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeType.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 10000;
// g { rect, ellipse, path, text { #text } }
constexpr int kUnitNodes = 6;
constexpr int kUnits = (kNodes - 1) / kUnitNodes;
// Filled up with rectangles under the root.
constexpr int kTailNodes = kNodes - 1 - kUnits * kUnitNodes;

// Gives the page a root without a page file.
class BenchPage : public CSvgHandler {
public:
  void SetRoot(CSvgNodeBase *root) { m_pRootObject = root; }
};

CSvgNodeBase *Add(BenchPage &page, CSvgNodeBase *parent, int code) {
  CSvgNodeBase *node = page.CreateSvgObjectType(code, nullptr);
  page.InsertObjectTail(parent, node);
  return node;
}

CString Number(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

void AddRect(BenchPage &page, CSvgNodeBase *parent, int n) {
  CSvgNodeBase *rect = Add(page, parent, DEF_NODE_RECT);
  rect->SetAttribute(u"x", Number(n % 1900));
  rect->SetAttribute(u"y", Number(n % 1000));
  rect->SetAttribute(u"width", u"40");
  rect->SetAttribute(u"height", u"20");
}

void BuildPage(BenchPage &page) {
  CSvgNodeBase *root = page.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  page.SetRoot(root);
  root->SetAttribute(u"width", u"1920");
  root->SetAttribute(u"height", u"1080");
  for (int unit = 0; unit < kUnits; ++unit) {
    CSvgNodeBase *group = Add(page, root, DEF_NODE_G);
    group->SetAttribute(u"stroke", u"rgb(10,20,30)");
    AddRect(page, group, unit);
    CSvgNodeBase *ellipse = Add(page, group, DEF_NODE_ELLIPSE);
    ellipse->SetAttribute(u"cx", Number(unit % 1900));
    ellipse->SetAttribute(u"cy", Number(unit % 1000));
    ellipse->SetAttribute(u"rx", u"12");
    ellipse->SetAttribute(u"ry", u"8");
    CSvgNodeBase *path = Add(page, group, DEF_NODE_PATH);
    path->SetAttribute(u"d", u"M 0 0 L 10 0 L 10 10 Z");
    CSvgNodeBase *text = Add(page, group, DEF_NODE_TEXT);
    text->SetAttribute(u"x", Number(unit % 1900));
    text->SetAttribute(u"y", Number(unit % 1000));
    CString label;
    label.Format(u"Pump %d & valve <%d>", unit, unit + 1);
    static_cast<CSvgNodeSharpText *>(Add(page, text, DEF_NODE_SHARP_TEXT))->Set_text(label);
  }
  for (int t = 0; t < kTailNodes; ++t)
    AddRect(page, root, t);
}

// The page built once and its file saved into a folder of its own, removed at exit.
struct Fixture {
  Fixture() : folder(fs::temp_directory_path() / ("pagefile-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(folder);
    BuildPage(page);
    page.SaveSvgFile(Path("page.svg"));
    std::ifstream in(folder / "page.svg", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  CString Path(const char *name) const { return qm::FromUtf8((folder / name).string()); }

  fs::path folder;
  BenchPage page;
  std::vector<char> bytes;
};

Fixture &Shared() {
  static Fixture fixture;
  return fixture;
}

int CountNodes(CSvgNodeBase *node) {
  int n = 1;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    n += CountNodes(child);
  return n;
}

void PugiParse(const std::string &path) {
  pugi::xml_document document;
  benchmark::DoNotOptimize(document.load_file(path.c_str()));
}

void RawWrite(const Fixture &fixture) {
  DurableWrite(fixture.folder / "raw.svg", fixture.bytes);
}

// The load against the bare parse of the same file (goal: at most 2x), with the heap bytes the
// loaded page holds per node (goal: at most 1 KB).
void BM_PageFileLoad(benchmark::State &state) {
  const CString path = Shared().Path("page.svg");
  const std::string native = (Shared().folder / "page.svg").string();
  RunAgainstAnchor(
      state, "ratio_to_pugixml_parse",
      [&] {
        CSvgHandler handler;
        benchmark::DoNotOptimize(handler.LoadSvgFile(path, ProjectFileKind::Picture));
      },
      [&] { PugiParse(native); });
  state.counters["goal"] = 2;
  const std::size_t before = HeapBytesInUse();
  {
    CSvgHandler handler;
    handler.LoadSvgFile(path, ProjectFileKind::Picture);
    const int nodes = CountNodes(handler.GetRootObject());
    state.counters["nodes"] = nodes;
    state.counters["bytes_per_node"] =
        static_cast<double>(HeapBytesInUse() - before) / static_cast<double>(nodes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Shared().bytes.size()));
}
BENCHMARK(BM_PageFileLoad)->Unit(benchmark::kMillisecond);

void BM_PageFileLoadPeerPugiParse(benchmark::State &state) {
  const std::string path = (Shared().folder / "page.svg").string();
  for (auto _ : state)
    PugiParse(path);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Shared().bytes.size()));
}
BENCHMARK(BM_PageFileLoadPeerPugiParse)->Unit(benchmark::kMillisecond);

// The save against the durable write of the same bytes (goal: at most 1.5x).
void BM_PageFileSave(benchmark::State &state) {
  Fixture &fixture = Shared();
  const CString path = fixture.Path("saved.svg");
  RunAgainstAnchor(
      state, "ratio_to_durable_write",
      [&] { benchmark::DoNotOptimize(fixture.page.SaveSvgFile(path)); },
      [&] { RawWrite(fixture); });
  state.counters["goal"] = 1.5;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.bytes.size()));
}
BENCHMARK(BM_PageFileSave)->Unit(benchmark::kMillisecond);

void BM_PageFileSavePeerRawWrite(benchmark::State &state) {
  const Fixture &fixture = Shared();
  for (auto _ : state)
    RawWrite(fixture);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.bytes.size()));
}
BENCHMARK(BM_PageFileSavePeerRawWrite)->Unit(benchmark::kMillisecond);

} // namespace
