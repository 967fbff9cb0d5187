/*
 * Checks registration and variable lookup of the global handler directly, without files on disk.
 * Records are added by name only, and where variables are needed their pages are filled in memory.
 * Both tests rest on list order: the first matching record wins.
 */
#include "sdk/project/DataGlobalHandler.h"

#include "sdk/project/QMRProject.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DataGlobalHandlerTest, RegistersListedFilesAndFindsThemIgnoringCase) {
  CQMRProject project;
  CDataGlobalHandler globals(&project);
  globals.AddGlobalFile(u"xlink:href", u"global\\Global.svg");
  globals.AddGlobalFile(u"xlink:href", u"global\\Global.svg");
  ASSERT_EQ(globals.GetFileList().size(), 2u);
  const SvgFileStruct &record = *globals.GetFileList().front();
  EXPECT_EQ(CString(record.szAttributeName), u"xlink:href");
  EXPECT_EQ(CString(record.svgHandler.GetRelativeFileName()), u"global\\Global.svg");
  EXPECT_EQ(record.svgHandler.GetProjectClass(), &project);
  // Both records match, so the address proves that the earlier one is returned.
  EXPECT_EQ(globals.GetGlobalClass(u"GLOBAL\\global.svg"), &record.svgHandler);
  EXPECT_EQ(globals.GetGlobalClass(u"global\\other.svg"), nullptr);
}

TEST(DataGlobalHandlerTest, VariableNodeOfTheFirstFileThatDefinesTheBaseName) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  SetActiveProject(&project);
  CDataGlobalHandler globals(&project);
  globals.AddGlobalFile(u"xlink:href", u"global\\a.svg");
  globals.AddGlobalFile(u"xlink:href", u"global\\b.svg");
  CSvgHandler &first = globals.GetFileList()[0]->svgHandler;
  CSvgHandler &second = globals.GetFileList()[1]->svgHandler;
  ASSERT_TRUE(LoadEmptyPage(first, ProjectFileKind::Global));
  ASSERT_TRUE(LoadEmptyPage(second, ProjectFileKind::Global));
  // The second page gets its level before the first one does, so the result below can only come
  // from the order of the files, not of the additions. Declared as level[4], it is still mapped
  // under level.
  ASSERT_TRUE(second.AddGlobalVariable(u"int", u"level[4]", u"", u""));
  ASSERT_TRUE(second.AddGlobalVariable(u"int", u"only", u"", u""));
  ASSERT_TRUE(first.AddGlobalVariable(u"double", u"level", u"", u""));
  EXPECT_EQ(globals.GetGlobalVariableNode(u"level[2].x"), first.GetVariableFromMapList(u"level"));
  EXPECT_EQ(globals.GetGlobalVariableNode(u"only"), second.GetVariableFromMapList(u"only"));
  EXPECT_EQ(globals.GetGlobalVariableNode(u"none"), nullptr);
}

} // namespace
