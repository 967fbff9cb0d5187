/*
 * Keeps the global definition files by handing records, loading and saving to a shared record
 * list, set up with the rules for this kind of file. File operations pass straight through to that
 * list. Operations on variables and structs first find the page by its exact name and then let the
 * page do the work, both under the list's lock. A variable path is resolved across all pages
 * instead, in list order.
 */
#include "sdk/project/DataGlobalHandler.h"

#include "sdk/core/TextConvert.h"

namespace {

// The two spellings turn up in different messages: "Could not open global File(...)" and "Global
// file already exist".
const FileKindRules kGlobalFiles{ProjectFileKind::Global, false, true, u"global", u"Global"};

// Global pages get no class pointers.
void NoWiring(SvgFileStruct &, bool) {}

} // namespace

CDataGlobalHandler::CDataGlobalHandler(CQMRProject *project) : m_files(project, kGlobalFiles) {}

CDataGlobalHandler::~CDataGlobalHandler() = default;

void CDataGlobalHandler::AddGlobalFile(const char16_t *attribute, const char16_t *fileName) {
  m_files.Add(attribute, fileName);
}

bool CDataGlobalHandler::LoadAllGlobalFiles() {
  return m_files.LoadAll(NoWiring, nullptr);
}

CSvgHandler *CDataGlobalHandler::LoadGlobalFile(const char16_t *fileName) {
  return m_files.Load(fileName, NoWiring);
}

CSvgHandler *CDataGlobalHandler::NewGlobalFile(const char16_t *fileName) {
  return m_files.New(fileName, NoWiring, false);
}

bool CDataGlobalHandler::SaveAsGlobalFile(const char16_t *newName, const char16_t *oldName) {
  return m_files.SaveAs(newName, oldName);
}

bool CDataGlobalHandler::DeleteGlobalFile(const char16_t *fileName) {
  return m_files.Delete(fileName);
}

CSvgHandler *CDataGlobalHandler::GetGlobalClass(const char16_t *fileName) {
  return m_files.Get(fileName);
}

// The lock covers lookup and page call together, so that no other thread holding to it can remove
// the record in between. It ends on return, while the list still belongs to the page, so the
// pointer is good only as long as that record stays.
const std::vector<CSvgNodeBase *> *
CDataGlobalHandler::GetGlobalVariableList(const char16_t *fileName) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = m_files.Get(fileName, true);
  return page != nullptr ? page->GetGlobalVariableList() : nullptr;
}

bool CDataGlobalHandler::AddGlobalVariable(const char16_t *fileName, const char16_t *type,
                                           const char16_t *name, const char16_t *initial,
                                           const char16_t *description) {
  qm::ScopedLock lock(m_files.GetLock());
  // The true asks for the exact name: global\Global.svg does not find global\global.svg.
  CSvgHandler *page = m_files.Get(fileName, true);
  return page != nullptr && page->AddGlobalVariable(type, name, initial, description);
}

bool CDataGlobalHandler::ModifyGlobalVariable(const char16_t *fileName, const char16_t *oldName,
                                              const char16_t *type, const char16_t *newName,
                                              const char16_t *description) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = m_files.Get(fileName, true);
  // The page takes the old name before the type and the new name after it. All are plain text
  // pointers, so a swapped pair would still compile.
  return page != nullptr && page->ModifyGlobalVariable(oldName, type, newName, description);
}

bool CDataGlobalHandler::ModifyGlobalStruct(const char16_t *fileName, const CString &oldName,
                                            const CString &newName,
                                            const std::vector<StructMemberDeclaration *> &members) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = m_files.Get(fileName, true);
  return page != nullptr && page->ModifyGlobalStruct(oldName, newName, members);
}

// Stops at the first visit that returns false. No lock is taken here, and visit must not add or
// remove records, because that would invalidate the running loop over the vector.
void CDataGlobalHandler::ForEachGlobalPage(const std::function<bool(CSvgHandler &)> &visit) const {
  for (const auto &record : m_files.GetFileList())
    if (!visit(record->svgHandler))
      return;
}

CSvgNodeBase *CDataGlobalHandler::GetGlobalVariableNode(const char16_t *path) {
  const CString base = GetVariableBaseName(path);
  CSvgNodeBase *node = nullptr;
  // Serves as a loop that ends at the first hit. Each miss sets node to null again, so null
  // remains when no page knows the name. For level[2].x the pages are asked for level.
  m_files.FindIf([&](SvgFileStruct &record) {
    node = record.svgHandler.GetVariableFromMapList(base);
    return node != nullptr;
  });
  return node;
}
