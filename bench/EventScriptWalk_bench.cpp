// The task-event walk of a 10 000-node page in view mode (posts "_ontaskview") and task mode
// (runs "_ontask" at once), against a plain walk over the same tree that only visits nodes.
#include "sdk/project/QMRProject.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeType.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// An engine that accepts every call without running anything, so the walk itself is timed.
class IdleEngine : public CScriptParsing {
public:
  using CScriptParsing::CScriptParsing;

protected:
  CString CallFunction(const CString &, const CString &, const CString &,
                       const std::vector<ScriptValue> &) override {
    return CString();
  }
};

// root > 100 groups > 99 rectangles; every tenth rectangle has a task script.
class BenchPage : public CSvgHandler {
public:
  explicit BenchPage(CQMRProject *project) {
    SetProjectClass(project);
    SetPageName(u"bench");
    m_pRootObject = CreateSvgObjectType(DEF_NODE_SVG, nullptr);
    int count = 1;
    for (int g = 0; g < 100; ++g) {
      CSvgNodeBase *group = CreateSvgObjectType(DEF_NODE_G, nullptr);
      InsertObjectTail(m_pRootObject, group);
      ++count;
      for (int r = 0; r < 99 && count < 10000; ++r, ++count) {
        CSvgNodeBase *rect = CreateSvgObjectType(DEF_NODE_RECT, nullptr);
        InsertObjectTail(group, rect);
        if (r % 10 == 0)
          AddScript(rect);
      }
    }
    OnLoadEvent(m_pRootObject, CString());
  }

private:
  void AddScript(CSvgNodeBase *owner) {
    CSvgNodeBase *script = CreateSvgObjectType(DEF_NODE_SCRIPT, nullptr);
    script->Set_type(u"text/lua");
    InsertobjectHead(owner, script);
    auto *cdata = static_cast<CSvgNodeCdata *>(CreateSvgObjectType(DEF_NODE_CDATA, nullptr));
    InsertObjectTail(script, cdata);
    cdata->SetScriptText(u"text/lua", u"function _ontask() end function _ontaskview() end");
  }
};

struct Fixture {
  Fixture() {
    project.SetScriptEngines(std::make_unique<IdleEngine>(&project),
                             std::make_unique<IdleEngine>(&project), nullptr);
    page = std::make_unique<BenchPage>(&project);
  }
  CQMRProject project;
  std::unique_ptr<BenchPage> page;
};

void BM_EventScriptWalk(benchmark::State &state) {
  Fixture fixture;
  const auto event = static_cast<TaskEvent>(state.range(0));
  for (auto _ : state) {
    fixture.page->ExecScriptEvent(fixture.page->GetRootObject(), event);
    // The worker's share of view mode: the posted calls of the pass.
    fixture.project.ExecutePendingRequests();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EventScriptWalk)->Arg(0)->Arg(1);

int Visit(CSvgNodeBase *node) {
  int count = 0;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    count += 1 + Visit(child);
  return count;
}

// Peer: the same tree walked without looking at any node.
void BM_PlainTreeWalk(benchmark::State &state) {
  Fixture fixture;
  for (auto _ : state)
    benchmark::DoNotOptimize(Visit(fixture.page->GetRootObject()));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainTreeWalk);

} // namespace
