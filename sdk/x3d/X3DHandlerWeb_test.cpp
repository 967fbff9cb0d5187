/*
 * Exports small pages as web copies and checks the files that result: their bytes, the calls in
 * the generated task-view function and the entries for global variables. The fixture sets up a
 * project inside a temporary folder. Each test then builds a page from boxes and scripts, exports
 * it and reads the result back from the project's web folder.
 */
#include "sdk/x3d/X3DHandler.h"
#include "tests/support/TreePaths.h"

#include "platform/File.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "tests/support/TempFolder.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class X3DWebTest : public X3DPageTest {
protected:
  X3DWebTest() {
    // The project lives below a folder named "pictures": only the page's own title names the
    // web copy, so that word elsewhere in the path changes nothing.
    fs::create_directories(folder.Path() / "pictures" / "project" / "picture");
    project.SetProjectPath(qm::FromUtf8((folder.Path() / "pictures" / "project").string()));
    global.SetFolder(project.GetProjectPath());
  }
  // The fixture creates only the picture folder; the web folder beside it has to come from the
  // export.
  fs::path Web(const char *name) const {
    return folder.Path() / "pictures" / "project" / "web" / name;
  }

  // The base class part, which holds project, is built before these two members, and both are
  // ready when the constructor body runs.
  qm::test::TempFolder folder{"x3d-web"};
  CDataGlobalHandler &global = project.GetGlobalHandler();
};

TEST_F(X3DWebTest, BrowserCopyCallsEveryViewTaskHandlerOnce) {
  ASSERT_NE(global.NewGlobalFile(u"global.svg"), nullptr);
  ASSERT_TRUE(global.AddGlobalVariable(u"global.svg", u"double", u"speed", u"1.5", u"a & b"));
  // A fixed id in place of the generated one, so the copy can be compared byte by byte.
  global.GetGlobalVariableList(u"global.svg")->front()->Set_id(u"speed");

  X3DTestPage page(&project, u"main");
  page.SetGlobalClass(&global);
  page.Scene()->Set_id(u"scene1");
  page.AddScript(page.Scene(), u"function _ontaskview()\n{\n}\n", u"text/javascript");
  CX3DNodeBase *box = page.AddBoxObject(page.Scene(), u"box1");
  // The script hangs on the Shape, so its handler is called under the object's id, box1. The
  // functions helper and _onclick are there to show that only _ontaskview gets a call.
  page.AddScript(box->GetParent(),
                 u"function helper()\n{\n}\nfunction _ontaskview()\n{\n  helper();\n}\n"
                 u"function _onclick()\n{\n}\n",
                 u"text/javascript");
  CX3DNodeBase *lua = page.AddBoxObject(page.Scene(), u"box2");
  page.AddScript(lua->GetParent(), u"function _ontaskview()\nend\n", u"text/lua");
  // Set by hand, so that the check after the export proves the flag was cleared.
  page.SetModify(true);

  const CString path = project.GetProjectPath() + u"picture\\main.x3d";
  ASSERT_TRUE(page.ExportWebStyleX3D(path));
  EXPECT_FALSE(page.GetModify());
  const std::vector<unsigned char> first = ReadFileBytes(Web("main.x3d"));
  EXPECT_EQ(first, ReadFileBytes(fs::path(QM_FIXTURES_DIR) / "x3d" / "web_export.x3d"));
  ASSERT_TRUE(page.ExportWebStyleX3D(path));
  EXPECT_EQ(ReadFileBytes(Web("main.x3d")), first) << "each handler is called once per export";

  const std::u16string text = PageFileText(first);
  // The closing brace straight after the two calls shows that nothing else follows them.
  EXPECT_NE(text.find(u"\tscene1._ontaskview();\n\tbox1._ontaskview();\n}"), std::u16string::npos);
  EXPECT_EQ(text.find(u"box2._ontaskview"), std::u16string::npos) << "Lua stays out";
  EXPECT_NE(text.find(u"<pg-attribute\n\tid=\"speed\"\n\ttype=\"double\"\n"), std::u16string::npos);
}

TEST_F(X3DWebTest, PagesWithoutJavaScriptGetAnEmptyTaskView) {
  X3DTestPage page(&project, u"plain");
  CX3DNodeBase *box = page.AddBoxObject(page.Scene(), u"b");
  page.AddScript(box->GetParent(), u"function _ontaskview()\nend\n", u"text/lua");
  // This script is JavaScript but has no _ontaskview, so the generated function keeps an empty
  // body.
  page.AddScript(page.AddBoxObject(page.Scene(), u"c")->GetParent(), u"function f()\n{\n}\n",
                 u"text/javascript");
  ASSERT_TRUE(page.ExportWebStyleX3D(u"plain.x3d"));
  const std::u16string text = PageFileText(ReadFileBytes(Web("plain.x3d")));
  EXPECT_NE(text.find(u"function main_taskview()\n{\n}\n</script>\n"), std::u16string::npos);
  EXPECT_EQ(text.find(u"pg-attribute"), std::u16string::npos);
  EXPECT_NE(text.find(u"function f()"), std::u16string::npos) << "written, but not called";

  // No page was built in this handler, so the export answers false even though a project is set.
  CX3DHandler rootless;
  rootless.SetProjectClass(&project);
  EXPECT_FALSE(rootless.ExportWebStyleX3D(u"none.x3d"));
}

} // namespace
