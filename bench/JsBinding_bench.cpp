// Bound variable access from JavaScript (a GetValue read and a SetValue write per turn, as the
// bound texts call them) against two calls of a bare function template returning a number.
#include "AnchorRatio.h"

#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/FunctionHandler.h"
#include "sdk/script/InterfaceJS.h"

#include <v8.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kCalls = 20000;

void Bare(const v8::FunctionCallbackInfo<v8::Value> &args) {
  v8::Local<v8::Context> context = args.GetIsolate()->GetCurrentContext();
  args.GetReturnValue().Set(args[0]->NumberValue(context).FromMaybe(0.0) + 1.0);
}

void BM_BoundReadWrite(benchmark::State &state) {
  void *value = AllocateValueMemory(DEF_INT, nullptr, 1);
  const std::string a = std::to_string(reinterpret_cast<std::intptr_t>(value));
  CQMRProject project;
  project.GetFunctionHandler().AddJsUserFunction(u"bare", Bare);
  CInterfaceJS js;
  js.Initialize(&project);
  const std::string turns = "for (var k = 0; k < " + std::to_string(kCalls) + "; ++k) ";
  js.ExecuteText(qm::FromUtf8("function bound() { " + turns + "SetValue(0," + a +
                              "+0, GetValue(0," + a + "+0,'v') + 1,'v'); }"));
  js.ExecuteText(
      qm::FromUtf8("function anchor() { var x = 0; " + turns + "x = bare(bare(x)); return 0; }"));
  RunAgainstAnchor(
      state, "ratio_to_bare_template_call",
      [&] { js.ExecuteFunction(CString(), CString(), u"bound", {}); },
      [&] { js.ExecuteFunction(CString(), CString(), u"anchor", {}); });
  state.counters["goal"] = 2;
  FreeValueMemory(value, DEF_INT, nullptr, 1);
}
BENCHMARK(BM_BoundReadWrite)->Unit(benchmark::kMillisecond);

} // namespace
