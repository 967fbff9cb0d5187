#pragma once
// Test helper for the script functions: a project (no worker) whose event Lua state and
// JavaScript context run chunks, with a fixture 2D page "picture\main.svg" and a 3D page
// "picture\scene.x3d" read from files of a folder of its own, the reports made and the requests
// queued.
#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/InterfaceJS.h"
#include "sdk/script/InterfaceLua.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Top-level a, b, c and the group g1 holding x, y and the group g2 holding "deep".
inline constexpr const char *kScriptFixturePage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg width=\"800\" height=\"600\">\n"
    "<rect id=\"a\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>\n"
    "<rect id=\"b\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>\n"
    "<rect id=\"c\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>\n"
    "<g id=\"g1\"><rect id=\"x\"/><rect id=\"y\"/><g id=\"g2\"><rect id=\"deep\"/></g></g>\n"
    "</svg>\n";

class ScriptFunctionTest : public ::testing::Test {
protected:
  ScriptFunctionTest() {
    folderText = qm::FromUtf8(folder.Path().string() + "/");
    project.SetProjectPath(folderText);
    project.GetPageHandler().SetFolder(folderText);
    std::filesystem::create_directory(folder.Path() / "picture");
    std::ofstream(folder.Path() / "picture" / "main.svg") << kScriptFixturePage;
    std::ofstream(folder.Path() / "picture" / "scene.x3d")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x3d><Scene></Scene></x3d>\n";
  }
  void SetUp() override {
    page = project.GetPageHandler().LoadSvgPageFile(u"picture\\main.svg");
    ASSERT_NE(page, nullptr);
    scene = project.GetPageHandler().LoadX3dPageFile(u"picture\\scene.x3d");
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(lua.Initialize(&project));
    {
      const qm::ScopedLock pages(project.GetPageHandler().GetLock());
      js.Initialize(&project);
    }
    // Loading runs load events that may queue requests; each test starts with an empty queue.
    project.ClearRequests();
  }

  // Runs a chunk; the reports it made.
  std::vector<std::string> Run(const std::string &code) {
    const std::size_t before = project.GetReports().size();
    EXPECT_TRUE(lua.RunChunk(qm::FromUtf8(code), u"test")) << qm::ToUtf8(lua.GetLastMessage());
    const auto reports = project.GetReports();
    std::vector<std::string> made;
    for (std::size_t i = before; i < reports.size(); ++i)
      made.push_back(qm::ToUtf8(reports[i].message));
    return made;
  }
  // Runs JavaScript text; the reports it made. The JavaScript lock is one for the process, so
  // the page lock comes first, as the project's engine takes them.
  std::vector<std::string> JsRun(const std::string &code) {
    const std::size_t before = project.GetReports().size();
    const qm::ScopedLock pages(project.GetPageHandler().GetLock());
    js.ExecuteText(qm::FromUtf8(code));
    const auto reports = project.GetReports();
    std::vector<std::string> made;
    for (std::size_t i = before; i < reports.size(); ++i)
      made.push_back(qm::ToUtf8(reports[i].message));
    return made;
  }
  // The value of a JavaScript expression as text ("OK" for undefined).
  std::string JsValue(const std::string &expression) {
    const qm::ScopedLock pages(project.GetPageHandler().GetLock());
    return qm::ToUtf8(js.ExecuteText(qm::FromUtf8(expression)));
  }
  // Runs a chunk that must end in a Lua error; the error text.
  std::string Fail(const std::string &code) {
    EXPECT_FALSE(lua.RunChunk(qm::FromUtf8(code), u"test")) << code;
    return qm::ToUtf8(lua.GetLastMessage());
  }
  // The value of a Lua expression as text.
  std::string Value(const std::string &expression) {
    return qm::ToUtf8(lua.ExecuteLuaScript(qm::FromUtf8("v = " + expression), {}));
  }
  // Takes every queued request off the queue, oldest first.
  std::vector<std::unique_ptr<ProjectRequest>> Requests() {
    std::vector<std::unique_ptr<ProjectRequest>> out;
    while (std::unique_ptr<ProjectRequest> request = project.PopRequest())
      out.push_back(std::move(request));
    return out;
  }
  static std::string TextOf(const void *slot) {
    return slot == nullptr ? std::string("<null>")
                           : qm::ToUtf8(CString(static_cast<const char16_t *>(slot)));
  }

  qm::ScriptedAnswerer answers;
  qm::test::TempFolder folder{"script-functions"};
  CString folderText;
  CQMRProject project;
  CSvgHandler *page = nullptr;
  CX3DHandler *scene = nullptr;
  CInterfaceLua lua;
  CInterfaceJS js;
};
