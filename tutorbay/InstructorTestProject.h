#pragma once
// Test helper: the fixture project loaded into an active project with its worker, with an
// empty "db" folder and three more globals ("flow" float, "valve" bool, "amount" int beside the
// fixture's int "level"); the instructor database open on a new file; the runtime on.
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/ProjectFixture.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/Variables.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tutorbay::test {

class InstructorProject : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directory(m_fixture.Folder() / "db");
    m_project = qmrCreateProject(nullptr);
    ASSERT_TRUE(qmrLoadProjectFile(qm::Utf8ToUtf16(m_fixture.File().string()).c_str()));
    ASSERT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"flow", u"float", u"0", u""));
    ASSERT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"valve", u"bool", u"false", u""));
    ASSERT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"amount", u"int", u"0", u""));
    OpenInstructorDatabase();
    ASSERT_TRUE(IsInstructorDatabaseOpen());
    qmrSetScriptOperationMode(1);
  }
  void TearDown() override {
    qmrSetScriptOperationMode(0);
    CloseInstructorDatabase();
    qmrDestoryProject(m_project);
  }

  // The variable's live descriptor; it must exist.
  static VariableStruct Live(const char16_t *name) {
    VariableStruct variable = ResolveVariable(name);
    EXPECT_NE(variable.pValue, nullptr) << qm::Utf16ToUtf8(name);
    return variable;
  }

  // The project's own message boxes are answered here; a test that checks its messages keeps
  // an answerer of its own.
  qm::ScriptedAnswerer m_answerer;
  qm::test::ProjectFixture m_fixture;
  CQMRProject *m_project = nullptr;
};

} // namespace tutorbay::test
