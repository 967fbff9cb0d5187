/*
 * Places a picture in a drawing and finds the local file that its reference stands for. Set_href
 * chooses the way: a data URL needs no file, a drawing by SVG's rules looks beside its own file,
 * and otherwise a local path is tried before a thread asks the cache and then the server. The
 * thread and the other methods meet in m_strLocalFile, which is read and written under
 * m_localFileMutex. m_strAppliedHref remembers the reference last acted on, so setting the same
 * one again does no work.
 */
#include "sdk/svg/SvgNodeImage.h"

#include "platform/File.h"
#include "platform/Sqlite.h"
#include "platform/StringNumber.h"
#include "platform/Time.h"
#include "platform/Utf.h"
#include "sdk/core/CacheDB.h"
#include "sdk/core/FilePath.h"
#include "sdk/core/HttpHandler.h"
#include "sdk/core/ObjectId.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

// A cache file name of today's date and a new identifier, without extension.
CString NewCacheName() {
  const qm::SystemTime now = qm::CurrentLocalTime();
  CString name;
  name.Format(u"%02d%02d%02d_%s", now.year, now.month, now.day, MakeUniqueObjectId());
  return name;
}

// message is used as the format and must hold exactly one %s, which takes the source.
void Report(const CString &message, const CString &source, const CString &id) {
  CString text;
  text.Format(message, source);
  CString object;
  object.Format(u"#%s", id);
  ReportToProject(nullptr, text, object);
}

// The file a picture reference of a drawing by SVG's rules names: a URL relative to the
// drawing's own file, followed only to a file at or below the drawing's folder once links and
// steps up are resolved; none for any other reference (a scheme, an absolute path, a file
// outside the folder), which is not read.
std::optional<CString> PictureBesideDrawing(const CString &source, const CString &drawingFile) {
  namespace fs = std::filesystem;
  const std::u16string_view text = source.View();
  if (drawingFile.IsEmpty() || text.empty() || text.front() == u'/' || text.front() == u'\\' ||
      text.find(u':') != std::u16string_view::npos)
    return std::nullopt;
  std::error_code error;
  const fs::path folder =
      fs::weakly_canonical(fs::absolute(qm::NativePath(drawingFile), error).parent_path(), error);
  if (error)
    return std::nullopt;
  CString relative = source;
  // Backslashes become separators first, so that "..\a.png" is resolved as a step up and not taken
  // as a file name.
  relative.Replace(u'\\', u'/');
  const fs::path file = fs::weakly_canonical(folder / qm::ToUtf8(relative), error);
  if (error)
    return std::nullopt;
  // Compared part by part, not as text: for folder /a/b the file /a/bc/p.png differs at the second
  // name and is refused, while /a/b/c/p.png matches the folder to its end.
  const auto [stop, inside] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  if (stop != folder.end())
    return std::nullopt;
  return qm::FromUtf8(file.string());
}

} // namespace

CSvgNodeImage::CSvgNodeImage() {
  Set_pg_type(DEF_NODE_IMAGE);
  Set_pg_nodename(SharedText<u"image">());
}

// Waits for a running download, because the thread uses this object and a std::thread destroyed
// while joinable ends the program.
CSvgNodeImage::~CSvgNodeImage() {
  JoinDownload();
}

void CSvgNodeImage::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodeImage *>(source);
  if (other == nullptr)
    return;
  m_strHref = other->m_strHref;
  // The local file is copied too, so the reference counts as applied, and setting it again on the
  // copy starts no new search.
  m_strAppliedHref = m_strHref;
  SetLocalFile(other->Get_local_file());
  Set_x(other->m_fX, false);
  Set_y(other->m_fY, false);
  Set_width(other->m_fWidth, false);
  Set_height(other->m_fHeight, false);
}

bool CSvgNodeImage::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeField({{u"x", &m_fX},
                     {u"y", &m_fY},
                     {u"width", &m_fWidth},
                     {u"height", &m_fHeight},
                     {u"href", &m_strHref}},
                    key, var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeImage::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"xlink:href" || key == u"href") {
    Set_href(value);
    return true;
  }
  const std::pair<std::u16string_view, void (CSvgNodeImage::*)(float, bool)> floats[] = {
      {u"x", &CSvgNodeImage::Set_x},
      {u"y", &CSvgNodeImage::Set_y},
      {u"width", &CSvgNodeImage::Set_width},
      {u"height", &CSvgNodeImage::Set_height}};
  for (const auto &[field, setter] : floats) {
    if (key == field) {
      (this->*setter)(static_cast<float>(qm::ReadFloat(value)), true);
      return true;
    }
  }
  return false;
}

void CSvgNodeImage::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  WriteAttribute(file, prefix, u"x", NumberText(u"%4.2f", m_fX));
  WriteAttribute(file, prefix, u"y", NumberText(u"%4.2f", m_fY));
  WriteAttribute(file, prefix, u"width", NumberText(u"%4.2f", m_fWidth));
  WriteAttribute(file, prefix, u"height", NumberText(u"%4.2f", m_fHeight));
  if (!m_strHref.IsEmpty())
    WriteAttribute(file, prefix, u"xlink:href", m_strHref);
}

void CSvgNodeImage::Set_href(const char16_t *text) {
  const CString source(text);
  if (source.IsEmpty()) {
    m_strHref.Empty();
    m_strAppliedHref.Empty();
    SetLocalFile(CString());
    return;
  }
  m_strHref = source;
  if (source == m_strAppliedHref)
    return;
  // A data: URL holds the picture itself: there is no file to find or fetch.
  if (source.Left(5).MakeLower() == u"data:") {
    // The thread is joined before the file is cleared; one still running could otherwise put its
    // own path back afterwards.
    JoinDownload();
    m_strAppliedHref = source;
    SetLocalFile(CString());
    return;
  }
  CSvgHandler *page = GetSvgHandler();
  // A drawing by SVG's rules finds its pictures beside its own file and fetches none.
  if (page != nullptr && CSvgNodeSvg::PageDrawsBySvgRules(*this)) {
    JoinDownload();
    m_strAppliedHref = source;
    const std::optional<CString> path =
        PictureBesideDrawing(source, CString(page->GetSvgFileName()));
    // A file inside the folder that does not exist clears the local file without a report; only a
    // refused reference is reported.
    SetLocalFile(path && qm::FileExists(*path) ? *path : CString());
    if (!path)
      Report(u"warning : picture (%s) is not beside the drawing; it is not read", source,
             CString(Get_id()));
    return;
  }
  CPageProjectServices *project = page != nullptr ? page->GetProjectClass() : nullptr;
  CString path = source;
  if (!PathHasDrive(source)) {
    // Without a project the folder is unknown. m_strAppliedHref is left alone, so the same
    // reference is tried again on the next call.
    if (project == nullptr)
      return;
    // The folder and the relative name meet at exactly one separator, whichever of them has it.
    CString relative = source;
    relative.TrimLeft(u"\\/");
    path = project->GetProjectPath();
    path.TrimRight(u"\\/");
    path += u"\\" + relative;
  }
  m_strAppliedHref = source;
  if (qm::FileExists(path)) {
    SetLocalFile(path);
    return;
  }
  // Assigning to a std::thread that is still joinable ends the program, so an earlier download is
  // waited for.
  JoinDownload();
  // The thread gets its own copy of these values, since the node's reference may be changed while
  // it runs. project is a plain pointer and has to outlive the thread.
  Download download{source, CString(page != nullptr ? page->GetInternetAddress() : u""),
                    CString(Get_id()), project};
  m_downloadThread = std::thread([this, download] { ImageDownloadThread(download); });
}

CString CSvgNodeImage::Get_local_file() const {
  std::lock_guard lock(m_localFileMutex);
  return m_strLocalFile;
}

void CSvgNodeImage::SetLocalFile(const CString &path) {
  std::lock_guard lock(m_localFileMutex);
  m_strLocalFile = path;
}

void CSvgNodeImage::JoinDownload() {
  if (m_downloadThread.joinable())
    m_downloadThread.join();
}

void CSvgNodeImage::ImageDownloadThread(const Download &download) {
  // Emptied first, so that a return without a result leaves no path of an earlier picture.
  SetLocalFile(CString());
  if (download.project == nullptr || download.source.IsEmpty())
    return;
  CCacheDB &cache = download.project->GetCacheDB();
  if (!cache.IsOpened())
    return;
  const CString &source = download.source;
  const bool absolute = source.Find(u"http") == 0;
  if (!absolute && download.internetAddress.IsEmpty())
    return;
  // The server's address is part of the key, so a relative name such as a.png has a separate row
  // for each server.
  const CString key = absolute ? source : download.internetAddress + source;
  try {
    const CString folder = cache.GetFolder();
    const CString cached = cache.GetCacheTarget(key);
    // A row alone is not enough: if its file has gone, the picture is fetched again.
    if (!cached.IsEmpty() && qm::FileExists(folder + cached)) {
      SetLocalFile(folder + cached);
      return;
    }
    CString server = download.internetAddress;
    CString object = source;
    if (absolute) {
      const int slash = source.GetLength() > 8 ? source.Find(u'/', 8) : -1;
      if (slash <= 8) {
        if (!cached.IsEmpty()) {
          Report(u"error :Invalid address name (%s)", source, download.id);
          cache.DeleteCacheEntry(key);
        }
        return;
      }
      server = source.Left(slash);
      object = source.Mid(slash);
    }
    const CString name = NewCacheName();
    CHttpHandler http;
    http.SetServerAddress(server);
    // The row is written after the file has arrived, so a failed download adds none.
    if (http.DownloadFile(object, folder + name)) {
      cache.AddCacheEntry(key, name);
      SetLocalFile(folder + name);
      return;
    }
    Report(u"error : Could not download image (%s)", source, download.id);
    // A stale row would send the next page to a file that is not there.
    cache.DeleteCacheEntry(key);
  } catch (const qm::SqliteException &) {
    Report(u"error : Could not download image (%s)", source, download.id);
  }
}
