#pragma once
// Test helper: a page of a project built node by node, with the page variables, pins, symbol
// instances and struct types the variable tests need, and its internal lookups reachable.
#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Utf8Text.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class CQMRProject;

class TestPage : public CSvgHandler {
public:
  // The nodes find struct types through the active project, so the page's project becomes it.
  TestPage(CQMRProject *project, ProjectFileKind fileType, const char16_t *relativeName);

  using CSvgHandler::GetChildAttributeBySetAttribute;
  using CSvgHandler::GetGlobalVariable;
  using CSvgHandler::GetGlobalVariablePointer;
  using CSvgHandler::GetLocalVariable;
  using CSvgHandler::GetLocalVariablePointer;
  using CSvgHandler::GetPgAttributeObjectInChild;
  using CSvgHandler::GetPinVariablePointer;
  using CSvgHandler::SetVariablePointerForPgSetAttribute;

  // A node of the code with the id, appended to parent (the root when null); not yet mapped.
  CSvgNodeBase *Add(CSvgNodeBase *parent, int code, const char16_t *id) {
    CSvgNodeBase *node = CreateSvgObjectType(code, nullptr);
    node->Set_id(id);
    InsertObjectTail(parent != nullptr ? parent : m_pRootObject, node);
    return node;
  }
  // A page variable with its memory, appended to parent (the root when null); not yet mapped.
  CSvgNodePgAttribute *Variable(CSvgNodeBase *parent, const char16_t *type, const char16_t *name,
                                const char16_t *initial = u"") {
    auto *variable = static_cast<CSvgNodePgAttribute *>(Add(parent, DEF_NODE_PG_ATTRIBUTE, u""));
    variable->Set_type(type);
    variable->Set_variable(name);
    variable->Set_initial(initial);
    variable->CreateVariable();
    return variable;
  }
  CSvgNodePgPin *Pin(CSvgNodeBase *parent, const char16_t *type, const char16_t *name) {
    auto *pin = static_cast<CSvgNodePgPin *>(Add(parent, DEF_NODE_PG_PIN, u""));
    pin->Set_type(type);
    pin->Set_variable(name);
    pin->CreateVariable();
    return pin;
  }
  // A use with its symbol instance as first child; not yet mapped.
  CSvgNodeUse *Use(CSvgNodeBase *parent, const char16_t *id) {
    auto *use = static_cast<CSvgNodeUse *>(Add(parent, DEF_NODE_USE, id));
    Add(use, DEF_NODE_SYMBOL, u"sym");
    return use;
  }
  static CSvgNodeSymbol *Instance(CSvgNodeUse *use) {
    return static_cast<CSvgNodeSymbol *>(use->GetFirstChild());
  }
  // A use whose instance has the int parameter "speed", with one argument of that value.
  CSvgNodePgSetAttribute *UseWithSpeedArgument(CSvgNodeBase *parent, const char16_t *id,
                                               const char16_t *value) {
    CSvgNodeUse *use = Use(parent, id);
    Variable(Instance(use), u"int", u"speed");
    auto *argument =
        static_cast<CSvgNodePgSetAttribute *>(Add(use, DEF_NODE_PG_SET_ATTRIBUTE, u""));
    argument->Set_variable(u"#speed");
    argument->Set_value(value);
    return argument;
  }
  // Enters every child of the root with its subtree into the maps.
  void MapAll() {
    for (CSvgNodeBase *child = m_pRootObject->GetFirstChild(); child;
         child = child->GetNextSibling())
      AddMapList(child);
  }
};

// The texts of the message boxes shown so far.
inline std::vector<CString> BoxTexts(const qm::ScriptedAnswerer &answers) {
  std::vector<CString> texts;
  for (const auto &message : answers.Messages())
    texts.push_back(message.text);
  return texts;
}

// The messages the project was given so far.
std::vector<CString> ReportTexts(const CQMRProject &project);

// Reads an empty page of the kind into page, so that it has a root.
inline bool LoadEmptyPage(CSvgHandler &page, ProjectFileKind kind) {
  const qm::test::TempFolder folder("vars_empty");
  const std::filesystem::path file = folder.Path() / "page.svg";
  std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg>\n</svg>\n";
  const bool loaded = page.LoadSvgFile(CString(std::u16string(file.u16string()).c_str()), kind);
  page.SetSvgFileName(u"");
  return loaded;
}
