/*
 * Tests the symbol search of the logic and HMI handlers on fixture pages. Records are first added
 * by name and their pages then read directly, which leaves the handlers' own load methods out of
 * the tests. symbols_logic.svg holds Tank and symbols_hmi.svg holds Lamp, so the page a hit
 * belongs to shows which record was searched.
 */
#include "sdk/project/DataLogicHandler.h"
#include "tests/support/TreePaths.h"

#include "platform/String.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

CString Fixture(const char *name) {
  return qm::FromUtf8(std::string(QM_FIXTURES_DIR) + "/pages/" + name);
}

TEST(DataLogicHandler, FindsSymbolsInListOrderWithinTheTask) {
  CQMRProject project;
  CDataLogicHandler logic(&project);
  logic.AddLogicFile(u"xlink:href", u"library\\logic\\symbols_logic.svg");
  logic.AddLogicFile(u"xlink:href", u"task\\pump\\symbols_hmi.svg");
  ASSERT_EQ(logic.GetFileList().size(), 2u);
  LogicFileStruct &task = *logic.GetFileList()[1];
  // AddLogicFile leaves the record a library, so the task marks are set by hand, as a load with
  // the task flag sets them.
  task.bTask = true;
  // sizeof counts the terminator too, five char16_t in all, so the name ends after "pump" and what
  // is left of "logic_svg" behind it is not read.
  std::memcpy(task.szTaskName, u"pump", sizeof(u"pump"));
  CSvgHandler *library = logic.GetLogicClass(u"LIBRARY\\LOGIC\\SYMBOLS_LOGIC.SVG");
  ASSERT_EQ(library, &logic.GetFileList()[0]->svgHandler);
  EXPECT_EQ(logic.GetLogicClass(u"other.svg"), nullptr);
  EXPECT_EQ(std::u16string(logic.GetFileList()[0]->szTaskName), u"logic_svg");
  EXPECT_EQ(library->GetProjectClass(), &project);
  EXPECT_EQ(std::u16string(library->GetRelativeFileName()), u"library\\logic\\symbols_logic.svg");

  // Nothing read yet: nothing found.
  EXPECT_EQ(logic.FindSymbolNode(u"Tank", u""), nullptr);
  ASSERT_TRUE(library->LoadSvgFile(Fixture("symbols_logic.svg"), ProjectFileKind::LogicLibrary));
  ASSERT_TRUE(
      task.svgHandler.LoadSvgFile(Fixture("symbols_hmi.svg"), ProjectFileKind::LogicLibrary));
  CSvgNodeBase *tank = logic.FindSymbolNode(u"Tank", u"");
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->Get_pg_type(), DEF_NODE_SYMBOL);
  EXPECT_EQ(tank->GetSvgHandler(), library);
  // Symbol ids keep their letter case, unlike the file names above.
  EXPECT_EQ(logic.FindSymbolNode(u"tank", u""), nullptr);
  // A task name passes over the files of other tasks; an empty one searches them all.
  EXPECT_EQ(logic.FindSymbolNode(u"Lamp", u"logic_svg"), nullptr);
  EXPECT_NE(logic.FindSymbolNode(u"Lamp", u"pump"), nullptr);
  EXPECT_NE(logic.FindSymbolNode(u"Lamp", u""), nullptr);
  // Tank is in the library alone, and the task name shuts that record out.
  EXPECT_EQ(logic.FindSymbolNode(u"Tank", u"pump"), nullptr);
}

TEST(DataHmiHandler, FindsTheFirstLibraryThatHoldsTheSymbol) {
  CQMRProject project;
  CDataHmiHandler hmi(&project);
  hmi.AddHmiFile(u"xlink:href", u"library\\hmi\\one.svg");
  hmi.AddHmiFile(u"xlink:href", u"library\\hmi\\two.svg");
  ASSERT_TRUE(hmi.GetHmiClass(u"library\\hmi\\ONE.svg")
                  ->LoadSvgFile(Fixture("symbols_logic.svg"), ProjectFileKind::HmiLibrary));
  ASSERT_TRUE(hmi.GetHmiClass(u"library\\hmi\\two.svg")
                  ->LoadSvgFile(Fixture("symbols_hmi.svg"), ProjectFileKind::HmiLibrary));
  // The first library lacks Lamp, so the walk has to go on to the second record.
  CSvgNodeBase *lamp = hmi.FindSymbolNode(u"Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->GetSvgHandler(), &hmi.GetFileList()[1]->svgHandler);
  EXPECT_EQ(hmi.FindSymbolNode(u"Tank")->GetSvgHandler(), &hmi.GetFileList()[0]->svgHandler);
  EXPECT_EQ(hmi.FindSymbolNode(u"Pump"), nullptr);
}

} // namespace
