#pragma once
// Test helper: the page that binding tests of both languages bind against, main.svg with a use
// u1 whose instance has the double pin "in" and a global page with int g = 9. A test adds its
// variables and nodes, then Finish maps the page and adds the script node.
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/Utf8Text.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

template <typename T> T Read(const void *memory, int index = 0) {
  T value;
  std::memcpy(&value, static_cast<const char *>(memory) + index * sizeof(T), sizeof(T));
  return value;
}

template <typename T> T Read(CSvgNodePgAttribute *variable, int index = 0) {
  return Read<T>(variable->GetValuePointer(), index);
}

class BindingTestPage : public ::testing::Test {
protected:
  BindingTestPage() {
    use = page.Use(nullptr, u"u1");
    pin = page.Pin(TestPage::Instance(use), u"double", u"in");
    globals.AddGlobalFile(u"xlink:href", u"global\\global.svg");
    CSvgHandler &global = globals.GetFileList().front()->svgHandler;
    EXPECT_TRUE(LoadEmptyPage(global, ProjectFileKind::Global));
    EXPECT_TRUE(global.AddGlobalVariable(u"int", u"g", u"9", u""));
    page.SetGlobalClass(&globals);
  }

  // Maps what the test added and gives holder, the object the script belongs to, its script.
  void Finish(CSvgNodeBase *holder) {
    page.MapAll();
    cdata = static_cast<CSvgNodeCdata *>(page.Add(holder, DEF_NODE_CDATA, u""));
  }

  // A Motor structure of int speed and string label, for structure variables.
  void AddMotorStructure() {
    StructItem motor;
    motor.name = u"Motor";
    motor.file = u"task\\test\\test.h";
    for (const StructMemberItem &member :
         {ValueMember(DEF_INT, u"int", u"speed"), ValueMember(DEF_STRING, u"string", u"label")}) {
      motor.members.push_back(member);
      motor.size += member.size;
    }
    ASSERT_TRUE(project.GetStructRegistry().AddStruct(motor));
  }

  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const auto &report : project.GetReports())
      out.push_back(Utf8(report.message));
    return out;
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
  CDataGlobalHandler globals{&project};
  CSvgNodeUse *use = nullptr;
  CSvgNodePgPin *pin = nullptr;
  CSvgNodeCdata *cdata = nullptr;
};
