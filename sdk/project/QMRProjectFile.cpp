// The project file: written from the project's handlers and windows, read back into them.
#include "sdk/project/QMRProject.h"

#include "platform/File.h"
#include "platform/StringNumber.h"
#include "platform/Utf.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgNodePgWindow.h"

#include <pugixml.hpp>

#include <cmath>
#include <string>

namespace {

// The texts of the project information hold at most this many characters.
constexpr int kProjectInfoLength = 259;

// Leaves the svg tag open so that WriteProjectFile can add the project name and close it. On
// reading, pg-classname becomes the project type.
constexpr char16_t kHeader[] =
    u"<?xml-stylesheet \n"
    u"\ttype=\"text/css\" version=\"1.0\" encoding=\"UTF-16\"?>\n"
    u"<!--Generator : Tarnwell Quillmar 1.0.0.0, SVG Export Plug-In -->\n"
    u"<svg \n"
    u"\txmlns=\"http://www.w3.org/2000/svg\"\n"
    u"\txmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
    u"\tpg-classname=\"project\"\n";

// "&", "<" and the double quote as entities, and tab, line feed and carriage return as
// character references (a reader turns them into blanks otherwise), so that a reader gets the
// value back unchanged.
CString Escape(const CString &value) {
  // One pass over the source characters, so the ampersand of an inserted entity is not escaped
  // again. The greater-than sign and the apostrophe stay as they are, which XML allows inside
  // double quotes.
  CString text;
  for (const char16_t c : value.View()) {
    if (c == u'&')
      text += u"&amp;";
    else if (c == u'<')
      text += u"&lt;";
    else if (c == u'"')
      text += u"&quot;";
    else if (c == u'\t')
      text += u"&#9;";
    else if (c == u'\n')
      text += u"&#10;";
    else if (c == u'\r')
      text += u"&#13;";
    else
      text += c;
  }
  return text;
}

// One element line: a tab, the element with its attributes in the order given, "/>".
class ElementLine {
public:
  explicit ElementLine(const char16_t *name) : m_text(CString(u"\t<") + name) {}
  // Only the value is escaped, so the name must already be a valid attribute name. Returning the
  // line itself lets calls be chained in writing order.
  ElementLine &Add(const char16_t *name, const CString &value) {
    m_text += CString(u" ") + name + u"=\"" + Escape(value) + u"\"";
    return *this;
  }
  ElementLine &Add(const char16_t *name, int value) {
    CString number;
    number.Format(u"%d", value);
    return Add(name, number);
  }
  // Builds the closed line as a new text and leaves the element open, so it belongs after the last
  // Add().
  CString Finish() const { return m_text + u"/>\n"; }

private:
  CString m_text;
};

CString HrefLine(const char16_t *element, const char16_t *fileName) {
  return ElementLine(element).Add(u"xlink:href", CString(fileName)).Finish();
}

// Truncated toward zero, as the window records are written.
int Whole(float value) {
  // -3.7 becomes -3. The conversion is undefined for values that do not fit an int, which is why
  // window numbers are checked with IsWindowNumberInRange() when they are read.
  return static_cast<int>(value);
}

// True for a window number the writer can take back as a whole number: finite and within the
// range of int.
bool IsWindowNumberInRange(const CString &text) {
  // Rounds to float first because Whole() will get the number as a float. 2147483647 fits an int,
  // but as a float it becomes 2147483648 and has to be refused.
  const double value = double(float(qm::ReadDouble(text)));
  return std::isfinite(value) && value >= -2147483648.0 && value < 2147483648.0;
}

// Text has no name and comments get a fixed one, so neither matches an element name that
// ParseProjectFile acts on.
CString NodeName(const pugi::xml_node &node) {
  switch (node.type()) {
  case pugi::node_pcdata:
  case pugi::node_cdata:
    return CString();
  case pugi::node_comment:
    return u"#comment";
  default:
    return CString(qm::Utf8ToUtf16(node.name()));
  }
}

} // namespace

PopupTrendStruct::PopupTrendStruct() = default;
PopupTrendStruct::~PopupTrendStruct() = default;

// Returns a copy made under the lock, so the caller never holds a reference to text that another
// thread may be replacing. The accessors below follow the same rule.
CString CQMRProject::GetProjectFileName() const {
  std::lock_guard lock(m_mutex);
  return m_projectFileName;
}

void CQMRProject::SetProjectFileName(const CString &name) {
  std::lock_guard lock(m_mutex);
  m_projectFileName = name;
}

CString CQMRProject::GetProjectType() const {
  std::lock_guard lock(m_mutex);
  return m_projectType;
}

CString CQMRProject::GetProjectName() const {
  std::lock_guard lock(m_mutex);
  return m_projectName;
}

void CQMRProject::SetProjectName(const CString &name) {
  std::lock_guard lock(m_mutex);
  m_projectName = name;
}

// The modified mark is cleared only after a complete write, so a project whose save failed still
// counts as modified. WriteProjectFile has reported the failure by then.
bool CQMRProject::SaveProject(const CString &fileName) {
  if (!WriteProjectFile(fileName))
    return false;
  SetModifyProject(false);
  return true;
}

// Builds the whole text in memory first and touches the disk afterwards. The page handler's lock
// and the window lock are taken one after the other, never nested, and both are released before
// the file is opened.
bool CQMRProject::WriteProjectFile(const CString &fileName) {
  CString text = kHeader;
  text += u"\tpg-project=\"" + Escape(GetProjectName()) + u"\"\n";
  text += u"\t> \n";
  {
    // This one lock is held across all five file lists, not just the page list.
    qm::ScopedLock lock(m_pageHandler->GetLock());
    for (const auto &record : m_globalHandler->GetFileList())
      text += HrefLine(u"pg-global", record->szFileName);
    for (const auto &record : m_resourceHandler->GetFileList())
      text += HrefLine(u"pg-resource", record->szFileName);
    for (const auto &record : m_hmiHandler->GetFileList())
      text += HrefLine(u"pg-hmi", record->szFileName);
    for (const auto &record : m_logicHandler->GetFileList())
      if (!record->bTask)
        text += HrefLine(u"pg-logic", record->szFileName);
    for (const auto &record : m_pageHandler->GetPageList())
      text += HrefLine(u"pg-picture", record->szFileName);
  }
  {
    std::lock_guard lock(m_runtimeWindowMutex);
    for (const auto &window : m_runtimeWindows)
      text += ElementLine(u"pg-window")
                  .Add(u"id", CString(window->Get_id()))
                  .Add(u"x", Whole(window->Get_x()))
                  .Add(u"y", Whole(window->Get_y()))
                  .Add(u"width", Whole(window->Get_width()))
                  .Add(u"height", Whole(window->Get_height()))
                  .Add(u"style", CString(window->Get_style()))
                  .Add(u"border", CString(window->Get_border()))
                  .Add(u"xlink:href", CString(window->Get_xlink_href()))
                  .Finish();
  }
  for (const auto &trend : m_popupTrends) {
    // An open trend window may have been moved or changed, so its record is refreshed first. Edges
    // at 100 and 500 give a width of 400. Without a window the record keeps its last values.
    if (trend->pWindow) {
      const WindowRect rect = trend->pWindow->GetScreenRect();
      trend->x = static_cast<float>(rect.left);
      trend->y = static_cast<float>(rect.top);
      trend->width = static_cast<float>(rect.right - rect.left);
      trend->height = static_cast<float>(rect.bottom - rect.top);
      trend->variables = trend->pWindow->GetVariables();
    }
    text += ElementLine(u"popup-trend")
                .Add(u"x", Whole(trend->x))
                .Add(u"y", Whole(trend->y))
                .Add(u"width", Whole(trend->width))
                .Add(u"height", Whole(trend->height))
                .Add(u"type", CString(trend->bType ? u"LOGIC" : u"DB"))
                .Add(u"variables", trend->variables)
                .Finish();
  }
  // The line is written only if the active view is of type 0 and its window shows a picture page.
  // A page named "p" gives the path picture\p.svg.
  if (CQMRView *view = GetActiveView(); view != nullptr && view->GetViewType() == 0)
    if (IDrawScrollView *window = view->GetDrawScrollView())
      if (CSvgHandler *page = window->GetPage();
          page != nullptr && page->GetSvgFileType() == ProjectFileKind::Picture)
        text += HrefLine(u"activate-view",
                         (u"picture\\" + CString(page->GetPageName()) + u".svg").GetString());
  text += u"</svg> \n";

  // Written beside the target and put in place only when complete, so that a failed save
  // leaves the previous project file as it was.
  const CString partial = fileName + u".partial";
  // FF FE is the byte order mark of little-endian UTF-16, in line with the encoding named in the
  // header.
  static constexpr unsigned char kByteOrderMark[] = {0xFF, 0xFE};
  qm::FileWriter file;
  bool written = file.Open(partial) && file.WriteBytes(kByteOrderMark, sizeof kByteOrderMark) &&
                 file.WriteText(text);
  // Close() stands on the left so that it runs even after a failed write. A failure while closing
  // also counts, since the data may not have reached the disk.
  written = file.Close() && written;
  std::string error = file.LastError();
  // The target is touched only here, after a complete write. If replacing fails, error then
  // describes that step.
  if (written)
    written = qm::ReplaceFile(partial, fileName, error);
  if (!written) {
    // The overload with an error code does not throw, so a partial file that was never created or
    // cannot be removed does not hide the original failure.
    std::error_code ignored;
    std::filesystem::remove(qm::NativePath(partial), ignored);
    CString message;
    message.Format(u"error : could not save project file (%s) : %s", fileName.GetString(),
                   CString(qm::Utf8ToUtf16(error)).GetString());
    ReportMessage(message, CString());
    return false;
  }
  return true;
}

// Handles one node and then calls itself for the children. Files and windows are added to what the
// project already holds; nothing is cleared here.
bool CQMRProject::ParseProjectFile(const pugi::xml_node &node) {
  const CString name = NodeName(node);
  CSvgNodePgWindow *window = nullptr;
  if (name == u"pg-window") {
    // The lock covers only the insertion. The raw pointer stays valid when the list grows, because
    // the list moves the owning pointers and not the windows themselves.
    std::lock_guard lock(m_runtimeWindowMutex);
    m_runtimeWindows.push_back(std::make_unique<CSvgNodePgWindow>());
    window = m_runtimeWindows.back().get();
  }
  for (const pugi::xml_attribute &attribute : node.attributes()) {
    const CString key = CString(qm::Utf8ToUtf16(attribute.name()));
    const CString value = CString(qm::Utf8ToUtf16(attribute.value()));
    if (name == u"svg") {
      CString *target = key == u"pg-classname" ? &m_projectType
                        : key == u"pg-project" ? &m_projectName
                                               : nullptr;
      // A null target has two meanings here: pg-path goes on and is stored through
      // SetProjectPath(), while other attributes of the svg element, such as the namespaces, are
      // skipped.
      if (target == nullptr && key != u"pg-path")
        continue;
      // A text of 259 characters is accepted and one of 260 is refused. The return comes before
      // the loop over the children, so no entries below this element are read.
      if (value.GetLength() > kProjectInfoLength) {
        CString message;
        message.Format(u"error : project file, %s is longer than %d characters.", key.GetString(),
                       kProjectInfoLength);
        ReportMessage(message, CString());
        return false;
      }
      if (target == nullptr) {
        SetProjectPath(value);
      } else {
        std::lock_guard lock(m_mutex);
        *target = value;
      }
    } else if (key == u"xlink:href" &&
               (name == u"pg-resource" || name == u"pg-logic" || name == u"pg-hmi" ||
                name == u"pg-global" || name == u"pg-picture")) {
      if (name == u"pg-resource")
        m_resourceHandler->AddResourceFile(key, value);
      else if (name == u"pg-logic")
        m_logicHandler->AddLogicFile(key, value);
      else if (name == u"pg-hmi")
        m_hmiHandler->AddHmiFile(key, value);
      else if (name == u"pg-global")
        m_globalHandler->AddGlobalFile(key, value);
      else
        m_pageHandler->AddPageFile(key, value);
    } else if (window != nullptr) {
      // Only the four numeric attributes are checked. A width of 1e12 is finite but too large for
      // an int, so it is reported and skipped, while the window and its other attributes are kept.
      if ((key == u"x" || key == u"y" || key == u"width" || key == u"height") &&
          !IsWindowNumberInRange(value)) {
        CString message;
        message.Format(u"error : project file, pg-window %s (%s) is not a number in range; it "
                       u"is not read.",
                       key.GetString(), value.GetString());
        ReportMessage(message, CString());
        continue;
      }
      // The window's own xlink:href also arrives here, because pg-window is not among the file
      // elements tested above.
      window->SetAttribute(key, value);
    }
  }
  for (const pugi::xml_node &child : node.children())
    ParseProjectFile(child);
  return true;
}
