/*
 * Reads the view settings from a project file, builds the folders and first files of a new
 * project, and copies chosen files into an existing one. Reading loads the XML and walks the whole
 * tree, gathering entries into the caller's ProjectViews. Creating checks the name, makes the
 * folders, copies the web files and then writes two UTF-16 files, stopping at the first failure
 * and leaving in place what was already made. Reading and creating hand back an error text, while
 * the copy talks to the user through message boxes.
 */
#include "app/ProjectFiles.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "platform/Xml.h"

#include <cwctype>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char16_t *kSvgNamespace = u"http://www.w3.org/2000/svg";
constexpr const char16_t *kXlinkNamespace = u"http://www.w3.org/1999/xlink";
constexpr const char16_t *kGenerator = u"<!--Generator : Quillmar 1.0.0.0, SVG Export Plug-In -->";

CString Text(const char *utf8) {
  return qm::FromUtf8(utf8 != nullptr ? utf8 : "");
}

// A decimal integer as the C runtime's atoi reads it: blanks, a sign, digits; 0 for no number.
int DecimalOf(const char *text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
    ++text;
  bool negative = false;
  // Steps past either sign, but only '-' sets the flag.
  if (*text == '+' || *text == '-')
    negative = *text++ == '-';
  long long value = 0;
  // Stops taking digits once the value reaches 0x80000000, so a long number cannot overflow.
  // "99999999999" stops at 9999999999 and is then cut to 2147483647; with a minus sign it becomes
  // -2147483648.
  for (; *text >= '0' && *text <= '9' && value < 0x80000000LL; ++text)
    value = value * 10 + (*text - '0');
  if (negative)
    value = -value;
  if (value > 0x7FFFFFFFLL)
    value = 0x7FFFFFFFLL;
  if (value < -0x80000000LL)
    value = -0x80000000LL;
  return static_cast<int>(value);
}

// The name as an attribute value between double quotes.
CString EscapedAttribute(const CString &value) {
  CString out;
  // One pass over the input, so the ampersand of an entity just written is not escaped a second
  // time.
  for (int i = 0; i < value.GetLength(); ++i) {
    const char16_t ch = value[i];
    switch (ch) {
    case u'&':
      out += u"&amp;";
      break;
    case u'<':
      out += u"&lt;";
      break;
    case u'>':
      out += u"&gt;";
      break;
    case u'"':
      out += u"&quot;";
      break;
    default:
      out += ch;
    }
  }
  return out;
}

bool WriteUtf16File(const CString &path, const CString &text, CString &error) {
  qm::FileWriter writer;
  // The byte-order mark goes first so that a reader can tell the encoding. Close is part of the
  // check because a write error may show up only there.
  if (!writer.Open(path) || !writer.WriteText(u"\xFEFF") || !writer.WriteText(text) ||
      !writer.Close()) {
    error = path + u" : " + qm::FromUtf8(writer.LastError());
    return false;
  }
  return true;
}

} // namespace

// Visits the node and then its children, so entries are added in document order at any depth. The
// document node is no element and gets an empty name, which just leads on to its children. Nothing
// in views is cleared first.
void ReadProjectViewElements(const pugi::xml_node &node, ProjectViews &views) {
  const std::string name = node.type() == pugi::node_element ? node.name() : "";
  if (name == "popup-trend") {
    PopupTrendEntry entry;
    // An attribute that is absent leaves the entry's default. Numbers are read as whole ones, so
    // "12.7" gives 12, and a type other than exactly "LOGIC" gives 0.
    for (const pugi::xml_attribute &attribute : node.attributes()) {
      const std::string key = attribute.name();
      if (key == "x")
        entry.x = static_cast<float>(DecimalOf(attribute.value()));
      else if (key == "y")
        entry.y = static_cast<float>(DecimalOf(attribute.value()));
      else if (key == "width")
        entry.width = static_cast<float>(DecimalOf(attribute.value()));
      else if (key == "height")
        entry.height = static_cast<float>(DecimalOf(attribute.value()));
      else if (key == "type")
        entry.type = std::string(attribute.value()) == "LOGIC" ? 1 : 0;
      else if (key == "variables")
        entry.variables = Text(attribute.value());
    }
    views.popupTrends.push_back(entry);
  } else if (name == "activate-view") {
    // The attribute is matched by its literal prefix, "xlink:href". If several elements name a
    // page, the last one wins.
    for (const pugi::xml_attribute &attribute : node.attributes())
      if (std::string(attribute.name()) == "xlink:href")
        views.startPage = Text(attribute.value());
  }
  for (const pugi::xml_node &child : node.children())
    ReadProjectViewElements(child, views);
}

bool ReadProjectViews(const CString &projectFile, ProjectViews &views, CString &error) {
  qm::XmlDocument document;
  // A file that fails to load leaves views untouched.
  if (document.LoadFile(projectFile) != qm::XmlLoadStatus::Ok) {
    error = projectFile + u" : " + document.GetError().Describe();
    return false;
  }
  ReadProjectViewElements(document.Root(), views);
  return true;
}

bool IsPlainProjectName(const CString &name) {
  // An empty name has to be turned away here, since the check of the last character below needs at
  // least one. "." and ".." would name the parent folder or the one above it.
  if (name.IsEmpty() || name == CString(u".") || name == CString(u".."))
    return false;
  if (name.FindOneOf(u"\\/:*?\"<>|") >= 0)
    return false;
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] < 0x20)
      return false;
  // Windows drops trailing blanks and dots: such a name would name another folder there.
  const char16_t last = name[name.GetLength() - 1];
  return last != u' ' && last != u'.';
}

CString NewProjectFileText(const CString &projectName) {
  CString text;
  text += u"<?xml-stylesheet \n\ttype=\"text/css\" version=\"1.0\" encoding=\"UTF-16\"?>\n";
  text += kGenerator;
  text += u"\n";
  text += u"<svg \n";
  text.AppendFormat(u"\txmlns=\"%s\"\n", kSvgNamespace);
  text.AppendFormat(u"\txmlns:xlink=\"%s\"\n", kXlinkNamespace);
  text += u"\tpg-classname=\"project\"\n";
  // The name must be escaped even after IsPlainProjectName, which lets '&' through: "R&D" is a
  // valid project name but not valid as a raw attribute value.
  text.AppendFormat(u"\tpg-project=\"%s\"\n", EscapedAttribute(projectName).GetString());
  text += u"\tpg-path=\"\"\n";
  text += u"\t> \n";
  // This relative path must match the place where CreateNewProject writes the global file.
  text += u"\t<pg-global xlink:href=\"global\\global.svg\"/> \n";
  text += u"</svg> \n";
  return text;
}

CString NewGlobalFileText() {
  CString text;
  text += u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n";
  text += kGenerator;
  text += u"\n";
  text.AppendFormat(u"   <svg xmlns=\"%s\"\n", kSvgNamespace);
  text.AppendFormat(u"   xmlns:xlink=\"%s\" pg-classname=\"global\">\n", kXlinkNamespace);
  text += u"   <defs>\n";
  text += u"   </defs>\n";
  text += u"</svg>\n";
  return text;
}

// Returns true when the file is in place, also when it was there from the start. A declined
// question returns false without a further message; a failed copy shows one first. The word serves
// only to name the folder in the questions.
bool CopyIntoProjectFolder(const CString &chosen, const CString &target, const CString &word) {
  const bool overwrite = qm::FileExists(target);
  CString question;
  if (overwrite) {
    question.Format(
        u"이미 프로젝트 %s 디렉토리에 동일한 파일이 존재합니다. \n덮어쓰기를 수행 할까요?",
        word.GetString());
    if (qm::MessageBox(question, CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) != qm::IDYES)
      return false;
  } else {
    question.Format(u"프로젝트 %s 디렉토리로 복사합니다.\n가져오기를 수행 할까요?",
                    word.GetString());
    if (qm::MessageBox(question, CString(), qm::MB_OKCANCEL | qm::MB_ICONQUESTION) != qm::IDOK)
      return false;
  }
  std::error_code failed;
  const std::filesystem::path source = qm::NativePath(chosen);
  const std::filesystem::path destination = qm::NativePath(target);
  // The chosen file may be the project's own: it stays as it stands.
  if (overwrite && std::filesystem::equivalent(source, destination, failed))
    return true;
  // If the two files could not be compared they count as different, and the error from that must
  // not be taken for one of the copy.
  failed.clear();
  std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing,
                             failed);
  if (!failed)
    return true;
  CString text;
  text.Format(u"%s : the file could not be copied into the project.", chosen.GetString());
  qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_ICONERROR);
  return false;
}

CString CreateNewProject(const CString &parent, const CString &name, const CString &wwwSource,
                         CString &error) {
  if (!IsPlainProjectName(name)) {
    error = name + u" : not a plain file name for a project.";
    return CString();
  }
  CString root = parent;
  // With or without a separator at its end, the parent gives the same root: "C:\work\" and
  // "C:\work" with "Demo" both lead to "C:\work\Demo".
  root.TrimRight(u"\\/");
  root += u"\\";
  root += name;
  // The empty entry makes the project folder itself, and "\library" comes before the folders
  // within it.
  for (const char16_t *folder : {u"", u"\\picture", u"\\style", u"\\global", u"\\library",
                                 u"\\library\\logic", u"\\library\\hmi", u"\\www"}) {
    const CString path = root + folder;
    if (!qm::MakeFolderPath(path)) {
      error = path + u" : the folder could not be made.";
      return CString();
    }
  }
  // A missing source folder is no error: the project then just gets an empty www folder.
  if (qm::FolderExists(wwwSource)) {
    std::error_code failed;
    std::filesystem::copy(qm::NativePath(wwwSource), qm::NativePath(root + u"\\www"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          failed);
    if (failed) {
      error = wwwSource + u" : " + qm::FromUtf8(failed.message());
      return CString();
    }
  }
  const CString projectFile = root + u"\\" + name + u".qmrp";
  // The global file is not tried when the project file fails. The path is returned only once both
  // are written, so an empty result means failure.
  if (!WriteUtf16File(projectFile, NewProjectFileText(name), error) ||
      !WriteUtf16File(root + u"\\global\\global.svg", NewGlobalFileText(), error))
    return CString();
  return projectFile;
}
