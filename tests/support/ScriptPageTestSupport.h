#pragma once
// Test helper: a page document built in memory (no file), with scripts attached the way a page
// file gives them, on a project whose engines record what the page hands them.
#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ScriptTestPage : public CSvgHandler {
public:
  using CSvgHandler::DeleteScript;
  using CSvgHandler::RegisterScript;
  using CSvgHandler::RegisterScriptByList;
  using CSvgHandler::RemoveScriptByList;

  explicit ScriptTestPage(CQMRProject *project, ProjectFileKind fileType = ProjectFileKind::Picture,
                          const char16_t *pageName = u"page1") {
    SetProjectClass(project);
    m_nSvgFileType = fileType;
    SetPageName(pageName);
    m_pRootObject = CreateSvgObjectType(DEF_NODE_SVG, nullptr);
    m_pRootObject->Set_id(u"");
  }
  void SetFileType(ProjectFileKind fileType) { m_nSvgFileType = fileType; }

  // A new node of that code with that id, appended under parent.
  CSvgNodeBase *Add(CSvgNodeBase *parent, int code, const char16_t *id) {
    CSvgNodeBase *node = CreateSvgObjectType(code, nullptr);
    node->Set_id(id);
    InsertObjectTail(parent, node);
    return node;
  }
  // A script child (inserted first, as a page file gives it) holding the text.
  CSvgNodeCdata *AddScript(CSvgNodeBase *owner, const char16_t *text,
                           const char16_t *type = u"text/lua") {
    CSvgNodeBase *script = CreateSvgObjectType(DEF_NODE_SCRIPT, nullptr);
    script->Set_type(type);
    InsertobjectHead(owner, script);
    auto *cdata = static_cast<CSvgNodeCdata *>(CreateSvgObjectType(DEF_NODE_CDATA, nullptr));
    InsertObjectTail(script, cdata);
    cdata->SetScriptText(type, text);
    return cdata;
  }
};

// A project with recording engines and a scripted answerer that records every message box.
class ScriptPageTest : public ::testing::Test {
protected:
  ScriptPageTest() { InstallRecordingEngines(project, log); }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto &message : answers.Messages())
      out.push_back(qm::ToUtf8(message.text));
    return out;
  }
  // The calls made so far of one operation, then forgets every call.
  std::vector<EngineCall> Take(const std::string &op) {
    std::vector<EngineCall> calls = log.Only(op);
    log.calls.clear();
    return calls;
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  EngineLog log;
};
