#pragma once
// Test helper for pages that place symbols: a project whose logic library (symbols_logic.svg,
// the Tank symbols) and HMI library (symbols_hmi.svg, the Lamp symbols) are read from the page
// fixtures, with the structure types those symbols use, and a folder of the test's own for
// the pages it writes.
#include "platform/Utf.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreePaths.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

inline CString PageFixture(const char *name) {
  return qm::FromUtf8(std::string(QM_FIXTURES_DIR) + "/pages/" + name);
}

class SymbolLibraryTest : public ValueNodeTest {
protected:
  void SetUp() override {
    ValueNodeTest::SetUp();
    Declare(u"Cell", {ValueMember(DEF_INT, u"int", u"k", u"", u"3")});
    Declare(u"TankData", {ValueMember(DEF_WCHAR_T, u"wchar_t", u"id", u"[16]"),
                          ValueMember(DEF_WCHAR_T, u"wchar_t", u"type", u"[16]"),
                          ValueMember(DEF_INT, u"int", u"level", u"", u"7"),
                          ValueMember(DEF_FLOAT, u"float", u"rate")});
    logic.AddLogicFile(u"xlink:href", u"library\\logic\\symbols_logic.svg");
    logicPage = logic.GetLogicClass(u"library\\logic\\symbols_logic.svg");
    ASSERT_TRUE(
        logicPage->LoadSvgFile(PageFixture("symbols_logic.svg"), ProjectFileKind::LogicLibrary));
    logicPage->InitSvgObject(logicPage->GetRootObject(), logicPage->GetRootObject());
    hmi.AddHmiFile(u"xlink:href", u"library\\hmi\\symbols_hmi.svg");
    hmiPage = hmi.GetHmiClass(u"library\\hmi\\symbols_hmi.svg");
    ASSERT_TRUE(hmiPage->LoadSvgFile(PageFixture("symbols_hmi.svg"), ProjectFileKind::HmiLibrary));
    hmiPage->InitSvgObject(hmiPage->GetRootObject(), hmiPage->GetRootObject());
  }

  // A page read from path that looks into the project's libraries (or not) and is set up for
  // use as the page reader leaves it.
  std::unique_ptr<CSvgHandler> ReadPage(const CString &path,
                                        ProjectFileKind kind = ProjectFileKind::Picture,
                                        bool withLibraries = true) {
    auto page = std::make_unique<CSvgHandler>();
    page->SetProjectClass(&project);
    if (withLibraries) {
      page->SetLogicClass(&logic);
      page->SetHmiClass(&hmi);
    }
    EXPECT_TRUE(page->LoadSvgFile(path, kind));
    page->InitSvgObject(page->GetRootObject(), page->GetRootObject());
    return page;
  }

  CString TempPath(const char *name) const {
    return qm::FromUtf8((m_folder.Path() / name).string());
  }
  std::filesystem::path TempFile(const char *name) const { return m_folder.Path() / name; }

  CDataLogicHandler logic{&project};
  CDataHmiHandler hmi{&project};
  CSvgHandler *logicPage = nullptr;
  CSvgHandler *hmiPage = nullptr;

private:
  qm::test::TempFolder m_folder{"symbol-pages"};
};
