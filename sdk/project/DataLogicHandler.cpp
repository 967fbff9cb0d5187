/*
 * Keeps logic pages in one record list, both shared libraries and files that belong to a task, and
 * finds symbols in them. A file opened with the task flag first goes through TaskParts, which
 * splits its name into task and title. The marks then set on its record keep it out of the
 * load-all and let FindSymbolNode and RemoveTask pick it by task. Wire hands on the borrowed
 * pointers as they stand, so SetClassPointers has to come before a load. The symbol operations go
 * through Library under the list's lock.
 */
#include "sdk/project/DataLogicHandler.h"

#include "platform/File.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataResourceHandler.h"

namespace {

const FileKindRules kLogicFiles{ProjectFileKind::LogicLibrary, false, true, u"Logic", u"Logic"};

// The task library name a page holds, without its terminator.
constexpr int kMaxTaskLibraryName = 63;

constexpr const char16_t *kListMissing =
    u"%s - 로드된 Logic Library 파일을 검색하지 못하였습니다.(GetSymbolList)";
constexpr const char16_t *kFileMissing = u"%s - 로드된 Logic Library 파일을 검색하지 못하였습니다.";
constexpr const char16_t *kSymbolMissing =
    u"%s - 로드된 LOGIC Library 심볼을 검색하지 못하였습니다.";

// Cuts backslashes at both ends and leaves those inside: "\pump\" gives "pump", "a\b" stays whole.
CString TrimSeparators(CString text) {
  text.Trim(u"\\");
  return text;
}

} // namespace

CDataLogicHandler::CDataLogicHandler(CQMRProject *project) : m_files(project, kLogicFiles) {}

CDataLogicHandler::~CDataLogicHandler() = default;

void CDataLogicHandler::SetClassPointers(CDataResourceHandler *resource, CDataGlobalHandler *global,
                                         CDataHmiHandler *hmi) {
  m_pResourceClass = resource;
  m_pGlobalClass = global;
  m_pHmiClass = hmi;
}

void CDataLogicHandler::Wire(LogicFileStruct &record, bool loaded) const {
  CSvgHandler &page = record.svgHandler;
  page.SetResourceClass(m_pResourceClass);
  page.SetGlobalClass(m_pGlobalClass);
  if (loaded) {
    page.SetLogicClass(const_cast<CDataLogicHandler *>(this));
    page.SetHmiClass(m_pHmiClass);
  }
}

void CDataLogicHandler::AddLogicFile(const char16_t *attribute, const char16_t *fileName) {
  m_files.Add(attribute, fileName);
}

bool CDataLogicHandler::LoadAllLogicFiles() {
  return m_files.LoadAll([this](LogicFileStruct &r, bool loaded) { Wire(r, loaded); },
                         [](const LogicFileStruct &r) { return r.bTask; });
}

// With "task\pump\main.svg" the folder is trimmed to "task\pump", loses "task" and the separator,
// and gives the task "pump" and the title "main". Both outputs are filled even when the title is
// refused.
bool CDataLogicHandler::TaskParts(const char16_t *fileName, CString &taskName, CString &title) {
  const qm::PathParts parts = qm::SplitPath(fileName);
  CString folder = TrimSeparators(parts.folder);
  // The prefix counts as a whole folder name alone: "task" and "TASK\pump" lose it, "taskforce"
  // keeps it. The length is tested first because a folder of four characters has no text at index
  // 4.
  if (FileNameKey(folder.Left(4)) == u"task" && (folder.GetLength() == 4 || folder[4] == u'\\'))
    folder = folder.Mid(4);
  taskName = TrimSeparators(folder);
  title = parts.name;
  // A title of 63 characters still passes, one of 64 is refused.
  if (title.GetLength() <= kMaxTaskLibraryName)
    return true;
  CString message;
  message.Format(u"error : task file title longer than %d characters refused: %s",
                 kMaxTaskLibraryName, fileName);
  ReportToProject(m_files.GetProject(), message);
  return false;
}

CSvgHandler *CDataLogicHandler::LoadLogicFile(const char16_t *fileName, bool task) {
  const auto wire = [this](LogicFileStruct &r, bool loaded) { Wire(r, loaded); };
  if (!task)
    return m_files.Load(fileName, wire);
  // A refused title ends the call here, before the record list is touched.
  CString taskName, title;
  if (!TaskParts(fileName, taskName, title))
    return nullptr;
  return m_files.Load(
      fileName,
      [&](LogicFileStruct &r, bool loaded) {
        wire(r, loaded);
        // These marks set the record apart from a library: LoadAllLogicFiles passes over it by
        // bTask, and FindSymbolNode and RemoveTask compare szTaskName, which would otherwise stay
        // "logic_svg".
        r.bTask = true;
        CopyFixedText(r.szTaskName, taskName);
        r.svgHandler.SetExternalTaskLibraryName(title);
        r.svgHandler.SetExternalTaskName(taskName);
      },
      [this](LogicFileStruct &r) { return m_files.GetFolder() + r.szFileName; });
}

CSvgHandler *CDataLogicHandler::NewLogicFile(const char16_t *fileName, bool task) {
  const auto wire = [this](LogicFileStruct &r, bool loaded) { Wire(r, loaded); };
  if (!task)
    return m_files.New(fileName, wire, true);
  CString taskName, title;
  if (!TaskParts(fileName, taskName, title))
    return nullptr;
  return m_files.New(
      fileName,
      [&](LogicFileStruct &r, bool loaded) {
        wire(r, loaded);
        r.bTask = true;
        CopyFixedText(r.szTaskName, taskName);
        r.svgHandler.SetExternalTaskLibraryName(title);
      },
      true);
}

bool CDataLogicHandler::SaveAsLogicFile(const char16_t *newName, const char16_t *oldName) {
  return m_files.SaveAs(newName, oldName);
}

bool CDataLogicHandler::DeleteLogicFile(const char16_t *fileName) {
  return m_files.Delete(fileName);
}

CSvgHandler *CDataLogicHandler::GetLogicClass(const char16_t *fileName) {
  return m_files.Get(fileName);
}

bool CDataLogicHandler::RemoveTask(const CString &taskName) {
  const CString key = FileNameKey(taskName);
  // Both sides go through FileNameKey, so "PUMP" removes the files of "pump". Library records
  // carry the default "logic_svg" and are kept unless that name is given.
  m_files.RemoveIf([&](const LogicFileStruct &r) { return FileNameKey(r.szTaskName) == key; });
  return true;
}

CSvgNodeBase *CDataLogicHandler::FindSymbolNode(const CString &id, const CString &taskName) {
  CSvgNodeBase *symbol = nullptr;
  m_files.FindIf([&](LogicFileStruct &record) {
    // Unlike in RemoveTask, letter case counts in this comparison.
    if (!taskName.IsEmpty() && taskName != record.szTaskName)
      return false;
    symbol = FindLibrarySymbol(record.svgHandler, id);
    return symbol != nullptr;
  });
  return symbol;
}

CSvgHandler *CDataLogicHandler::Library(const char16_t *fileName, const char16_t *missing,
                                        const CString &arg) {
  // false accepts another letter case in the name, where the HMI handler's lookup asks for the
  // exact one.
  CSvgHandler *page = m_files.Get(fileName, false);
  if (page == nullptr)
    ShowLibraryMissing(missing, arg);
  return page;
}

const char16_t *CDataLogicHandler::LogicGetSymbolType(const char16_t *fileName,
                                                      const CString &symbol) {
  // Held from the lookup until the page has answered, as in the other symbol operations below.
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = Library(fileName, kFileMissing, fileName);
  return page != nullptr ? page->GetSymbolType(symbol) : nullptr;
}

const CSvgHandler::SymbolList *CDataLogicHandler::GetLogicSymbolList(const char16_t *fileName) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = Library(fileName, kListMissing, fileName);
  return page != nullptr ? page->GetSymbolList() : nullptr;
}

bool CDataLogicHandler::LogicCreateSymbolNode(const char16_t *fileName, const CString &symbol) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = Library(fileName, kFileMissing, fileName);
  return page != nullptr && page->CreateSymbolNodeInDefs(symbol);
}

bool CDataLogicHandler::LogicCreateSymbolLink(const char16_t *fileName, const CString &symbol) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = Library(fileName, kFileMissing, fileName);
  return page != nullptr && page->CreateSymbolLinkInDefs(symbol);
}

bool CDataLogicHandler::DeleteLogicSymbol(const char16_t *fileName, const CString &symbol) {
  qm::ScopedLock lock(m_files.GetLock());
  CSvgHandler *page = Library(fileName, kListMissing, fileName);
  return page != nullptr && page->DeleteSymbolInDefs(symbol);
}

CSvgNodeSymbol *CDataLogicHandler::GetLibrarySymbol(const char16_t *fileName,
                                                    const CString &symbol) {
  qm::ScopedLock lock(m_files.GetLock());
  // The box names the symbol although it is the file that was not found. When the library is there
  // but lacks the symbol, this box is not shown.
  CSvgHandler *page = Library(fileName, kSymbolMissing, symbol);
  return page != nullptr ? page->GetDefsSymbolNodeBySymbolName(symbol) : nullptr;
}
