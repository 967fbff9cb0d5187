#include "sdk/project/DataPageHandler.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DataPageHandlerTest, PagesKnowTheirProjectAndAreFoundIgnoringCase) {
  CQMRProject project;
  CDataGlobalHandler globals(&project);
  CDataPageHandler pages(&project);
  pages.SetGlobalClass(&globals);
  pages.AddPageFile(u"xlink:href", u"picture\\Main.svg");
  CSvgHandler *page = pages.GetPageClass(u"PICTURE\\main.SVG");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetProjectClass(), &project);
  EXPECT_EQ(CString(page->GetRelativeFileName()), u"picture\\Main.svg");
  EXPECT_EQ(pages.GetPageClass(u"picture\\other.svg"), nullptr);
}

TEST(DataPageHandlerTest, WalksAnswerFromTheFirstPageThatHoldsTheName) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  SetActiveProject(&project);
  CDataPageHandler pages(&project);
  pages.AddPageFile(u"xlink:href", u"picture\\a.svg");
  pages.AddPageFile(u"xlink:href", u"picture\\b.svg");
  pages.AddPageFile(u"xlink:href", u"picture\\unread.svg");
  CSvgHandler &b = *pages.GetPageClass(u"picture\\b.svg");
  ASSERT_TRUE(LoadEmptyPage(*pages.GetPageClass(u"picture\\a.svg"), 0));
  ASSERT_TRUE(LoadEmptyPage(b, 0));
  ASSERT_TRUE(b.AddPgAttribute(b.GetRootObject(), u"speed", u"float", u"1", u""));
  CSvgNodeBase *use = b.CreateSvgObjectType(DEF_NODE_USE, nullptr);
  use->Set_id(u"u1");
  b.InsertObjectTail(b.GetRootObject(), use);
  b.InsertObjectTail(use, b.CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr));
  auto *pin = static_cast<CSvgNodePgPin *>(b.CreateSvgObjectType(DEF_NODE_PG_PIN, nullptr));
  pin->Set_type(u"int");
  pin->Set_variable(u"out");
  pin->CreateVariable();
  b.InsertObjectTail(use->GetFirstChild(), pin);
  b.AddMapList(use);

  EXPECT_EQ(pages.GetPageVariableNode(u"speed"), b.GetVariableFromMapList(u"speed"));
  EXPECT_EQ(pages.GetPageVariableNode(u"u1.out"), pin);
  EXPECT_EQ(pages.GetPageVariableNode(u"none"), nullptr);
  VariableStruct var;
  ASSERT_TRUE(pages.GetSymbolPinPointer(u"u1", u"out", &var));
  EXPECT_EQ(var.pValue, pin->GetValuePointer());
  VariableStruct missing;
  EXPECT_FALSE(pages.GetSymbolPinPointer(u"u1", u"in", &missing));
}

} // namespace
