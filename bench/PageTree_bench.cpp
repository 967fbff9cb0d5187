// A page of 10 000 nodes built through the page document's factory and link operations and
// saved node by node as the page writer does, against a tree of plain structs that holds the
// same element names and attribute texts and writes the same UTF-16 text into a u16string.
// The page's benchmarks run the plain structs' work too and report the ratio.
#include "bench/AnchorRatio.h"
#include "platform/File.h"
#include "platform/String.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeDesc.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeType.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kNodes = 10000;
constexpr int kStyleItems = 4;
constexpr int kGradients = 10;
constexpr int kStopsPerGradient = 2;
// root, defs, style, style items, gradients with their stops
constexpr int kHeadNodes = 3 + kStyleItems + kGradients * (1 + kStopsPerGradient);
// g { desc, script { #text }, g { desc, desc } }
constexpr int kUnitNodes = 7;
constexpr int kUnits = (kNodes - kHeadNodes) / kUnitNodes;
// Filled up with desc nodes under the root.
constexpr int kTailNodes = kNodes - kHeadNodes - kUnits * kUnitNodes;

// Gives the page a root without a page file.
class BenchPage : public CSvgHandler {
public:
  void SetRoot(CSvgNodeBase *root) { m_pRootObject = root; }
};

bool IsContentOnly(int code) {
  return code == DEF_NODE_SHARP_TEXT || code == DEF_NODE_CDATA || code == DEF_NODE_STYLE_ITEM;
}

CSvgNodeBase *Add(BenchPage &page, CSvgNodeBase *parent, int code) {
  CSvgNodeBase *node = page.CreateSvgObjectType(code, nullptr);
  page.InsertObjectTail(parent, node);
  return node;
}

CSvgNodeBase *AddDesc(BenchPage &page, CSvgNodeBase *parent, int n) {
  auto *desc = static_cast<CSvgNodeDesc *>(Add(page, parent, DEF_NODE_DESC));
  CString text;
  text.Format(u"Pump %d & valve <%d>", n, n + 1);
  desc->Set_text(text);
  return desc;
}

void BuildPage(BenchPage &page) {
  CSvgNodeBase *root = page.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  page.SetRoot(root);
  root->SetAttribute(u"width", u"1920");
  root->SetAttribute(u"height", u"1080");
  root->SetAttribute(u"pg-classname", u"picture");
  CSvgNodeBase *defs = Add(page, root, DEF_NODE_DEFS);
  CSvgNodeBase *style = Add(page, defs, DEF_NODE_STYLE);
  for (int i = 0; i < kStyleItems; ++i) {
    auto *item = static_cast<CSvgNodeResource *>(Add(page, style, DEF_NODE_STYLE_ITEM));
    CString name;
    name.Format(u"button%d", i);
    item->Set_res_class(name);
    item->SetAttribute(u"fill", u"rgb(51,102,153)");
    item->SetAttribute(u"font-size", u"12");
  }
  for (int i = 0; i < kGradients; ++i) {
    CSvgNodeBase *gradient =
        Add(page, defs, i % 2 ? DEF_NODE_RADIAL_GRADIENT : DEF_NODE_LINEAR_GRADIENT);
    gradient->SetAttribute(u"x2", u"1");
    for (int s = 0; s < kStopsPerGradient; ++s) {
      CSvgNodeBase *stop = Add(page, gradient, DEF_NODE_STOP);
      stop->SetAttribute(u"offset", s ? u"1" : u"0");
      stop->SetAttribute(u"stop-color", s ? u"rgb(255,255,255)" : u"rgb(0,64,128)");
    }
  }
  for (int unit = 0; unit < kUnits; ++unit) {
    CSvgNodeBase *group = Add(page, root, DEF_NODE_G);
    group->SetAttribute(u"stroke", u"rgb(10,20,30)");
    group->SetAttribute(u"onclick", u"_onclick");
    AddDesc(page, group, unit);
    CSvgNodeBase *script = Add(page, group, DEF_NODE_SCRIPT);
    script->Set_type(u"lua");
    auto *code = static_cast<CSvgNodeSharpText *>(Add(page, script, DEF_NODE_SHARP_TEXT));
    code->Set_text(u"function _onclick() SetValue(\"pump.run\", 1) end");
    CSvgNodeBase *inner = Add(page, group, DEF_NODE_G);
    AddDesc(page, inner, unit);
    AddDesc(page, inner, unit + 1);
  }
  for (int t = 0; t < kTailNodes; ++t)
    AddDesc(page, root, t);
}

int CountNodes(CSvgNodeBase *node) {
  int n = 1;
  for (CSvgNodeBase *c = node->GetFirstChild(); c; c = c->GetNextSibling())
    n += CountNodes(c);
  return n;
}

const std::u16string kTabs(64, u'\t');

std::u16string_view Indent(int depth) {
  return std::u16string_view(kTabs).substr(0, static_cast<size_t>(depth));
}

// One element with its subtree: line feed, indentation, "<" and the element name, the
// attributes, ">", the children one level deeper, the closing tag. Content-only nodes write
// their content alone and keep their children at their own depth.
void SaveNode(qm::Writer &file, CSvgNodeBase *node, int depth) {
  const bool tagged = !IsContentOnly(node->Get_pg_type());
  const char16_t *name = node->Get_pg_nodename();
  if (tagged) {
    file.WriteText(u"\n");
    file.WriteText(Indent(depth));
    file.WriteText(u"<");
    file.WriteText(name);
  }
  node->SaveAttribute(&file, u"");
  if (tagged)
    file.WriteText(u">");
  bool content = false;
  for (CSvgNodeBase *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
    SaveNode(file, c, tagged ? depth + 1 : depth);
    content = true;
  }
  if (!tagged)
    return;
  if (content) {
    file.WriteText(u"\n");
    file.WriteText(Indent(depth));
  }
  file.WriteText(u"</");
  file.WriteText(name);
  file.WriteText(u">");
}

std::u16string AttributeText(CSvgNodeBase *node) {
  qm::MemoryWriter file;
  node->SaveAttribute(&file, u"");
  const std::vector<std::uint8_t> &bytes = file.Bytes();
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

// The peer: what a page holds, in plain structs.
struct PlainNode {
  std::u16string name;
  std::u16string attributes;
  bool tagged = true;
  std::vector<PlainNode> children;
};

PlainNode Capture(CSvgNodeBase *node) {
  PlainNode plain{
      node->Get_pg_nodename(), AttributeText(node), !IsContentOnly(node->Get_pg_type()), {}};
  for (CSvgNodeBase *c = node->GetFirstChild(); c; c = c->GetNextSibling())
    plain.children.push_back(Capture(c));
  return plain;
}

// One built page, saved by the handler benchmark and copied into the peer's blueprint, so both
// write the same text.
BenchPage &SharedPage() {
  static BenchPage page;
  if (page.GetRootObject() == nullptr)
    BuildPage(page);
  return page;
}

const PlainNode &Blueprint() {
  static const PlainNode blueprint = Capture(SharedPage().GetRootObject());
  return blueprint;
}

void BuildPlain(const PlainNode &from, PlainNode &to) {
  to.name = from.name;
  to.attributes = from.attributes;
  to.tagged = from.tagged;
  for (const PlainNode &child : from.children)
    BuildPlain(child, to.children.emplace_back());
}

void SavePlain(std::u16string &out, const PlainNode &node, int depth) {
  if (node.tagged) {
    out += u'\n';
    out += Indent(depth);
    out += u'<';
    out += node.name;
  }
  out += node.attributes;
  if (node.tagged)
    out += u'>';
  for (const PlainNode &child : node.children)
    SavePlain(out, child, node.tagged ? depth + 1 : depth);
  if (!node.tagged)
    return;
  if (!node.children.empty()) {
    out += u'\n';
    out += Indent(depth);
  }
  out += u"</";
  out += node.name;
  out += u'>';
}

// Milliseconds of building one plain tree from the blueprint: the middle of several builds.
double PlainBuildMilliseconds() {
  const PlainNode &blueprint = Blueprint();
  std::vector<double> times;
  for (int i = 0; i < 15; ++i) {
    auto root = std::make_unique<PlainNode>();
    times.push_back(MedianMilliseconds(1, [&] { BuildPlain(blueprint, *root); }));
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// Building the page against building the plain structs (goal: at most 5x); destroying
// either is not timed.
void BM_PageTreeBuild_Handler(benchmark::State &state) {
  double total = 0;
  for (auto _ : state) {
    BenchPage page;
    total += MedianMilliseconds(1, [&] { BuildPage(page); });
    benchmark::DoNotOptimize(page.GetRootObject());
    state.PauseTiming();
    page.DestorySvgHandler();
    state.ResumeTiming();
  }
  const double ours = total / static_cast<double>(state.iterations());
  const double floor = PlainBuildMilliseconds();
  state.counters["ms"] = ours;
  state.counters["anchor_ms"] = floor;
  state.counters["ratio_to_plain_structs"] = ours / floor;
  state.counters["goal"] = 5;
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_PageTreeBuild_Handler)->Unit(benchmark::kMillisecond);

void BM_PageTreeBuild_PlainStructs(benchmark::State &state) {
  const PlainNode &blueprint = Blueprint();
  for (auto _ : state) {
    auto *root = new PlainNode;
    BuildPlain(blueprint, *root);
    benchmark::DoNotOptimize(root);
    state.PauseTiming();
    delete root;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_PageTreeBuild_PlainStructs)->Unit(benchmark::kMillisecond);

// Saving the page node by node against writing the plain structs' texts (goal: at most 5x).
void BM_PageTreeSave_Handler(benchmark::State &state) {
  CSvgNodeBase *root = SharedPage().GetRootObject();
  if (CountNodes(root) != kNodes) {
    state.SkipWithError("the page does not hold the planned number of nodes");
    return;
  }
  size_t bytes = 0;
  RunAgainstAnchor(
      state, "ratio_to_plain_structs",
      [&] {
        qm::MemoryWriter file;
        SaveNode(file, root, 0);
        bytes = file.Bytes().size();
        benchmark::DoNotOptimize(file.Bytes().data());
      },
      [&] {
        std::u16string out;
        SavePlain(out, Blueprint(), 0);
        benchmark::DoNotOptimize(out.data());
      });
  state.counters["goal"] = 5;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["units"] = static_cast<double>(bytes / 2);
}
BENCHMARK(BM_PageTreeSave_Handler)->Unit(benchmark::kMillisecond);

void BM_PageTreeSave_PlainStructs(benchmark::State &state) {
  const PlainNode &blueprint = Blueprint();
  size_t bytes = 0;
  for (auto _ : state) {
    std::u16string out;
    SavePlain(out, blueprint, 0);
    bytes = out.size() * 2;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["units"] = static_cast<double>(bytes / 2);
}
BENCHMARK(BM_PageTreeSave_PlainStructs)->Unit(benchmark::kMillisecond);

} // namespace
