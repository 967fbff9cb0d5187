// The library exports of the C API: symbols of the HMI and logic libraries, styles of the
// resources, structs and variables of the global files and the header files of structs. All
// run on the calling thread.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/page/ProjectFileKind.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/svg/StructMemberDeclaration.h"
#include "sdk/svg/StructRegistry.h"

namespace {

// Calls act with the active project when it and every text are given; failure otherwise.
template <typename Act, typename... Texts>
auto WithTexts(Act act, const Texts *...texts) -> decltype(act(std::declval<CQMRProject &>())) {
  // The active project is read once, so the check and the call below work on the same object even
  // if another project becomes active meanwhile.
  CQMRProject *project = GetActiveProject();
  // The fold stops at the first null text, and the empty braces become the failure value of the
  // result type: false for bool, null for a pointer. With a file name given and a null symbol the
  // test reads false, then true, so act is not run. Only pointers passed after the lambda are
  // tested; any other argument must be handled inside it.
  if (project == nullptr || ((texts == nullptr) || ...))
    return {};
  return act(*project);
}

// A symbol list as the host's view of its items.
QmrPtrList *SymbolView(CQMRProject &project, qmr::ListSlot slot,
                       const CSvgHandler::SymbolList *symbols) {
  // A missing list stays null for the host, while a list without symbols goes on and is kept as a
  // list of no items.
  if (symbols == nullptr)
    return nullptr;
  std::vector<void *> items;
  // The addresses are those of the handler's own items, not of copies. The host's view therefore
  // depends on that symbol list staying as it is, and callers hold the page handler's lock during
  // this walk.
  for (const NameValueItem &item : *symbols)
    items.push_back(const_cast<NameValueItem *>(&item));
  return qmr::KeepList(&project, slot, std::move(items));
}

// The first global file whose name is exactly the text; null when none.
CSvgHandler *GlobalFile(CQMRProject &project, const char16_t *fileName) {
  // The first match wins when two records have the same name. The result points into the project's
  // own record, so both callers take the page handler's lock before the search and hold it until
  // they are done with the file.
  for (const auto &record : project.GetGlobalHandler().GetFileList())
    if (CString(record->szFileName) == fileName)
      return &record->svgHandler;
  return nullptr;
}

} // namespace

// The host reads the symbol and header items by the C declarations.
static_assert(sizeof(QmrNameValueItem) == sizeof(NameValueItem));
// Equal sizes alone would not notice two members that changed places, so the offsets are compared
// as well.
static_assert(offsetof(QmrNameValueItem, second) == offsetof(NameValueItem, second));
static_assert(offsetof(QmrNameValueItem, pointer) == offsetof(NameValueItem, pointer));
// qmrGetHeaderFileListByPath hands out addresses of the registry's own type, which the host reads
// as QmrHeaderFile. A change of size on one side alone stops the build here.
static_assert(sizeof(QmrHeaderFile) == sizeof(CStructRegistry::HeaderFile));

extern "C" {

// False stands for a missing project, a null text and a refusal by the handler alike; the host
// can't tell them apart.
bool qmrHmiCreateSymbol(const char16_t *fileName, const char16_t *symbol) {
  return WithTexts(
      [&](CQMRProject &project) {
        return project.GetHmiHandler().HmiCreateSymbol(fileName, CString(symbol));
      },
      fileName, symbol);
}

bool qmrDeleteHmiSymbol(const char16_t *fileName, const char16_t *symbol) {
  return WithTexts(
      [&](CQMRProject &project) {
        return project.GetHmiHandler().DeleteHmiSymbol(fileName, CString(symbol));
      },
      fileName, symbol);
}

QmrPtrList *qmrGetHmiSymbolList(const char16_t *fileName) {
  return WithTexts(
      [&](CQMRProject &project) {
        // The lock covers both the lookup and the copying of item addresses, as it lasts until the
        // lambda returns. It no longer protects the items once the host reads them.
        qm::ScopedLock lock(project.GetPageHandler().GetLock());
        return SymbolView(project, qmr::ListSlot::HmiSymbolList,
                          project.GetHmiHandler().GetHmiSymbolList(fileName));
      },
      fileName);
}

bool qmrLogicCreateSymbolNode(const char16_t *fileName, const char16_t *symbol) {
  return WithTexts(
      [&](CQMRProject &project) {
        return project.GetLogicHandler().LogicCreateSymbolNode(fileName, CString(symbol));
      },
      fileName, symbol);
}

bool qmrLogicCreateSymbolLink(const char16_t *fileName, const char16_t *link) {
  return WithTexts(
      [&](CQMRProject &project) {
        return project.GetLogicHandler().LogicCreateSymbolLink(fileName, CString(link));
      },
      fileName, link);
}

QmrPtrList *qmrGetLogicSymbolList(const char16_t *fileName) {
  return WithTexts(
      [&](CQMRProject &project) {
        qm::ScopedLock lock(project.GetPageHandler().GetLock());
        // The logic symbols have a slot of their own, apart from the HMI symbols, so the two kept
        // lists are separate.
        return SymbolView(project, qmr::ListSlot::LogicSymbolList,
                          project.GetLogicHandler().GetLogicSymbolList(fileName));
      },
      fileName);
}

// The text comes straight from the logic handler and isn't kept through the API frame, so the
// handler decides how long it lasts. A missing project or argument gives null, not an empty text.
const char16_t *qmrLogicGetSymbolType(const char16_t *fileName, const char16_t *symbol) {
  return WithTexts(
      [&](CQMRProject &project) {
        return project.GetLogicHandler().LogicGetSymbolType(fileName, CString(symbol));
      },
      fileName, symbol);
}

bool qmrDeleteLogicSymbol(const char16_t *fileName, const char16_t *symbol) {
  return WithTexts(
      [&](CQMRProject &project) {
        return project.GetLogicHandler().DeleteLogicSymbol(fileName, CString(symbol));
      },
      fileName, symbol);
}

bool qmrSetModifySymbolAccept(const char16_t *fileName, const char16_t *symbol, int kind) {
  return WithTexts(
      [&](CQMRProject &project) {
        CSvgNodeSymbol *node = nullptr;
        // The kind selects which library is searched. Any kind other than the two library kinds
        // leaves the node null.
        if (const auto fileKind = ProjectFileKindOf(kind); fileKind == ProjectFileKind::HmiLibrary)
          node = project.GetHmiHandler().GetLibrarySymbol(fileName, CString(symbol));
        else if (fileKind == ProjectFileKind::LogicLibrary)
          node = project.GetLogicHandler().GetLibrarySymbol(fileName, CString(symbol));
        // One test covers both an unsuitable kind and a symbol that the chosen library doesn't
        // have.
        if (node == nullptr)
          return false;
        project.GetPageHandler().SetModifySymbolAccept(node, CString(symbol));
        return true;
      },
      fileName, symbol);
}

// This can't go through WithTexts: a function without a result has no failure value to return, so
// the same checks are written out.
void qmrSetModifyUseHref(const char16_t *oldHref, const char16_t *newHref) {
  CQMRProject *project = GetActiveProject();
  if (project != nullptr && oldHref != nullptr && newHref != nullptr)
    project->SetModifyUseHref(oldHref, newHref);
}

bool qmrResourceCreateStyle(const char16_t *fileName, const char16_t *style) {
  return WithTexts(
      [&](CQMRProject &project) {
        qm::ScopedLock lock(project.GetPageHandler().GetLock());
        // The answer of the first file with this name is final, even when it refuses the style.
        // False also means that no file matched. The lock is held through the search and the
        // creation.
        for (const auto &record : project.GetResourceHandler().GetFileList())
          if (CString(record->szFileName) == fileName)
            return record->svgHandler.CreateStyle(style);
        return false;
      },
      fileName, style);
}

// The member list isn't among the checked texts, so a null list doesn't fail the call at the guard
// but reaches ItemsOf. The items must be StructMemberDeclaration objects, since the untyped list
// is read as such.
bool qmrAddGlobalStruct(const char16_t *fileName, const char16_t *structName,
                        const QmrPtrList *members) {
  return WithTexts(
      [&](CQMRProject &project) {
        qm::ScopedLock lock(project.GetPageHandler().GetLock());
        CSvgHandler *file = GlobalFile(project, fileName);
        return file != nullptr &&
               file->AddGlobalStruct(structName, qmr::ItemsOf<StructMemberDeclaration>(members));
      },
      fileName, structName);
}

bool qmrModifyGlobalStruct(const char16_t *fileName, const char16_t *structName,
                           const char16_t *newStructName, const QmrPtrList *members) {
  return WithTexts(
      [&](CQMRProject &project) {
        if (!project.GetGlobalHandler().ModifyGlobalStruct(
                fileName, structName, newStructName,
                qmr::ItemsOf<StructMemberDeclaration>(members)))
          return false;
        // Pages are told only after the change has succeeded, and they get the old name, whatever
        // the new one is.
        project.GetPageHandler().NotifyDeleteStruct(structName);
        return true;
      },
      fileName, structName, newStructName);
}

bool qmrDeleteGlobalStruct(const char16_t *fileName, const char16_t *structName) {
  // Deletion goes through the project itself, not through the global handler as the modification
  // above does.
  return WithTexts(
      [&](CQMRProject &project) { return project.DeleteGlobalStruct(fileName, structName); },
      fileName, structName);
}

QmrPtrList *qmrGetGlobalVariableList(const char16_t *fileName) {
  // The lambda states its result type because its two returns, a bare null and a list, would
  // otherwise be deduced as different types.
  return WithTexts(
      [&](CQMRProject &project) -> QmrPtrList * {
        qm::ScopedLock lock(project.GetPageHandler().GetLock());
        const std::vector<CSvgNodeBase *> *nodes =
            project.GetGlobalHandler().GetGlobalVariableList(fileName);
        if (nodes == nullptr)
          return nullptr;
        // The node pointers are copied into the kept list, but the nodes themselves still belong
        // to the project.
        return qmr::KeepList(&project, qmr::ListSlot::GlobalVariableList,
                             std::vector<void *>(nodes->begin(), nodes->end()));
      },
      fileName);
}

CSvgNodeBase *qmrGetGlobalVariableNode(const char16_t *name) {
  return WithTexts(
      [&](CQMRProject &project) { return project.GetGlobalHandler().GetGlobalVariableNode(name); },
      name);
}

bool qmrAddGlobalVariable(const char16_t *fileName, const char16_t *name, const char16_t *type,
                          const char16_t *initial, const char16_t *description) {
  return WithTexts(
      [&](CQMRProject &project) {
        // The handler takes the type before the name, the reverse of the exported order. Both are
        // plain texts, so swapping them would still compile. Null is refused for each text, so a
        // variable without an initial value or description needs empty texts.
        return project.GetGlobalHandler().AddGlobalVariable(fileName, type, name, initial,
                                                            description);
      },
      fileName, name, type, initial, description);
}

bool qmrModifyGlobalVariable(const char16_t *fileName, const char16_t *name, const char16_t *type,
                             const char16_t *newName, const char16_t *description) {
  return WithTexts(
      [&](CQMRProject &project) {
        return project.GetGlobalHandler().ModifyGlobalVariable(fileName, name, type, newName,
                                                               description);
      },
      fileName, name, type, newName, description);
}

bool qmrDeleteGlobalVariable(const char16_t *fileName, const char16_t *name) {
  return WithTexts(
      [&](CQMRProject &project) {
        qm::ScopedLock lock(project.GetPageHandler().GetLock());
        CSvgHandler *file = GlobalFile(project, fileName);
        return file != nullptr && file->DeleteGlobalVariable(name);
      },
      fileName, name);
}

QmrPtrList *qmrGetStructListByFile(const char16_t *headerFile) {
  return WithTexts(
      [&](CQMRProject &project) {
        // The registry answers with a reference, so there is no null case as in the variable list.
        // The pointers are copied out of its vector, while the struct items remain the registry's.
        const std::vector<StructItem *> &items =
            project.GetStructRegistry().GetStructListByFile(headerFile);
        return qmr::KeepList(&project, qmr::ListSlot::StructList,
                             std::vector<void *>(items.begin(), items.end()));
      },
      headerFile);
}

StructItem *qmrGetStructItemByFile(const char16_t *headerFile, const char16_t *structName) {
  return WithTexts(
      [&](CQMRProject &project) {
        return project.GetStructRegistry().GetStructItemByFile(headerFile, structName);
      },
      headerFile, structName);
}

QmrPtrList *qmrGetHeaderFileListByPath(const char16_t *folder) {
  return WithTexts(
      [&](CQMRProject &project) {
        // A copy of the registry's list, which its next call refills.
        auto files = std::make_shared<std::vector<CStructRegistry::HeaderFile>>(
            project.GetStructRegistry().GetHeaderFileListByPath(folder));
        std::vector<void *> items;
        // The loop variable must be a reference, or every stored address would be that of a
        // temporary copy.
        for (CStructRegistry::HeaderFile &file : *files)
          items.push_back(&file);
        // The shared vector travels with the list, so the items live as long as the list holds it.
        // Moving the shared pointer doesn't move the vector, and the addresses collected above
        // stay valid.
        return qmr::KeepList(&project, qmr::ListSlot::HeaderFileList, std::move(items),
                             std::move(files));
      },
      folder);
}

} // extern "C"
