/*
 * Makes the fixture's project the active one only between SetUp and TearDown, and serves struct
 * declarations and report counts from it.
 */
#include "tests/support/ValueNodeTestSupport.h"

#include "sdk/project/QMRProject.h"

ValueNodeTest::ValueNodeTest()
    : m_ownedProject(std::make_unique<CQMRProject>()), project(*m_ownedProject) {}

// Defaulted here because deleting m_ownedProject needs the complete CQMRProject type.
ValueNodeTest::~ValueNodeTest() = default;

void ValueNodeTest::SetUp() {
  SetActiveProject(&project);
}

void ValueNodeTest::TearDown() {
  SetActiveProject(nullptr);
}

StructItem *ValueNodeTest::Declare(const char16_t *name,
                                   std::initializer_list<StructMemberItem> members) {
  StructItem item;
  item.name = name;
  item.file = u"task\\test\\test.h";
  for (const StructMemberItem &member : members) {
    item.members.push_back(member);
    // Sizes add up without alignment padding: members of 1 and 4 bytes give 5.
    item.size += member.size;
  }
  EXPECT_TRUE(project.GetStructRegistry().AddStruct(item));
  return project.GetStructRegistry().FindStructItem(name);
}

int ValueNodeTest::ReportCount(const CString &text) const {
  int count = 0;
  for (const CQMRProject::Report &report : project.GetReports())
    count += report.message == text ? 1 : 0;
  return count;
}
