#pragma once
// Test helpers for 3D page documents: a page on a project whose engines record what the page
// hands them, nodes added by type under a parent, scripts attached as a page file gives them,
// the message boxes and reports seen, and a check that every slot and map entry names a node
// of the tree.
#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Appearance.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_LineSet.h"
#include "sdk/x3d/X3D_Script.h"
#include "sdk/x3d/X3D_Shape.h"
#include "sdk/x3d/X3D_Text.h"
#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

inline std::vector<unsigned char> ReadFileBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The UTF-16 text of page file bytes after their byte order mark.
inline std::u16string PageFileText(const std::vector<unsigned char> &bytes) {
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

class X3DTestPage : public CX3DHandler {
public:
  explicit X3DTestPage(CQMRProject *project, const char16_t *pageName = u"page3d") {
    SetProjectClass(project);
    SetPageName(pageName);
    NewX3DFile(u"page3d.x3d", ProjectFileKind::Picture);
    SetPageName(pageName);
  }
  CX3DNodeBase *Scene() const { return GetRootObject()->GetFirstChild(); }
  void SetRoot(CX3DNodeBase *root) { m_pRootObject = root; }

  // A node of that type appended under parent, with its id set directly when given.
  CX3DNodeBase *Add(CX3DNodeBase *parent, int type, const char16_t *id = nullptr) {
    CX3DNodeBase *node = CreateX3dObjectType(type, nullptr);
    if (id != nullptr)
      node->Set_id(id);
    InsertObjectTail(parent, node);
    return node;
  }
  // Transform > Shape (id entered in the map) > Appearance > Material, Box; the Box.
  CX3DNodeBase *AddBoxObject(CX3DNodeBase *parent, const char16_t *id) {
    CX3DNodeBase *transform = Add(parent, DEF_X3D_TRANSFORM);
    CX3DNodeBase *shape = Add(transform, DEF_X3D_SHAPE);
    UpdateAttribute(shape, u"id", id, false, false);
    CX3DNodeBase *appearance = Add(shape, DEF_X3D_APPEARANCE);
    UpdateNodeAttribute(appearance);
    UpdateNodeAttribute(Add(appearance, DEF_X3D_MATERIAL));
    CX3DNodeBase *box = Add(shape, DEF_X3D_BOX);
    UpdateNodeAttribute(box);
    return box;
  }
  // A script element inserted first under owner, holding the text as a page file gives it.
  CX3D_Cdata *AddScript(CX3DNodeBase *owner, const char16_t *text,
                        const char16_t *type = u"text/lua") {
    auto *script = static_cast<CX3D_Script *>(CreateX3dObjectType(DEF_X3D_SCRIPT, nullptr));
    script->Set_type(type);
    InsertobjectHead(owner, script);
    auto *cdata = static_cast<CX3D_Cdata *>(CreateX3dObjectType(DEF_X3D_CDATA, nullptr));
    InsertObjectTail(script, cdata);
    UpdateAttributeText(cdata, text, false);
    return cdata;
  }
};

// Every slot names a current child of its node and every map entry a node of the tree.
inline void ExpectTreeConsistent(CX3DHandler &page, const std::vector<CString> &ids) {
  std::unordered_set<CX3DNodeBase *> tree;
  std::vector<CX3DNodeBase *> todo;
  if (page.GetRootObject() != nullptr)
    todo.push_back(page.GetRootObject());
  while (!todo.empty()) {
    CX3DNodeBase *node = todo.back();
    todo.pop_back();
    tree.insert(node);
    for (CX3DNodeBase *child = node->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
      EXPECT_EQ(child->GetParent(), node);
      todo.push_back(child);
    }
  }
  const auto isChild = [](CX3DNodeBase *parent, const void *slot) {
    if (slot == nullptr)
      return true;
    for (CX3DNodeBase *child = parent->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      if (child == slot)
        return true;
    return false;
  };
  for (CX3DNodeBase *node : tree) {
    if (auto *shape = dynamic_cast<CX3D_X3DShapeNode *>(node)) {
      EXPECT_TRUE(isChild(node, shape->Get_appearance()));
      EXPECT_TRUE(isChild(node, shape->Get_geometry()));
    }
    if (auto *appearance = dynamic_cast<CX3D_Appearance *>(node)) {
      EXPECT_TRUE(isChild(node, appearance->Get_material()));
    }
    if (auto *faceSet = dynamic_cast<CX3D_IndexedFaceSet *>(node)) {
      EXPECT_TRUE(isChild(node, faceSet->Get_coord()));
      EXPECT_TRUE(isChild(node, faceSet->Get_normal()));
    }
    if (auto *lineSet = dynamic_cast<CX3D_LineSet *>(node)) {
      EXPECT_TRUE(isChild(node, lineSet->Get_coord()));
    }
    if (auto *text = dynamic_cast<CX3D_Text *>(node)) {
      EXPECT_TRUE(isChild(node, text->Get_fontStyle()));
    }
  }
  for (const CString &id : ids) {
    if (CX3DNodeBase *mapped = page.GetObjectFromMapList(id)) {
      EXPECT_TRUE(tree.count(mapped) != 0) << qm::ToUtf8(id);
    }
  }
}

// A project with recording engines; the message boxes and reports it sees.
class X3DPageTest : public ::testing::Test {
protected:
  X3DPageTest() { InstallRecordingEngines(project, log); }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto &message : answers.Messages())
      out.push_back(qm::ToUtf8(message.text));
    return out;
  }
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const auto &report : project.GetReports())
      out.push_back(qm::ToUtf8(report.message));
    return out;
  }
  bool Reported(const std::string &text) const {
    for (const std::string &report : Reports())
      if (report == text)
        return true;
    return false;
  }
  std::vector<EngineCall> Take(const std::string &op) {
    std::vector<EngineCall> calls = log.Only(op);
    log.calls.clear();
    return calls;
  }

  qm::ScriptedAnswerer answers;
  // Before the project: the pages the project still holds at its end record into it.
  EngineLog log;
  CQMRProject project;
};
