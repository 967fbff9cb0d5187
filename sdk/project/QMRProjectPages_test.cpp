/*
 * Checks the services that act on a project's documents together: the object search, the notice of
 * a deleted object and the deletion of a global struct. Two plain functions play the host's
 * callbacks and write to global lists, which the fixture empties before each of its tests. Which
 * documents reacted to a deletion is read from the engine log, as their scripts are registered
 * again. The struct test loads a real file from disk instead of using documents made in memory.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_found;

// Keeps the kind number and the path, as in "1 library\hmi\H.svg".
void RecordFound(void *, int fileType, const char16_t *file, const char16_t *) {
  g_found.push_back(std::to_string(fileType) + " " + qm::Utf16ToUtf8(file));
}

// Holds copies of the texts, since the callback receives them as bare pointers.
struct Deleted {
  void *document;
  std::string id;
  std::string kind;
  void *extra;
};
std::vector<Deleted> g_deleted;

void RecordDeleted(CSvgHandler *document, const char16_t *id, const char16_t *kind, void *extra) {
  g_deleted.push_back({document, qm::Utf16ToUtf8(id), qm::Utf16ToUtf8(kind), extra});
}

// A project with one document of each kind, each holding a rect "hit" and a script that names
// it, and a second picture page.
class PageServicesTest : public ::testing::Test {
protected:
  // The engines are installed before the scripts are set, so no compilation goes to another
  // engine.
  PageServicesTest() {
    InstallRecordingEngines(project, log);
    SetActiveProject(&project);
    picture = project.GetPageHandler().NewPageFile(u"picture\\P1.svg");
    second = project.GetPageHandler().NewPageFile(u"picture\\P2.svg");
    hmi = project.GetHmiHandler().NewHmiFile(u"library\\hmi\\H.svg");
    logic = project.GetLogicHandler().NewLogicFile(u"library\\logic\\L.svg", false);
    global = project.GetGlobalHandler().NewGlobalFile(u"global\\G.svg");
    resource = project.GetResourceHandler().NewResourceFile(u"style\\S.qmrr");
    for (CSvgHandler *page : {picture, second, hmi, logic, global, resource}) {
      CSvgNodeBase *rect = page->CreateSvgObjectType(DEF_NODE_RECT, nullptr);
      rect->Set_id(u"hit");
      page->InsertObjectTail(page->GetRootObject(), rect);
    }
    // Only these three documents get a script. It names the object "hit", so deleting that object
    // makes them compile again.
    for (CSvgHandler *page : {picture, second, hmi})
      page->SetEventScript(nullptr, u"_onclick", u"function _onclick()\n  x = hit\nend\n",
                           u"text/lua");
    // Cleared last, so that neither an earlier test nor the setup leaves entries behind.
    g_found.clear();
    g_deleted.clear();
  }
  ~PageServicesTest() override { SetActiveProject(nullptr); }

  // The pages whose scripts were compiled again since the log was cleared.
  std::vector<std::string> Recompiled() const {
    // One entry for each register call, so a page compiled twice would be listed twice and fail
    // the comparison.
    std::vector<std::string> pages;
    for (const EngineCall &call : log.Only("register"))
      pages.push_back(call.page);
    return pages;
  }

  qm::ScriptedAnswerer answers;
  EngineLog log;
  CQMRProject project;
  // Made by the project's handlers and not deleted here.
  CSvgHandler *picture, *second, *hmi, *logic, *global, *resource;
};

TEST_F(PageServicesTest, SearchVisitsEveryKindInOrder) {
  project.SetFindObjectCallBack(nullptr, u"hit", false, true);
  EXPECT_TRUE(g_found.empty());
  project.SetFindObjectCallBack(RecordFound, u"hit", false, true);
  // The numbers name kinds, not the order of the visit: global files, 4, come before resources, 3.
  const std::vector<std::string> expected = {
      "0 picture\\P1.svg",       "0 picture\\P2.svg", "1 library\\hmi\\H.svg",
      "2 library\\logic\\L.svg", "4 global\\G.svg",   "3 style\\S.qmrr"};
  EXPECT_EQ(g_found, expected);
}

TEST_F(PageServicesTest, DeletionNoticesReachTheHostAndTheRightDocuments) {
  project.SetCallBackNotifyDeleteObject(RecordDeleted);
  int marker = 0;

  // Setting the scripts in the constructor has already filled the log; only what the deletion
  // causes should count.
  log.calls.clear();
  project.NotifyDelete(hmi, u"hit", u"hmi", &marker);
  ASSERT_EQ(g_deleted.size(), 1u);
  EXPECT_EQ(g_deleted[0].document, hmi);
  EXPECT_EQ(g_deleted[0].id, "hit");
  EXPECT_EQ(g_deleted[0].kind, "hmi");
  EXPECT_EQ(g_deleted[0].extra, &marker);
  // The engine log names a page without folder and extension, so H stands for the hmi document.
  EXPECT_EQ(Recompiled(), std::vector<std::string>{"H"});

  // An object of a logic library concerns every picture page, not the library itself.
  log.calls.clear();
  project.NotifyDelete(logic, u"hit", u"logic", nullptr);
  // The host hears once of the logic object, although two pages react.
  EXPECT_EQ(g_deleted.size(), 2u);
  EXPECT_EQ(Recompiled(), (std::vector<std::string>{"P1", "P2"}));

  log.calls.clear();
  project.NotifyDelete(nullptr, u"hit", u"", nullptr);
  EXPECT_EQ(g_deleted.size(), 2u);
  EXPECT_TRUE(log.calls.empty());
}

TEST(PageServicesFileTest, GlobalStructDeletionFindsTheFileByItsExactName) {
  qm::ScriptedAnswerer answers;
  const qm::test::ProjectFixture fixture;
  CQMRProject project;
  SetActiveProject(&project);
  // The folder ends in a separator, because the file's relative path is to follow it.
  project.GetGlobalHandler().SetFolder(CString(qm::Utf8ToUtf16(fixture.Folder().string())) +
                                       u"\\");
  // Only lists the file; its structs are there after LoadAllGlobalFiles.
  project.GetGlobalHandler().AddGlobalFile(u"xlink:href", u"global\\Global.svg");
  ASSERT_TRUE(project.GetGlobalHandler().LoadAllGlobalFiles());
  ASSERT_EQ(project.GetGlobalHandler().GetFileList().size(), 1u);
  // The four calls cover a name that differs in case, a struct the file does not have, a deletion
  // that succeeds, and the same one repeated, which fails because Pump is gone.
  EXPECT_FALSE(project.DeleteGlobalStruct(u"global\\global.svg", u"Pump"));
  EXPECT_FALSE(project.DeleteGlobalStruct(u"global\\Global.svg", u"None"));
  EXPECT_TRUE(project.DeleteGlobalStruct(u"global\\Global.svg", u"Pump"));
  EXPECT_FALSE(project.DeleteGlobalStruct(u"global\\Global.svg", u"Pump"));
  SetActiveProject(nullptr);
}

} // namespace
