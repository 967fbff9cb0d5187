// Reading and writing a 3D page file of 10 000 nodes (objects of a Transform, a Shape with an
// id, an Appearance with its Material and a Box), each beside its floor: the bare XML parse of
// the same file (goal: at most 3x), and a durable write of the same bytes, written, flushed,
// renamed over the target and the folder flushed as a save does (goal: at most 1.5x).
#include "bench/AnchorRatio.h"
#include "bench/DurableWrite.h"
#include "platform/File.h"
#include "platform/String.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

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
// Transform { Shape { Appearance { Material }, Box } }
constexpr int kUnitNodes = 5;
// The root and its Scene come first.
constexpr int kUnits = (kNodes - 2) / kUnitNodes;

CX3DNodeBase *Add(CX3DHandler &page, CX3DNodeBase *parent, int type) {
  CX3DNodeBase *node = page.CreateX3dObjectType(type, nullptr);
  page.InsertObjectTail(parent, node);
  page.UpdateNodeAttribute(node);
  return node;
}

void BuildPage(CX3DHandler &page) {
  page.NewX3DFile(u"bench.x3d", ProjectFileKind::Picture);
  CX3DNodeBase *scene = page.GetRootObject()->GetFirstChild();
  for (int unit = 0; unit < kUnits; ++unit) {
    CX3DNodeBase *transform = Add(page, scene, DEF_X3D_TRANSFORM);
    CString number;
    number.Format(u"%d,%d,0", unit % 100, unit / 100);
    transform->SetAttribute(u"translation", number);
    CX3DNodeBase *shape = Add(page, transform, DEF_X3D_SHAPE);
    number.Format(u"shape%d", unit);
    page.UpdateAttribute(shape, u"id", number, false, false);
    CX3DNodeBase *appearance = Add(page, shape, DEF_X3D_APPEARANCE);
    Add(page, appearance, DEF_X3D_MATERIAL)->SetAttribute(u"diffuseColor", u"1,0.5,0");
    Add(page, shape, DEF_X3D_BOX)->SetAttribute(u"size", u"1,2,3");
  }
}

// The page built once and its file saved into a folder of its own, removed at exit.
struct Fixture {
  Fixture() : folder(fs::temp_directory_path() / ("x3dfile-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(folder);
    BuildPage(page);
    page.SaveX3DFile(Path("page.x3d"));
    std::ifstream in(folder / "page.x3d", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  CString Path(const char *name) const { return qm::FromUtf8((folder / name).string()); }

  fs::path folder;
  CX3DHandler page;
  std::vector<char> bytes;
};

Fixture &Shared() {
  static Fixture fixture;
  return fixture;
}

int CountNodes(CX3DNodeBase *node) {
  int n = 1;
  for (CX3DNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    n += CountNodes(child);
  return n;
}

void PugiParse(const std::string &path) {
  pugi::xml_document document;
  benchmark::DoNotOptimize(document.load_file(path.c_str()));
}

void RawWrite(const Fixture &fixture) {
  DurableWrite(fixture.folder / "raw.x3d", fixture.bytes);
}

void BM_X3DFileLoad(benchmark::State &state) {
  const CString path = Shared().Path("page.x3d");
  const std::string native = (Shared().folder / "page.x3d").string();
  RunAgainstAnchor(
      state, "ratio_to_pugixml_parse",
      [&] {
        CX3DHandler page;
        benchmark::DoNotOptimize(page.LoadX3dFile(path, ProjectFileKind::Picture));
      },
      [&] { PugiParse(native); });
  state.counters["goal"] = 3;
  const std::size_t before = HeapBytesInUse();
  {
    CX3DHandler page;
    page.LoadX3dFile(path, ProjectFileKind::Picture);
    const int nodes = CountNodes(page.GetRootObject());
    state.counters["nodes"] = nodes;
    state.counters["bytes_per_node"] =
        static_cast<double>(HeapBytesInUse() - before) / static_cast<double>(nodes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Shared().bytes.size()));
}
BENCHMARK(BM_X3DFileLoad)->Unit(benchmark::kMillisecond);

void BM_X3DFileSave(benchmark::State &state) {
  Fixture &fixture = Shared();
  const CString path = fixture.Path("saved.x3d");
  RunAgainstAnchor(
      state, "ratio_to_durable_write",
      [&] { benchmark::DoNotOptimize(fixture.page.SaveX3DFile(path)); },
      [&] { RawWrite(fixture); });
  state.counters["goal"] = 1.5;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.bytes.size()));
}
BENCHMARK(BM_X3DFileSave)->Unit(benchmark::kMillisecond);

} // namespace
