#pragma once
// The project's JavaScript engine: one context holding every JavaScript page function.
#include "sdk/script/ScriptEngineFront.h"

class CScriptParsingJS : public ScriptEngineFront {
public:
  explicit CScriptParsingJS(CQMRProject *project) : ScriptEngineFront(project, true) {}
};
