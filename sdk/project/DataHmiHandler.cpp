/*
 * Keeps the project's HMI library pages and answers searches in them. The record list m_files
 * adds, loads, saves and deletes, and calls back Wire so that a page gets the borrowed handler
 * pointers. SetClassPointers has to come before a load, since Wire hands the pointers on as they
 * stand then. Searches go by symbol id over the records, or by file name through Library.
 * FindLibrarySymbol and ShowLibraryMissing also serve the logic handler.
 */
#include "sdk/project/DataHmiHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

namespace {

const FileKindRules kHmiFiles{ProjectFileKind::HmiLibrary, false, true, u"HMI", u"Hmi"};

// The %s takes the file name in the first two texts but the symbol name in kSymbolMissing, as
// GetLibrarySymbol passes the symbol.
constexpr const char16_t *kListMissing =
    u"%s - 로드된 HMI Library 파일을 검색하지 못하였습니다.(GetSymbolList)";
constexpr const char16_t *kFileMissing = u"%s - 로드된 HMI Library 파일을 검색하지 못하였습니다.";
constexpr const char16_t *kSymbolMissing = u"%s - 로드된 HMI Library 심볼을 검색하지 못하였습니다.";

} // namespace

CSvgNodeBase *FindLibrarySymbol(CSvgHandler &page, const CString &id) {
  CSvgNodeBase *root = page.GetRootObject();
  if (root == nullptr)
    return nullptr;
  // A root that is itself the defs is taken at once, and the loop's test on defs then keeps it
  // from running; otherwise the loop ends at the first child that yields one.
  CSvgNodeBase *defs = root->Get_pg_type() == DEF_NODE_DEFS ? root : nullptr;
  for (CSvgNodeBase *child = root->GetFirstChild(); defs == nullptr && child != nullptr;
       child = child->GetNextSibling())
    defs = page.GetDefsNode(child);
  if (defs == nullptr)
    return nullptr;
  // The node found may itself be of symbol type; its own id is then compared before its children
  // are tried.
  if (defs->Get_pg_type() == DEF_NODE_SYMBOL && id == defs->Get_id())
    return defs;
  for (CSvgNodeBase *child = defs->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeSymbol *symbol = page.GetDefsSymbolNode(child, id))
      return symbol;
  return nullptr;
}

void ShowLibraryMissing(const char16_t *text, const CString &arg) {
  CString message;
  message.Format(text, arg.GetString());
  ShowNotice(message);
}

CDataHmiHandler::CDataHmiHandler(CQMRProject *project) : m_files(project, kHmiFiles) {}

CDataHmiHandler::~CDataHmiHandler() = default;

void CDataHmiHandler::SetClassPointers(CDataResourceHandler *resource, CDataGlobalHandler *global,
                                       CDataLogicHandler *logic) {
  m_pResourceClass = resource;
  m_pGlobalClass = global;
  m_pLogicClass = logic;
}

// Runs as the callback of m_files. With loaded false the page's logic and HMI pointers are left
// untouched. The method is const while the page takes a non-const handler, hence the cast.
void CDataHmiHandler::Wire(SvgFileStruct &record, bool loaded) const {
  CSvgHandler &page = record.svgHandler;
  page.SetResourceClass(m_pResourceClass);
  page.SetGlobalClass(m_pGlobalClass);
  if (loaded) {
    page.SetLogicClass(m_pLogicClass);
    page.SetHmiClass(const_cast<CDataHmiHandler *>(this));
  }
}

void CDataHmiHandler::AddHmiFile(const char16_t *attribute, const char16_t *fileName) {
  m_files.Add(attribute, fileName);
}

bool CDataHmiHandler::LoadAllHmiFiles() {
  return m_files.LoadAll([this](SvgFileStruct &r, bool loaded) { Wire(r, loaded); }, nullptr);
}

CSvgHandler *CDataHmiHandler::LoadHmiFile(const char16_t *fileName) {
  return m_files.Load(fileName, [this](SvgFileStruct &r, bool loaded) { Wire(r, loaded); });
}

CSvgHandler *CDataHmiHandler::NewHmiFile(const char16_t *fileName) {
  return m_files.New(
      fileName, [this](SvgFileStruct &r, bool loaded) { Wire(r, loaded); }, false);
}

bool CDataHmiHandler::SaveAsHmiFile(const char16_t *newName, const char16_t *oldName) {
  return m_files.SaveAs(newName, oldName);
}

bool CDataHmiHandler::DeleteHmiFile(const char16_t *fileName) {
  return m_files.Delete(fileName);
}

CSvgHandler *CDataHmiHandler::GetHmiClass(const char16_t *fileName) {
  return m_files.Get(fileName);
}

CSvgNodeBase *CDataHmiHandler::FindSymbolNode(const CString &id) {
  CSvgNodeBase *symbol = nullptr;
  // Returning true ends the walk. symbol is set anew for each record tried, so after a walk
  // without a hit it holds null.
  m_files.FindIf([&](SvgFileStruct &record) {
    symbol = FindLibrarySymbol(record.svgHandler, id);
    return symbol != nullptr;
  });
  return symbol;
}

CSvgHandler *CDataHmiHandler::Library(const char16_t *fileName, const char16_t *missing,
                                      const CString &arg) {
  // true asks for the exact spelling, where GetHmiClass also accepts another letter case. The
  // callers hold the list's lock from here until the page has done its work.
  CSvgHandler *page = m_files.Get(fileName, true);
  if (page == nullptr)
    ShowLibraryMissing(missing, arg);
  return page;
}

const CSvgHandler::SymbolList *CDataHmiHandler::GetHmiSymbolList(const char16_t *fileName) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = Library(fileName, kListMissing, fileName);
  return page != nullptr ? page->GetSymbolList() : nullptr;
}

bool CDataHmiHandler::HmiCreateSymbol(const char16_t *fileName, const CString &symbol) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = Library(fileName, kFileMissing, fileName);
  return page != nullptr && page->CreateSymbolInDefs(symbol);
}

bool CDataHmiHandler::DeleteHmiSymbol(const char16_t *fileName, const CString &symbol) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = Library(fileName, kListMissing, fileName);
  return page != nullptr && page->DeleteSymbolInDefs(symbol);
}

CSvgNodeSymbol *CDataHmiHandler::GetLibrarySymbol(const char16_t *fileName, const CString &symbol) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = Library(fileName, kSymbolMissing, symbol);
  return page != nullptr ? page->GetDefsSymbolNodeBySymbolName(symbol) : nullptr;
}
