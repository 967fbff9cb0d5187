// One runtime tick over four runtime views of 10 000-node pages, against the bare view-mode
// event walks of the same four pages: the ratio is what the tick's choice of views costs.
#include "bench/AnchorRatio.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeType.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// An engine that accepts every call without running anything, so the walks themselves count.
class IdleEngine : public CScriptParsing {
public:
  using CScriptParsing::CScriptParsing;

protected:
  CString CallFunction(const CString &, const CString &, const CString &,
                       const std::vector<ScriptValue> &) override {
    return CString();
  }
};

// root > 100 groups > 99 rectangles; every tenth rectangle has a view-task script.
class BenchPage : public CSvgHandler {
public:
  // The tree is built top down while count tracks root, groups and rectangles. Each full group
  // adds 100, so 99 groups bring it to 9901, the last group makes 9902, and the cap of 10000
  // leaves that group 98 rectangles instead of 99. Script and cdata nodes are not counted.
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
        // r takes 0, 10, up to 90, so each group gets 10 scripts and the page 1000, which adds
        // 2000 uncounted nodes to the 10 000.
        if (r % 10 == 0) {
          CSvgNodeBase *script = CreateSvgObjectType(DEF_NODE_SCRIPT, nullptr);
          script->Set_type(u"text/lua");
          InsertobjectHead(rect, script);
          auto *cdata = static_cast<CSvgNodeCdata *>(CreateSvgObjectType(DEF_NODE_CDATA, nullptr));
          InsertObjectTail(script, cdata);
          cdata->SetScriptText(u"text/lua", u"function _ontaskview() end");
        }
      }
    }
    // The load event is given the root only after the last insertion, so it meets the complete
    // tree with its script texts set.
    OnLoadEvent(m_pRootObject, CString());
  }
};

// A runtime window showing its page, without render engine.
struct RuntimeWindow : IDrawScrollView {
  void SetProject(CViewProjectServices *) override {}
  IDirect2DHandler *CreateRenderEngine() override { return nullptr; }
  void DetachPage(CSvgHandler *) override {}
  CSvgHandler *GetPage() const override { return page; }
  bool GetIsRuntimeView() const override { return true; }
  CSvgHandler *page = nullptr;
};

struct RuntimeWindows : IViewWindowFactory {
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *) override {
    return std::make_unique<RuntimeWindow>();
  }
  std::unique_ptr<IDraw3DView> CreateDraw3DView(void *) override { return nullptr; }
};

// Member order matters here: windows must exist before its address is installed as the factory,
// and pages, declared after project, are destroyed before the project they were built with.
struct Fixture {
  Fixture() : previous(SetViewWindowFactory(&windows)) {
    project.SetScriptEngines(std::make_unique<IdleEngine>(&project),
                             std::make_unique<IdleEngine>(&project), nullptr);
    for (int i = 0; i < 4; ++i) {
      pages.push_back(std::make_unique<BenchPage>(&project));
      CQMRView *view = project.CreateView(nullptr, 0);
      // The cast holds because the factory installed in the initializer list makes only
      // RuntimeWindow objects. The window keeps a bare pointer, which stays valid when the vector
      // grows since the page itself does not move.
      static_cast<RuntimeWindow *>(view->GetDrawScrollView())->page = pages.back().get();
    }
  }
  // Views go first, while the pages their windows point to still exist, and the earlier factory
  // returns before windows is destroyed.
  ~Fixture() {
    for (CQMRView *view : project.GetViews())
      project.RemoveView(view);
    SetViewWindowFactory(previous);
  }
  RuntimeWindows windows;
  IViewWindowFactory *previous;
  CQMRProject project;
  std::vector<std::unique_ptr<BenchPage>> pages;
};

void BM_RuntimeTick(benchmark::State &state) {
  Fixture fixture;
  RunAgainstAnchor(
      state, "ratio_to_bare_walks",
      [&] {
        fixture.project.RuntimeTick();
        fixture.project.ClearRequests();
      },
      [&] {
        // The bare side goes straight to each page's root, with no view in between. ClearRequests
        // ends both sides, so its cost falls on both and no requests carry over into the next
        // round.
        for (const auto &page : fixture.pages)
          page->ExecScriptEvent(page->GetRootObject(), TaskEvent::TaskView);
        fixture.project.ClearRequests();
      });
}
BENCHMARK(BM_RuntimeTick)->Unit(benchmark::kMillisecond);

} // namespace
