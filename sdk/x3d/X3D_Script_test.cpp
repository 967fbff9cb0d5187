/*
 * Checks the script node's type attribute, then the text node below it, which splits a script into
 * functions and writes them back as one CDATA section. The second part needs a page and a project,
 * which the fixture provides along with the reports and message boxes it records.
 */
#include "sdk/x3d/X3D_Script.h"

#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "tests/support/X3DNodeTestSupport.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(X3DScriptNode, TypeIsSetAnsweredAndSavedWhenGiven) {
  CX3D_Script script;
  EXPECT_EQ(script.Get_pg_type(), DEF_X3D_SCRIPT);
  EXPECT_EQ(SavedX3DText(script), u"") << "an empty type is not saved";
  EXPECT_TRUE(script.SetAttribute(u"type", u"text/javascript"));
  EXPECT_TRUE(script.SetAttribute(u"id", u"s1"));
  EXPECT_FALSE(script.SetAttribute(u"Type", u"text/lua")) << "names are exact";
  const X3DAnswer answer = AskX3D(script, u"type");
  EXPECT_TRUE(answer.answered);
  EXPECT_EQ(answer.type, 4);
  EXPECT_EQ(answer.text, u"text/javascript");
  // The id line comes from the base class and therefore precedes type, although type was set
  // first.
  EXPECT_EQ(SavedX3DText(script, u"\t"), u"\t\tid=\"s1\"\n\t\ttype=\"text/javascript\"\n");
  CX3D_Script clone;
  clone.Clone(&script);
  EXPECT_EQ(CString(clone.Get_type()), u"") << "the type is not cloned";
}

class X3DCdataNode : public X3DPageTest {};

TEST_F(X3DCdataNode, FunctionsAreSplitSetAndWrittenInOneSection) {
  X3DTestPage page(&project);
  CX3D_Cdata *cdata = page.AddScript(page.Scene(), u"function a()\nend\nfunction _onclick()\nend");
  EXPECT_TRUE(cdata->IsExistFunction(u"a"));
  EXPECT_TRUE(cdata->IsExistFunction(u"_onclick"));
  // Two functions exist but only one counts as a system function.
  EXPECT_EQ(cdata->GetSystemFunctionList()->size(), 1u);
  // An empty body removes the function, and the save below then holds only the other one.
  EXPECT_TRUE(cdata->SetFunctionScript(u"a", u""));
  EXPECT_FALSE(cdata->IsExistFunction(u"a"));
  EXPECT_EQ(SavedX3DText(*cdata, u"\t"), u"\t\t<![CDATA[function _onclick()\nend]]>\n");

  cdata->SetScriptText(u"text/python", u"function b() end");
  EXPECT_EQ(Reports().back(), "Unknown Script Type");

  // A text node outside any page: the web save fails with a message and must leave the writer
  // empty.
  CX3D_Cdata lone;
  qm::MemoryWriter out;
  EXPECT_FALSE(lone.SaveAttributeWeb(&out, u"", false));
  EXPECT_EQ(Boxes().back(), "핸들러 정보가 없습니다.");
  EXPECT_TRUE(out.Bytes().empty());
}

} // namespace
