#include "sdk/project/QmrApi.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QmrApiVariableTest : public ::testing::Test {
protected:
  QmrApiVariableTest() : project(qmrCreateProject(nullptr)) {}
  ~QmrApiVariableTest() override { qmrDestoryProject(project); }
  CQMRProject *project;
};

TEST_F(QmrApiVariableTest, TaskTimeStepIsADoubleDescriptor) {
  ASSERT_TRUE(project->GetTaskManager().AddTask(u"Pump", u"pump.so", u"4", -1, u""));
  VariableStruct var;
  qmrGetVariablePointer(nullptr, u"dt.pump", &var);
  EXPECT_EQ(var.type, 2);
  ASSERT_NE(var.pValue, nullptr);
  EXPECT_DOUBLE_EQ(*static_cast<double *>(var.pValue), 0.25);
  EXPECT_EQ(std::u16string(var.value), u"0.250000");

  // Ids are looked up exactly as given: the stored id is lower case.
  VariableStruct unknown;
  unknown.type = 7;
  qmrGetVariablePointer(nullptr, u"dt.Pump", &unknown);
  EXPECT_EQ(unknown.type, 2);
  EXPECT_EQ(unknown.pValue, nullptr);
  EXPECT_EQ(std::u16string(unknown.value), u"0.000000");
}

TEST_F(QmrApiVariableTest, UnresolvedNamesLeaveTheDescriptor) {
  for (const char16_t *name : {u"@nosuch", u"nosuch", u"nosuch.member[2]", u".lead"}) {
    VariableStruct var;
    var.type = 9;
    qmrGetVariablePointer(nullptr, name, &var);
    EXPECT_EQ(var.type, 9) << std::u16string(name).size();
    EXPECT_EQ(var.pValue, nullptr);
  }
  // Nothing is posted without an active project.
  CQMRProject *active = qmrGetActiveProject();
  qmrDestoryProject(nullptr);
  VariableStruct var;
  qmrGetVariablePointer(nullptr, u"dt.pump", &var);
  EXPECT_EQ(var.type, VariableStruct().type);
  EXPECT_TRUE(qmrSetActiveProject(active));
}

TEST_F(QmrApiVariableTest, PinInterfaceOfAMissingPinIsReported) {
  int memory[4] = {};
  project->SetPinInterfaceVariable(u"tank[4]", memory, 0, 4);
  const auto reports = project->GetReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().message,
            CString(u"error : Could not set interface variable to pin (tank[4])"));
  // A reshape of a missing pin, or with a type outside 0 to 4, changes nothing and reports
  // nothing.
  const std::size_t before = project->GetReports().size();
  qmrSetReShapeArrayValue(u"tank[4]", memory, 5, 4);
  qmrSetReShapeArrayValue(u"t[2]", memory, 0, 2);
  EXPECT_EQ(project->GetReports().size(), before);
}

} // namespace
