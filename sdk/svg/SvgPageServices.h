#pragma once
// What a 2D page asks of the page-file handlers it is bound to (the picture pages, the global
// definitions, the symbol libraries and the style resources) and the undo history it owns. The
// project's handlers implement these, as the project implements CPageProjectServices.
#include "platform/String.h"
#include "sdk/page/PageGlobalVariables.h"
#include "sdk/page/PageValueMemory.h"

#include <functional>
#include <memory>
#include <vector>

class CSvgHandler;
class CSvgNodeBase;
class CSvgNodeResource;
struct VariableStruct;

// What a page asks of the picture pages' handler it belongs to.
class CPagePictureServices : public CPageValueMemory {
public:
  // The page variable of that name on the handler's pages; null when none.
  virtual CSvgNodeBase *GetPageVariableNode(const char16_t *name) = 0;
  // The pin of a symbol instance on the handler's pages; false when there is none.
  virtual bool GetSymbolPinPointer(const CString &useId, const CString &pinName,
                                   VariableStruct *var) = 0;
};

// What a page asks of the global definitions files.
class CPageGlobalServices : public CPageGlobalVariables {
public:
  // The global variable at that path; null when none.
  virtual CSvgNodeBase *GetGlobalVariableNode(const char16_t *path) = 0;
  // Calls visit with the document of each global definitions file, in list order, until it
  // answers false.
  virtual void ForEachGlobalPage(const std::function<bool(CSvgHandler &)> &visit) const = 0;
  void WriteWebVariables(qm::Writer &file) const override;
};

// What a page asks of a symbol library (HMI or logic).
class CPageSymbolLibrary {
public:
  virtual ~CPageSymbolLibrary() = default;
  // The symbol of that id (a logic library looks in the task's file, or in every file for an
  // empty task name); null when none.
  virtual CSvgNodeBase *FindSymbolForPage(const CString &id, const CString &taskName) = 0;
};

// What a page asks of the style resources.
class CPageStyleClasses {
public:
  virtual ~CPageStyleClasses() = default;
  // The style class of that name in the resource files; null when none.
  virtual CSvgNodeResource *FindExternalClass(const CString &className) = 0;
};

// The undo and redo history a page owns (CDataEventHandler documents each member).
class CPageHistory {
public:
  using NodeList = std::vector<CSvgNodeBase *>;
  virtual ~CPageHistory() = default;
  virtual void AddCreateEvent(CSvgNodeBase *node) = 0;
  virtual void AddCreateEventList(const NodeList &nodes) = 0;
  virtual void AddDeleteEvent(const NodeList &nodes) = 0;
  virtual void BeginModifyEvent(const NodeList &nodes) = 0;
  virtual void EndModifyEvent(const NodeList &nodes) = 0;
  virtual void BeginZOrderEvent(const NodeList &nodes) = 0;
  virtual void EndZOrderEvent(const NodeList &nodes) = 0;
  virtual void BeginGroupEvent(const NodeList &nodes) = 0;
  virtual void EndGroupEvent(const NodeList &group) = 0;
  virtual void BeginUnGroupEvent(const NodeList &group) = 0;
  virtual void EndUnGroupEvent(const NodeList &children) = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual bool GetCanUndo() const = 0;
  virtual bool GetCanRedo() const = 0;
};

// Makes the history of a new page. The project layer registers its maker when the library
// loads; every page, with a project or without, gets its history from it.
using PageHistoryFactory = std::unique_ptr<CPageHistory> (*)(CSvgHandler *page);
void SetPageHistoryFactory(PageHistoryFactory factory);
std::unique_ptr<CPageHistory> CreatePageHistory(CSvgHandler *page);
