/*
 * Checks which of two projects receives a report as the page's own project and the active one are
 * set or left out.
 */
#include "sdk/svg/ProjectReport.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"

#include <gtest/gtest.h>

namespace {

class ProjectReportTest : public ::testing::Test {
protected:
  // The active project is global and would outlive the fixture, so both links are cut before the
  // projects they point to are destroyed.
  void TearDown() override {
    page.SetProjectClass(nullptr);
    SetActiveProject(nullptr);
  }

  CQMRProject own;
  CQMRProject active;
  CSvgHandler page;
};

TEST_F(ProjectReportTest, GoesToThePagesProjectBeforeTheActiveOne) {
  SetActiveProject(&active);
  page.SetProjectClass(&own);
  ReportToProject(&page, u"error : one", u"#a");
  ASSERT_EQ(own.GetReports().size(), 1U);
  EXPECT_EQ(own.GetReports()[0].message, CString(u"error : one"));
  EXPECT_EQ(own.GetReports()[0].object, CString(u"#a"));
  EXPECT_TRUE(active.GetReports().empty());
}

TEST_F(ProjectReportTest, FallsBackToTheActiveProjectWithoutAPageProject) {
  SetActiveProject(&active);
  // The page exists but has no project; the next call has no page at all. Both must end in the
  // same place.
  ReportToProject(&page, u"free page");
  ReportToProject(nullptr, u"no page", u"#b");
  const auto reports = active.GetReports();
  ASSERT_EQ(reports.size(), 2U);
  EXPECT_EQ(reports[0].message, CString(u"free page"));
  EXPECT_TRUE(reports[0].object.IsEmpty());
  EXPECT_EQ(reports[1].object, CString(u"#b"));
  EXPECT_TRUE(own.GetReports().empty());
}

// Relies on TearDown having cleared the active project after earlier tests.
TEST_F(ProjectReportTest, GoesNowhereWithoutAnyProject) {
  ReportToProject(&page, u"lost");
  ReportToProject(nullptr, u"lost");
  EXPECT_TRUE(own.GetReports().empty());
  EXPECT_TRUE(active.GetReports().empty());
}

} // namespace
