#pragma once
// The project's Lua engine: one Lua state holding page functions. The project has two, the
// event engine and the task engine (which holds only "_ontask" functions), so task functions
// can run on the task threads while event functions run on the project worker.
#include "sdk/script/ScriptEngineFront.h"

class CScriptParsing : public ScriptEngineFront {
public:
  explicit CScriptParsing(CQMRProject *project) : ScriptEngineFront(project, false) {}
};
