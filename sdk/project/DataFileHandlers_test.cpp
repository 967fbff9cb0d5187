// The list-based page-file handlers side by side: global definitions, style resources, HMI and
// logic libraries.
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataResourceHandler.h"

#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One handler's file operations, so that the four are tested from one table.
struct Handler {
  // Doubles as the word the handler puts into its message texts, so its letter case counts:
  // "global" has to give "Could not open global File(...)" and "HMI" has to give "Could not open
  // HMI File(...)".
  const char *name;
  std::function<CSvgHandler *(const char16_t *)> load;
  std::function<CSvgHandler *(const char16_t *)> create;
  std::function<bool(const char16_t *, const char16_t *)> saveAs;
  std::function<bool(const char16_t *)> remove;
  std::function<CSvgHandler *(const char16_t *)> get;
  std::function<void(const char16_t *)> add;
  std::function<bool()> loadAll;
  std::function<void(const CString &)> setFolder;
  std::function<std::size_t()> count;
  const char *duplicateReport; // %s: the name
  // True only for logic, where creating a taken name gives null and a report. The other three
  // append a second record of the same name.
  bool createRefusesDuplicates;
  // True only for resources, whose get and remove need the spelling of the record. Loading still
  // refuses a duplicate that differs in letter case, so this flag does not apply to load.
  bool exactNames;
};

// Each test gets a fresh project and four handlers with a record list of their own, but within a
// test the four share the folder on disk, the reports and the recorded message boxes. A loop over
// Handlers() must therefore compare box counts with a starting value, and remove a file whose mere
// existence is checked for the next handler.
class FileHandlers : public ::testing::Test {
protected:
  FileHandlers() {
    // The closing slash belongs to the folder text: the expected paths below are built by putting
    // the bare file name straight behind it.
    folderText = qm::FromUtf8(folder.Path().string() + "/");
    global.SetFolder(folderText);
    resource.SetFolder(folderText);
    hmi.SetFolder(folderText);
    logic.SetFolder(folderText);
  }

  // The lambdas capture the fixture and work on its members in place, so the table must not
  // outlive the fixture. The logic entry fixes the additional task flag of load and create to
  // false; task files have a test of their own.
  std::vector<Handler> Handlers() {
    return {
        {"global", [&](auto n) { return global.LoadGlobalFile(n); },
         [&](auto n) { return global.NewGlobalFile(n); },
         [&](auto a, auto b) { return global.SaveAsGlobalFile(a, b); },
         [&](auto n) { return global.DeleteGlobalFile(n); },
         [&](auto n) { return global.GetGlobalClass(n); },
         [&](auto n) { global.AddGlobalFile(u"xlink:href", n); },
         [&] { return global.LoadAllGlobalFiles(); }, [&](auto f) { global.SetFolder(f); },
         [&] { return global.GetFileList().size(); },
         "info - %s - Global file already exist. Do not load page.", false, false},
        {"Resource", [&](auto n) { return resource.LoadResourceFile(n); },
         [&](auto n) { return resource.NewResourceFile(n); },
         [&](auto a, auto b) { return resource.SaveAsResourceFile(a, b); },
         [&](auto n) { return resource.DeleteResourceFile(n); },
         [&](auto n) { return resource.GetResourceClass(n); },
         [&](auto n) { resource.AddResourceFile(u"xlink:href", n); },
         [&] { return resource.LoadAllResourceFiles(); }, [&](auto f) { resource.SetFolder(f); },
         [&] { return resource.GetFileList().size(); },
         "info - %s - Resource file already exist. Do not load page.", false, true},
        {"HMI", [&](auto n) { return hmi.LoadHmiFile(n); },
         [&](auto n) { return hmi.NewHmiFile(n); },
         [&](auto a, auto b) { return hmi.SaveAsHmiFile(a, b); },
         [&](auto n) { return hmi.DeleteHmiFile(n); }, [&](auto n) { return hmi.GetHmiClass(n); },
         [&](auto n) { hmi.AddHmiFile(u"xlink:href", n); }, [&] { return hmi.LoadAllHmiFiles(); },
         [&](auto f) { hmi.SetFolder(f); }, [&] { return hmi.GetFileList().size(); },
         "info - %s - Hmi file already exist. Do not load page.", false, false},
        {"Logic", [&](auto n) { return logic.LoadLogicFile(n, false); },
         [&](auto n) { return logic.NewLogicFile(n, false); },
         [&](auto a, auto b) { return logic.SaveAsLogicFile(a, b); },
         [&](auto n) { return logic.DeleteLogicFile(n); },
         [&](auto n) { return logic.GetLogicClass(n); },
         [&](auto n) { logic.AddLogicFile(u"xlink:href", n); },
         [&] { return logic.LoadAllLogicFiles(); }, [&](auto f) { logic.SetFolder(f); },
         [&] { return logic.GetFileList().size(); },
         "info - %s - Logic file already exist. Do not load page.", true, false},
    };
  }

  // An empty list gives an empty text, so a missing report shows up as a failed comparison instead
  // of a call of back() on an empty vector.
  std::string LastReport() const {
    const std::vector<CQMRProject::Report> reports = project.GetReports();
    return reports.empty() ? std::string() : qm::ToUtf8(reports.back().message);
  }
  // Puts the name in place of the first %s. The pattern must contain one, because replace throws
  // std::out_of_range when find returns npos.
  static std::string Filled(const char *pattern, const std::string &name) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, name);
    return text;
  }

  // Members are built in this order and destroyed in reverse, so the answerer is there before the
  // first handler exists and until the last one is gone.
  qm::ScriptedAnswerer answers;
  qm::test::TempFolder folder{"file-handlers"};
  CString folderText;
  // Stands before the four handlers because they are constructed with its address and must be
  // destroyed before it.
  CQMRProject project;
  CDataGlobalHandler global{&project};
  CDataResourceHandler resource{&project};
  CDataHmiHandler hmi{&project};
  CDataLogicHandler logic{&project};
};

// Creates the same name twice, then looks it up in a second spelling. For global that means two
// records: remove(LIB\a.svg) takes one and the loop takes the other. For resources the second
// spelling removes nothing and the loop takes both. For logic there is one record, and the loop
// finds none left.
TEST_F(FileHandlers, DuplicatesAndLetterCase) {
  for (const Handler &h : Handlers()) {
    SCOPED_TRACE(h.name);
    ASSERT_NE(h.create(u"lib\\A.svg"), nullptr);
    CSvgHandler *second = h.create(u"lib\\A.svg");
    EXPECT_EQ(second == nullptr, h.createRefusesDuplicates);
    if (h.createRefusesDuplicates) {
      EXPECT_EQ(LastReport(), Filled(h.duplicateReport, "lib\\A.svg"));
    }
    EXPECT_EQ(h.count(), h.createRefusesDuplicates ? 1u : 2u);

    // Saved in place, then loaded again under another spelling: refused as a duplicate.
    ASSERT_TRUE(h.saveAs(u"lib\\A.svg", u"lib\\A.svg"));
    EXPECT_EQ(h.load(u"LIB\\a.svg"), nullptr);
    // The null alone could also mean an unreadable file; the report proves that the duplicate
    // check refused it.
    EXPECT_EQ(LastReport(), Filled(h.duplicateReport, "LIB\\a.svg"));
    EXPECT_EQ(h.get(u"LIB\\a.svg") == nullptr, h.exactNames);
    EXPECT_EQ(h.remove(u"LIB\\a.svg"), !h.exactNames);
    // Removing takes one record per call, so names held twice need the repetition until false is
    // returned.
    while (h.remove(u"lib\\A.svg")) {
    }
    EXPECT_EQ(h.count(), 0u);
  }
}

// Follows one page through a rename to an absolute path and back from disk. The record is renamed
// in place, so the page pointer handed out by create stays valid under the new name.
TEST_F(FileHandlers, SaveAsRenamesTheRecordAndAbsoluteNamesStandAsTheyAre) {
  const std::string elsewhere = folder.Path().string() + "/elsewhere.svg";
  const CString absolute = qm::FromUtf8(elsewhere);
  for (const Handler &h : Handlers()) {
    SCOPED_TRACE(h.name);
    CSvgHandler *page = h.create(u"lib\\old.svg");
    ASSERT_NE(page, nullptr);
    // An unknown old name makes the save fail, and the record of old.svg is left for the next
    // step.
    EXPECT_FALSE(h.saveAs(u"lib\\new.svg", u"lib\\none.svg"));
    ASSERT_TRUE(h.saveAs(absolute, u"lib\\old.svg"));
    EXPECT_TRUE(std::filesystem::exists(elsewhere));
    EXPECT_EQ(h.get(u"lib\\old.svg"), nullptr);
    EXPECT_EQ(h.get(absolute), page);
    // The folder is not read for a name that carries its own root.
    h.setFolder(u"C:\\nowhere\\");
    // The record has to go first, since load would otherwise refuse the absolute name as a
    // duplicate.
    ASSERT_TRUE(h.remove(absolute));
    CSvgHandler *loaded = h.load(absolute);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(h.remove(absolute));
    // Removing a record leaves the file on disk. Without this line the exists check of the next
    // handler would pass on the file of the one before.
    std::filesystem::remove(elsewhere);
    h.setFolder(folderText);
  }
}

// Registers one file that is absent and one that can be read. The absent one comes first, which
// also shows that dropping a record in mid-pass does not skip the one after it.
TEST_F(FileHandlers, AnUnreadableFileLeavesTheProjectWithABoxAndAReport) {
  for (const Handler &h : Handlers()) {
    SCOPED_TRACE(h.name);
    ASSERT_TRUE(h.saveAs(u"ok.svg", u"none") == false);
    // Creates and saves a real file, then drops its record, so that only the file on disk remains
    // for loadAll to read.
    h.create(u"ok.svg");
    ASSERT_TRUE(h.saveAs(u"ok.svg", u"ok.svg"));
    ASSERT_TRUE(h.remove(u"ok.svg"));
    h.add(u"missing.svg");
    h.add(u"ok.svg");
    // The boxes of all four handlers gather in one answerer, so only the increase counts for this
    // one.
    const std::size_t boxes = answers.Messages().size();
    // The result is true although a file failed; the failure shows only in the box, the report and
    // the shorter list.
    EXPECT_TRUE(h.loadAll());
    EXPECT_EQ(h.count(), 1u);
    EXPECT_NE(h.get(u"ok.svg"), nullptr);
    const std::string path = qm::ToUtf8(folderText) + "missing.svg";
    ASSERT_EQ(answers.Messages().size(), boxes + 1);
    EXPECT_EQ(qm::ToUtf8(answers.Messages().back().text),
              std::string("Could not open ") + h.name + " File(" + path + ")");
    // Repeats the box text with "error : " in front and the removal behind it. Being the last
    // report, it also shows that loading ok.svg afterwards added none.
    EXPECT_EQ(LastReport(), std::string("error : Could not open ") + h.name + " File(" + path +
                                "), Removed from project file.");
    EXPECT_TRUE(h.remove(u"ok.svg"));
  }
}

// Probes both sides of the limit: 2047 characters and the closing null fill a name field of 2048,
// so 2048 characters no longer fit. The name is refused whole, never shortened.
TEST_F(FileHandlers, NamesLongerThanTheRecordAreRefused) {
  const std::u16string longName(2048, u'a');
  const std::u16string longest(2047, u'b');
  for (const Handler &h : Handlers()) {
    SCOPED_TRACE(h.name);
    h.add(longName.c_str());
    EXPECT_EQ(h.count(), 0u);
    // rfind with start position 0 finds the text only at the very beginning, which makes this a
    // prefix test; the report goes on with the long name.
    EXPECT_EQ(LastReport().rfind("error : file name longer than 2047 characters refused: aaa", 0),
              0u);
    EXPECT_EQ(h.create(longName.c_str()), nullptr);
    ASSERT_NE(h.create(longest.c_str()), nullptr);
    // A refused new name must leave the record as it was, so the old name is looked up again right
    // after.
    EXPECT_FALSE(h.saveAs(longName.c_str(), longest.c_str()));
    EXPECT_NE(h.get(longest.c_str()), nullptr) << "the name was not cut";
    EXPECT_TRUE(h.remove(longest.c_str()));
  }
}

// For task\Motor\drive.svg the task name is the folder Motor and the library name is drive, the
// file name without its extension. The test goes on to removal by task, loading from disk and the
// limit on the title.
TEST_F(FileHandlers, TaskFilesTakeTheirTaskFromTheirFolder) {
  std::filesystem::create_directories(folder.Path() / "task" / "Motor");
  ASSERT_NE(logic.NewLogicFile(u"task\\Motor\\drive.svg", true), nullptr);
  // Refers into the record list, so it is read only before RemoveTask empties that list below.
  const LogicFileStruct &created = *logic.GetFileList().back();
  EXPECT_TRUE(created.bTask);
  EXPECT_EQ(CString(created.szTaskName), u"Motor");
  EXPECT_EQ(CString(created.svgHandler.GetExternalTaskLibraryName()), u"drive");
  ASSERT_TRUE(logic.SaveAsLogicFile(u"task\\Motor\\drive.svg", u"task\\Motor\\drive.svg"));
  // Task names are matched without regard to letter case: motor here and MOTOR further down both
  // mean Motor.
  ASSERT_TRUE(logic.RemoveTask(u"motor"));
  EXPECT_TRUE(logic.GetFileList().empty());

  CSvgHandler *page = logic.LoadLogicFile(u"task\\Motor\\drive.svg", true);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(CString(page->GetExternalTaskName()), u"Motor");
  EXPECT_EQ(logic.LoadLogicFile(u"TASK\\motor\\DRIVE.svg", true), nullptr);
  EXPECT_EQ(LastReport(),
            "info - TASK\\motor\\DRIVE.svg - Logic file already exist. Do not load page.");
  logic.AddLogicFile(u"xlink:href", u"missing.svg");
  // AddLogicFile is given no task flag, so it is set by hand. This record names no existing file,
  // yet LoadAllLogicFiles must pass over it without a box and keep it in the list.
  logic.GetFileList().back()->bTask = true;
  const std::size_t boxes = answers.Messages().size();
  EXPECT_TRUE(logic.LoadAllLogicFiles());
  EXPECT_EQ(answers.Messages().size(), boxes) << "task files are left to their task";
  EXPECT_EQ(logic.GetFileList().size(), 2u);
  // True does not mean that something was removed: no record belongs to this task and both stay.
  EXPECT_TRUE(logic.RemoveTask(u"nothing"));
  EXPECT_EQ(logic.GetFileList().size(), 2u);
  EXPECT_TRUE(logic.RemoveTask(u"MOTOR"));
  EXPECT_EQ(logic.GetFileList().size(), 1u);

  // The title has 64 characters, one above the limit, while the whole path has 11 + 64 + 4 = 79.
  // It is thus the title limit that refuses it, not the one on file names.
  const std::u16string longTitle = u"task\\Motor\\" + std::u16string(64, u't') + u".svg";
  EXPECT_EQ(logic.NewLogicFile(longTitle.c_str(), true), nullptr);
  EXPECT_EQ(LastReport().rfind("error : task file title longer than 63 characters refused", 0), 0u);
}

// Calls that miss a library or a symbol must each fail and tell the user. HMI symbol lists need
// the exact file name, whereas logic finds L.svg under l.svg.
TEST_F(FileHandlers, LibrariesNotFoundAreToldInABox) {
  ASSERT_NE(hmi.NewHmiFile(u"library\\hmi\\H.svg"), nullptr);
  ASSERT_NE(logic.NewLogicFile(u"library\\logic\\L.svg", false), nullptr);
  EXPECT_EQ(hmi.GetHmiSymbolList(u"library\\hmi\\h.svg"), nullptr) << "HMI names are exact";
  EXPECT_NE(hmi.GetHmiSymbolList(u"library\\hmi\\H.svg"), nullptr);
  EXPECT_NE(logic.GetLogicSymbolList(u"LIBRARY\\logic\\l.svg"), nullptr);
  EXPECT_FALSE(hmi.HmiCreateSymbol(u"x.svg", u"S"));
  EXPECT_FALSE(hmi.DeleteHmiSymbol(u"x.svg", u"S"));
  EXPECT_EQ(hmi.GetLibrarySymbol(u"x.svg", u"Sym"), nullptr);
  EXPECT_EQ(logic.GetLogicSymbolList(u"x.svg"), nullptr);
  EXPECT_EQ(logic.LogicGetSymbolType(u"x.svg", u"S"), nullptr);
  EXPECT_FALSE(logic.LogicCreateSymbolNode(u"x.svg", u"S"));
  EXPECT_FALSE(logic.LogicCreateSymbolLink(u"x.svg", u"S"));
  EXPECT_FALSE(logic.DeleteLogicSymbol(u"x.svg", u"S"));
  EXPECT_EQ(logic.GetLibrarySymbol(u"x.svg", u"Sym"), nullptr);
  std::vector<std::string> texts;
  for (const auto &message : answers.Messages())
    texts.push_back(qm::ToUtf8(message.text));
  // Compares the whole sequence, so order and number count too: ten calls fail and ten boxes are
  // expected, with none from the lookups that succeed.
  EXPECT_EQ(
      texts,
      (std::vector<std::string>{
          "library\\hmi\\h.svg - 로드된 HMI Library 파일을 검색하지 못하였습니다.(GetSymbolList)",
          "x.svg - 로드된 HMI Library 파일을 검색하지 못하였습니다.",
          "x.svg - 로드된 HMI Library 파일을 검색하지 못하였습니다.(GetSymbolList)",
          "Sym - 로드된 HMI Library 심볼을 검색하지 못하였습니다.",
          "x.svg - 로드된 Logic Library 파일을 검색하지 못하였습니다.(GetSymbolList)",
          "x.svg - 로드된 Logic Library 파일을 검색하지 못하였습니다.",
          "x.svg - 로드된 Logic Library 파일을 검색하지 못하였습니다.",
          "x.svg - 로드된 Logic Library 파일을 검색하지 못하였습니다.",
          "x.svg - 로드된 Logic Library 파일을 검색하지 못하였습니다.(GetSymbolList)",
          "Sym - 로드된 LOGIC Library 심볼을 검색하지 못하였습니다.",
      }));
  for (const auto &message : answers.Messages())
    EXPECT_EQ(message.flags, qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
}

// Contrasts the two ways of finding a file: the page lookup ignores letter case, the variable
// operations do not.
TEST_F(FileHandlers, GlobalVariableOperationsFindTheFileExactly) {
  ASSERT_NE(global.NewGlobalFile(u"global\\global.svg"), nullptr);
  EXPECT_EQ(global.GetGlobalVariableList(u"GLOBAL\\global.svg"), nullptr);
  EXPECT_NE(global.GetGlobalClass(u"GLOBAL\\global.svg"), nullptr);
  const std::vector<CSvgNodeBase *> *list = global.GetGlobalVariableList(u"global\\global.svg");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->empty());
  EXPECT_FALSE(global.AddGlobalVariable(u"Global\\global.svg", u"int", u"v", u"", u""));
  ASSERT_TRUE(global.AddGlobalVariable(u"global\\global.svg", u"int", u"v", u"1", u""));
  // This call does more than compare pointers: it refills the page's list, which is how the new
  // variable gets into it before the size is checked.
  EXPECT_EQ(global.GetGlobalVariableList(u"global\\global.svg"), list) << "the same list";
  ASSERT_EQ(list->size(), 1u);
  // Index and member are cut from the path, so v[0].x is looked up as v.
  EXPECT_EQ(global.GetGlobalVariableNode(u"v[0].x"), list->front());
  EXPECT_FALSE(global.ModifyGlobalVariable(u"global\\Global.svg", u"v", u"int", u"w", u""));
  EXPECT_TRUE(global.ModifyGlobalVariable(u"global\\global.svg", u"v", u"int", u"w", u""));
  EXPECT_NE(global.GetGlobalVariableNode(u"w"), nullptr);
  EXPECT_FALSE(global.ModifyGlobalStruct(u"global\\Global.svg", u"s", u"t", {}));
}

} // namespace
