// Loading, closing and autosaving a project, its global scripts, the file requests by kind and
// the road of every message to the host and the runtime debug window.
#include "sdk/project/QMRProject.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/CacheDB.h"
#include "sdk/core/XmlDomLoader.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/TaskManager.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgWindow.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The temporary copy of a file: its full name followed by "~".
CString TemporaryCopyOf(const CString &fileName) {
  return fileName + u"~";
}

// The folder without its trailing separators.
CString WithoutTrailingSeparators(CString folder) {
  // Strips as many separators as there are, so "C:\p\\" becomes "C:\p". A text of separators alone
  // becomes empty.
  while (!folder.IsEmpty() &&
         (folder[folder.GetLength() - 1] == u'\\' || folder[folder.GetLength() - 1] == u'/'))
    folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

// A text file read as UTF-8, each line followed by one line feed.
std::optional<CString> ReadLines(const CString &path) {
  // Binary mode leaves the line ends as they are in the file, so the loop below treats them alike
  // on every platform.
  std::ifstream in(qm::NativePath(path), std::ios::binary);
  if (!in)
    return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string text;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Splitting the bytes before the conversion cannot cut a character, because no multi-byte
    // UTF-8 sequence contains the byte of a line feed. For example "a\r\nb" becomes "a\nb\n": one
    // carriage return goes per line, and a last line without a line end gets one. A file that
    // already ends in a line feed gains no extra line, and an empty file gives an empty text.
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos)
      end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    text += line + '\n';
    start = end + 1;
  }
  return CString(qm::Utf8ToUtf16(text));
}

// Whether two folder texts name one folder on the disk.
bool SameFolder(const CString &first, const CString &second) {
  // weakly_canonical resolves links and dots and accepts a path whose end does not exist. The
  // trailing separators go first because "a/" and "a" compare as different paths. A folder that
  // cannot be resolved counts as different, which makes LoadProject fall back to the derived
  // folder.
  std::error_code error;
  const std::filesystem::path a =
      std::filesystem::weakly_canonical(qm::NativePath(WithoutTrailingSeparators(first)), error);
  if (error)
    return false;
  const std::filesystem::path b =
      std::filesystem::weakly_canonical(qm::NativePath(WithoutTrailingSeparators(second)), error);
  return !error && a == b;
}

} // namespace

// Replaces whatever is open with the project of the given file. The steps build on each other:
// read the project file, connect the handlers, settle the folder, start the database and tasks,
// read the documents, then start the servers. It fails only when the project file cannot be read
// or parsed; the results of the later loads are not looked at.
bool CQMRProject::LoadProject(const CString &fileName) {
  CloseProject();
  m_eventScript->Initialize(this);
  m_taskScript->Initialize(this);
  m_javaScript->Initialize(this);
  SetAutoSave(false);

  CString chosen = fileName;
  const CString copy = TemporaryCopyOf(fileName);
  bool fromCopy = false;
  // The question, in Korean, says that a temporarily saved file exists and asks whether to load
  // it. Any answer but Yes reads the real file. CloseProject has run by now, so loading the
  // project that was already open again finds its copy removed and asks nothing.
  if (qm::FileExists(copy) &&
      qm::MessageBox(u"임시저장 파일이 있습니다. 불러오시겠습니까?", CString(),
                     qm::MB_YESNO | qm::MB_ICONQUESTION | qm::MB_TOPMOST | qm::MB_SETFOREGROUND) ==
          qm::IDYES) {
    SetModifyProject(true);
    // The autosave flag stays set while the project's documents are read and is cleared near the
    // end.
    SetAutoSave(true);
    // Only the place to read from changes. The project keeps the name of the real file, so a later
    // save goes there and not to the copy.
    chosen = copy;
    fromCopy = true;
  }
  CXmlDomLoader loader;
  const qm::XmlDocument *document = loader.Load(chosen);
  if (document == nullptr) {
    // A host without a window sees no message box: every failed read is reported as well.
    const qm::XmlParseError *error = loader.GetParseError();
    CString message;
    message.Format(u"error : could not load project file (%s) : %s", chosen.GetString(),
                   error != nullptr ? error->Describe().GetString()
                                    : u"the file could not be opened or read");
    ReportMessage(message, CString());
  }
  // The null test comes first because Root() needs a document.
  if (document == nullptr || !ParseProjectFile(document->Root())) {
    // What the parse registered goes again; the "~" copy stays for another try.
    CloseProject();
    SetAutoSave(false);
    return false;
  }
  // The name is set only after the parse. The failing branch above therefore closes a project with
  // an empty name, and that is why CloseProject leaves the copy alone there.
  SetProjectFileName(fileName);

  m_bOpen.store(true);
  // Both page handlers are connected to the same set of handlers, and the external one gets the
  // project's own page handler as its page class, not itself. This must precede LoadAllPages.
  for (CDataPageHandler *pages : {m_pageHandler.get(), m_externalPageHandler.get()}) {
    pages->SetResourceClass(m_resourceHandler.get());
    pages->SetLogicClass(m_logicHandler.get());
    pages->SetHmiClass(m_hmiHandler.get());
    pages->SetGlobalClass(m_globalHandler.get());
    pages->SetPageClass(m_pageHandler.get());
  }
  // The last argument is the other library: the hmi handler gets the logic handler, and the logic
  // handler gets the hmi handler.
  m_hmiHandler->SetClassPointers(m_resourceHandler.get(), m_globalHandler.get(),
                                 m_logicHandler.get());
  m_logicHandler->SetClassPointers(m_resourceHandler.get(), m_globalHandler.get(),
                                   m_hmiHandler.get());

  // A pg-path counts only when it names the project file's own folder; the folder is derived
  // from the file's place otherwise, so a project moved elsewhere reads its own files.
  const qm::PathParts parts = qm::SplitPath(fileName);
  const CString derived = parts.drive + parts.folder;
  const CString given = GetProjectPath();
  if (!given.IsEmpty() && !SameFolder(given, derived)) {
    CString message;
    message.Format(u"warning : pg-path (%s) is not the folder of the project file; %s is used.",
                   given.GetString(), derived.GetString());
    ReportMessage(message, CString());
    SetProjectPath(CString());
  }
  CDBManager &database = GetDBManager();
  // Empty means that the file gave no pg-path or that it was refused above. "cache\" and "db\" are
  // appended without a separator, so the path has to end in one.
  if (GetProjectPath().IsEmpty()) {
    SetProjectPath(derived);
    m_cacheDB->Open(GetProjectPath() + u"cache\\");
    database.OpenLocalDB(GetProjectPath() + u"db\\");
  }
  // Only the exact text "System Time" selects the system clock; any other value means elapsed
  // time.
  SetTimeMode(database.GetConfiguration(u"TimeMode") == u"System Time" ? ProjectTimeMode::System
                                                                       : ProjectTimeMode::Elapsed);
  const CString folder = GetProjectPath();
  // The handlers need the folder before their files are loaded further down.
  m_globalHandler->SetFolder(folder);
  m_resourceHandler->SetFolder(folder);
  m_hmiHandler->SetFolder(folder);
  m_logicHandler->SetFolder(folder);
  m_pageHandler->SetFolder(folder);
  database.Start();
  m_taskManager->SetDatabase(&database);
  m_taskManager->ReloadTasks();

  // The return values are dropped on purpose: a project need not have global scripts.
  LoadGlobalLuaScript();
  LoadGlobalJavaScript();
  m_globalHandler->LoadAllGlobalFiles();
  m_resourceHandler->LoadAllResourceFiles();
  m_hmiHandler->LoadAllHmiFiles();
  m_logicHandler->LoadAllLogicFiles();
  // The pages come last, when the global, resource, hmi and logic files of the handlers they are
  // connected to have been loaded.
  m_pageHandler->LoadAllPages();
  database.ConnectDBNodes(database.GetTagMap());
  // There may be no network object. The servers start after the tags are connected, because they
  // read them.
  if (m_network) {
    m_network->SetDBManager(&database);
    m_network->StartServersOnStartup();
  }
  SetAutoSave(false);
  // Reading is no edit: only a project restored from its copy has unsaved changes, whatever a
  // document marked while it was read.
  SetModifyProject(fromCopy);
  return true;
}

// Empties the project object for its next use. LoadProject calls it first even when nothing is
// open, so each step has to cope with an empty project. Unsaved changes are dropped without a
// question; a caller that wants to ask must do so before.
void CQMRProject::CloseProject() {
  SetRuntimeView(nullptr);
  m_taskManager->CloseTasks();
  // The run time belongs to the project closed: the next one starts at zero.
  m_clock.SetElapsed(0);
  // The servers read the tags and devices that FreeMaps frees.
  if (m_network)
    m_network->CloseServers();
  GetDBManager().FreeMaps();
  // Fetched before the name is cleared below. The test for empty matters because an empty name
  // would turn into the file name "~". A copy that cannot be removed does not stop the close.
  const CString fileName = GetProjectFileName();
  if (!fileName.IsEmpty() && qm::FileExists(TemporaryCopyOf(fileName))) {
    std::error_code ignored;
    std::filesystem::remove(qm::NativePath(TemporaryCopyOf(fileName)), ignored);
  }
  {
    // The lock covers these three fields only and is released before the path setter and the
    // handlers are called.
    std::lock_guard lock(m_mutex);
    m_projectFileName = CString();
    m_projectType = CString();
    m_projectName = CString();
  }
  SetProjectPath(CString());
  m_pageHandler->RemoveAllPages();
  m_resourceHandler->RemoveAllFiles();
  m_logicHandler->RemoveAllFiles();
  m_hmiHandler->RemoveAllFiles();
  m_globalHandler->RemoveAllFiles();
  m_externalPageHandler->RemoveAllPages();
  {
    // The registry is not a member of the project, so struct types left in it would still be there
    // for the next one.
    CStructRegistry &registry = GetStructRegistry();
    qm::ScopedLock lock(registry.GetLock());
    registry.RemoveAll();
  }
  {
    std::lock_guard lock(m_runtimeWindowMutex);
    m_runtimeWindows.clear();
  }
  m_pVarixList.reset();
  m_bOpen.store(false);
  m_bRunValuesHeld.store(false);
  // Comes after the removals, so the flag ends up false whatever they marked.
  SetModifyProject(false);
}

// Closes the project together with its windows. The popup trends, tool windows, list windows,
// active view and cache are released here because CloseProject does not touch them. The servers
// and maps are closed here and again inside CloseProject, so both calls must bear being repeated.
bool CQMRProject::CloseActiveProject() {
  m_popupTrends.clear();
  CloseToolWindows();
  GetDBManager().CloseListWindows();
  SetActiveView(nullptr);
  if (m_network)
    m_network->CloseServers();
  GetDBManager().FreeMaps();
  CloseProject();
  m_cacheDB->Close();
  return true;
}

bool CQMRProject::AutoSave() {
  // While this flag is set, saving a document writes its "~" copy and leaves its modified flag
  // standing.
  SetAutoSave(true);
  bool saved = false;
  {
    // The pages share their folders: listed once for all the saves' look-ups.
    qm::FolderListingScope listing;
    // The lock of the page handler is held for the lists of the other handlers too, as in
    // GetHandlerOfKind.
    qm::ScopedLock lock(m_pageHandler->GetLock());
    for (const auto &record : m_pageHandler->GetPageList())
      if (record->nKind == 0 && record->pSvgHandler != nullptr && record->pSvgHandler->GetModify())
        saved = record->pSvgHandler->SaveSvgFile(nullptr) || saved;
    // The save stands to the left of the "or" so that it runs for every modified document; the
    // other way round, the first success would skip the rest.
    const auto save = [&saved](CSvgHandler &document) {
      if (document.GetModify())
        saved = document.SaveSvgFile(nullptr) || saved;
    };
    for (const auto &record : m_hmiHandler->GetFileList())
      save(record->svgHandler);
    for (const auto &record : m_logicHandler->GetFileList())
      save(record->svgHandler);
    for (const auto &record : m_resourceHandler->GetFileList())
      save(record->svgHandler);
    for (const auto &record : m_globalHandler->GetFileList())
      save(record->svgHandler);
  }
  SetAutoSave(false);
  // One saved document is enough to write the project's copy as well, since LoadProject looks for
  // that copy when it offers a restore.
  if (!GetModifyProject() && !saved)
    return false;
  // The project's own copy; the modified flag stays, so a close still asks to save.
  return WriteProjectFile(TemporaryCopyOf(GetProjectFileName()));
}

// Returns whether a script file was found and read, not whether the engine accepted it; that shows
// only in the report. A missing file is no error and reports nothing.
bool CQMRProject::LoadGlobalScript(const char16_t *relative, ScriptEngineFront &engine,
                                   const char16_t *name) {
  // The relative name starts with a separator, so those at the end of the folder are removed
  // first.
  const CString path = WithoutTrailingSeparators(GetProjectPath()) + relative;
  if (!qm::FileExists(path))
    return false;
  const std::optional<CString> text = ReadLines(path);
  if (!text)
    return false;
  CString message;
  message.Format(engine.RegisterGlobalScript(*text) ? u"info - %s register complete."
                                                    : u"error - %s register failed.",
                 name);
  ReportMessage(message, CString());
  return true;
}

bool CQMRProject::LoadGlobalLuaScript() {
  return LoadGlobalScript(u"\\global\\LuaScript.lua", *m_eventScript, u"LuaScript.lua");
}

bool CQMRProject::LoadGlobalJavaScript() {
  return LoadGlobalScript(u"\\global\\JScript.js", *m_javaScript, u"JScript.js");
}

CSvgHandler *CQMRProject::LoadFileOfKind(ProjectFileKind kind, const CString &fileName) {
  // The project is marked before the load is tried, so it counts as modified even when null comes
  // back.
  SetModifyProject(true);
  switch (kind) {
  case ProjectFileKind::Picture:
    return m_pageHandler->LoadSvgPageFile(fileName);
  case ProjectFileKind::HmiLibrary:
    return m_hmiHandler->LoadHmiFile(fileName);
  case ProjectFileKind::LogicLibrary:
    return m_logicHandler->LoadLogicFile(fileName, false);
  case ProjectFileKind::Style:
    return m_resourceHandler->LoadResourceFile(fileName);
  case ProjectFileKind::Global:
    return m_globalHandler->LoadGlobalFile(fileName);
  }
  // Reached only by a value outside the enumeration, since each case returns.
  return nullptr;
}

bool CQMRProject::SaveAsFileOfKind(ProjectFileKind kind, const CString &newName,
                                   const CString &currentName) {
  SetModifyProject(true);
  switch (kind) {
  case ProjectFileKind::Picture:
    return m_pageHandler->SaveAsPageFile(newName, currentName);
  case ProjectFileKind::HmiLibrary:
    return m_hmiHandler->SaveAsHmiFile(newName, currentName);
  case ProjectFileKind::LogicLibrary:
    return m_logicHandler->SaveAsLogicFile(newName, currentName);
  case ProjectFileKind::Style:
    return m_resourceHandler->SaveAsResourceFile(newName, currentName);
  case ProjectFileKind::Global:
    return m_globalHandler->SaveAsGlobalFile(newName, currentName);
  }
  return false;
}

// A look-up only: unlike the two functions above it loads nothing and leaves the modified flag
// alone. Null means that no such file is registered.
CSvgHandler *CQMRProject::GetHandlerOfKind(ProjectFileKind kind, const char16_t *fileName) {
  switch (kind) {
  case ProjectFileKind::Picture:
    return m_pageHandler->GetPageClass(fileName);
  case ProjectFileKind::HmiLibrary:
    return m_hmiHandler->GetHmiClass(fileName);
  case ProjectFileKind::LogicLibrary:
    return m_logicHandler->GetLogicClass(fileName);
  case ProjectFileKind::Style: {
    qm::ScopedLock lock(m_pageHandler->GetLock());
    // Style names are compared exactly, case included. The pointer returned leads into the record,
    // so it is valid only as long as the record stays in the list.
    for (const auto &record : m_resourceHandler->GetFileList())
      if (std::u16string_view(fileName) == record->szFileName)
        return &record->svgHandler;
    return nullptr;
  }
  case ProjectFileKind::Global:
    return m_globalHandler->GetGlobalClass(fileName);
  }
  return nullptr;
}
