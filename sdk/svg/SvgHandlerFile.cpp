// Page files: a new page, reading a file and its side file into the tree and the binding pass
// after it, saving, and reloading.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "platform/BlockWriter.h"
#include "platform/File.h"
#include "platform/Time.h"
#include "platform/Utf.h"
#include "platform/Xml.h"
#include "sdk/core/NestingLimit.h"
#include "sdk/core/Notice.h"
#include "sdk/core/XmlDomLoader.h"
#include "sdk/core/XmlEscape.h"
#include "sdk/core/XmlNameTexts.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/StyleParser.h"
#include "sdk/svg/SvgFillGradient.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/svg/SvgReferenceLoops.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The stroke a new page's root starts with.
constexpr char16_t kNewPageStyle[] =
    u"stroke:rgb(127,127,127);stroke-opacity:1.00;stroke-width:2.00;stroke-dasharray:1,1,1";

constexpr unsigned char kByteOrderMark[] = {0xFF, 0xFE};
constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
// Appended to a file's name while it is being written, before it is put in place.
constexpr char16_t kPartialSuffix[] = u".saving";
// Appended to the names of a page's autosave copy and of its side file.
constexpr char16_t kAutosaveSuffix[] = u"~";

// Nodes that write only their content, without a tag, and add no level of indentation.
bool IsContentOnly(int code) {
  return code == DEF_NODE_SHARP_TEXT || code == DEF_NODE_CDATA || code == DEF_NODE_STYLE_ITEM;
}

// Nodes the page file leaves out with their subtrees: symbol instances (rebuilt from the defs
// on reading), gradients (written by their graphic node), pin values (written by their use)
// and the content of page variables.
bool IsSkippedOnSave(CSvgNodeBase *node) {
  const int code = node->Get_pg_type();
  CSvgNodeBase *parent = node->GetParent();
  // A symbol outside the defs is a use's instance; in a drawing by SVG's rules a symbol may
  // stand anywhere, and only one inside a use is an instance.
  if (code == DEF_NODE_SYMBOL && (parent == nullptr || parent->Get_pg_type() != DEF_NODE_DEFS) &&
      (!CSvgNodeSvg::PageDrawsBySvgRules(*node) || parent == nullptr ||
       parent->Get_pg_type() == DEF_NODE_USE))
    return true;
  if (code == DEF_NODE_LINEAR_GRADIENT || code == DEF_NODE_RADIAL_GRADIENT ||
      code == DEF_NODE_PG_SET_PIN)
    return true;
  // A rule read with a drawing by SVG's rules left with nothing its nodes do not write
  // themselves; it would read back as no rule.
  if (code == DEF_NODE_STYLE_ITEM && NodeAs<CSvgNodeResource>(node)->IsCascadedOnRead() &&
      NodeAs<CSvgNodeResource>(node)->GetSavedStyleValue(true).IsEmpty())
    return true;
  return parent != nullptr && parent->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE;
}

// A line feed followed by one tab per level.
CString LineIndent(int depth) {
  CString text(u"\n");
  for (int i = 0; i < depth; ++i)
    text += u'\t';
  return text;
}

// The same, written without making the text.
void WriteLineIndent(qm::Writer *file, int depth) {
  constexpr std::u16string_view kTabs = u"\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  constexpr int kTabCount = static_cast<int>(kTabs.size()) - 1;
  file->WriteText(kTabs.substr(0, 1 + static_cast<std::size_t>(std::min(depth, kTabCount))));
  for (int left = depth - kTabCount; left > 0; left -= kTabCount)
    file->WriteText(kTabs.substr(1, static_cast<std::size_t>(std::min(left, kTabCount))));
}

// The root attribute that names the side file a page belongs to. Pages written before it
// existed lack it; their side file is SideFilePath of the page.
constexpr char16_t kSideFileAttribute[] = u"pg-side-file";
constexpr char kSideFileAttributeName[] = "pg-side-file";
// Between a page's title and the digest of its side data in the side file's name.
constexpr char16_t kSideFileInfix[] = u".side-";

// The old-style side file of a page path: the same folder and file title, extension ".dat".
CString SideFilePath(const CString &path) {
  const qm::PathParts parts = qm::SplitPath(path);
  return parts.drive + parts.folder + parts.name + u".dat";
}

CString FolderOfPath(const CString &path) {
  const qm::PathParts parts = qm::SplitPath(path);
  return parts.drive + parts.folder;
}

// The name of a side file of the page path whose content is bytes: named after its content, a
// new side file never overwrites the one the page on disk still refers to, and the same data
// saved again gets the same name, so the page's bytes stay the same.
CString SideFileName(const CString &path, std::string_view bytes, const CString &suffix) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx",
                static_cast<unsigned long long>(std::hash<std::string_view>{}(bytes)));
  return qm::SplitPath(path).name + kSideFileInfix + qm::FromUtf8(digest) + u".dat" + suffix;
}

// The side file the page at path refers to in root: the named file in the page's folder, or
// the old-style one when the page names none. A name that is not a plain file name is not
// followed out of the folder.
CString ReferencedSideFile(const pugi::xml_node &root, const CString &path, const CString &suffix) {
  const pugi::xml_attribute named = root.attribute(kSideFileAttributeName);
  if (named.empty())
    return SideFilePath(path) + suffix;
  const CString name = qm::FromUtf8(named.value());
  if (name.IsEmpty() || name == u"." || name == u".." || name.FindOneOf(u"\\/:") >= 0)
    return CString();
  return FolderOfPath(path) + name;
}

// Removes the side files of the page path (old-style and content-named, with suffix) other
// than keep: those of earlier saves and of saves that did not finish.
void RemoveOtherSideFiles(const CString &path, const CString &suffix, const CString &keep) {
  const CString folder = FolderOfPath(path);
  const CString oldStyle = SideFilePath(path) + suffix;
  if (oldStyle.CompareNoCase(keep) != 0)
    qm::RemoveFile(oldStyle);
  const CString pattern = folder + qm::SplitPath(path).name + kSideFileInfix + u"*.dat" + suffix;
  for (const CString &name : qm::FindFiles(pattern))
    if ((folder + name).CompareNoCase(keep) != 0)
      qm::RemoveFile(folder + name);
}

std::string ReadWholeFile(const CString &path) {
  qm::BinaryFile file;
  if (!file.Open(path, qm::BinaryFile::Mode::Read))
    return std::string();
  std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(file.Size(), 0)), '\0');
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

void AppendText(std::vector<std::uint8_t> &bytes, std::u16string_view text) {
  const auto *data = reinterpret_cast<const std::uint8_t *>(text.data());
  bytes.insert(bytes.end(), data, data + text.size() * sizeof(char16_t));
}

// The bytes a page file holds before its tree: the byte order mark, the declaration and the
// root's opening tag.
std::size_t PageStartSize(const std::vector<std::uint8_t> &opening) {
  return sizeof kByteOrderMark +
         std::char_traits<char16_t>::length(kDeclaration) * sizeof(char16_t) + opening.size();
}

// Opens the partial page at path (created or emptied) and writes what stands before its tree.
bool WritePageStart(qm::FileWriter &page, const CString &path,
                    const std::vector<std::uint8_t> &opening) {
  return page.Open(path) && page.WriteBytes(kByteOrderMark, sizeof kByteOrderMark) &&
         page.WriteText(kDeclaration) && page.WriteBytes(opening.data(), opening.size());
}

// The partial page written again with the side file's name in the root's opening tag (which
// ends with '>', after a line feed when the root writes each attribute on a line of its own:
// the name goes before it, in the same form); start is the opening as first written.
bool WriteSideFileName(qm::FileWriter &page, const CString &pagePartial,
                       const std::vector<std::uint8_t> &start, const CString &sidePath,
                       std::string &error) {
  const std::string first = ReadWholeFile(pagePartial);
  const std::size_t bodyStart = PageStartSize(start);
  std::vector<std::uint8_t> opening = start;
  const qm::PathParts sideName = qm::SplitPath(sidePath);
  const bool lines = opening.size() >= 2 * sizeof(char16_t) &&
                     opening[opening.size() - 2 * sizeof(char16_t)] == u'\n';
  const CString attribute = CString(lines ? u"\t" : u" ") + kSideFileAttribute + u"=\"" +
                            CSvgNodeBase::EscapeXml(sideName.name + sideName.extension) + u"\"" +
                            (lines ? u"\n" : u"");
  std::vector<std::uint8_t> inserted;
  AppendText(inserted, attribute.View());
  opening.insert(opening.end() - sizeof(char16_t), inserted.begin(), inserted.end());
  bool written = first.size() >= bodyStart && WritePageStart(page, pagePartial, opening) &&
                 page.WriteBytes(first.data() + bodyStart, first.size() - bodyStart);
  written = page.Close() && written;
  if (!written)
    error = first.size() >= bodyStart ? page.LastError() : "cannot read back the partial page";
  return written;
}

} // namespace

bool CSvgHandler::SaveSvgFile(const char16_t *path) {
  CString target = path != nullptr ? CString(path) : CString();
  if (target.IsEmpty()) {
    target = m_names.GetFileName();
    const CString folder = m_pProject != nullptr ? m_pProject->GetProjectPath() : CString();
    if (target.Left(folder.GetLength()).CompareNoCase(folder) != 0)
      target = folder + target;
  }
  m_pArrayFile = nullptr;
  if (m_pRootObject == nullptr)
    return false;

  const CString folder = FolderOfPath(target);
  if (!folder.IsEmpty())
    qm::MakeFolder(folder);
  // The partial and side files, missing under their names as written, are each looked up by
  // case: in one listing of the folder for the whole save, not one each.
  qm::FolderListingScope listing;

  // An autosave copy keeps its side data apart, so the saved page keeps the side data it
  // refers to.
  const bool autosave = m_pProject != nullptr && m_pProject->GetAutoSave();
  const CString suffix = autosave ? CString(kAutosaveSuffix) : CString();
  const CString output = target + suffix;
  const CString sidePartial = SideFilePath(target) + suffix + kPartialSuffix;
  const CString pagePartial = output + kPartialSuffix;
  std::string error;
  CString sidePath;

  // The page is put in place last and refers to its side file by name; the side file it
  // replaces is removed only once the new page is in place. So the page on disk and its side
  // data always belong together, whenever a save stops.
  qm::BinaryFile side;
  bool sideMoved = false;
  bool written = side.Open(sidePartial, qm::BinaryFile::Mode::Write);
  if (!written)
    error = side.LastError();
  // The tree goes straight into the partial page, after the root's opening tag as it stands
  // without side data; only a page with side data is written again with its name in that tag.
  qm::MemoryWriter head;
  qm::FileWriter page;
  if (written) {
    m_pArrayFile = &side;
    SvgAttributeSave(&head, m_pRootObject, 0);
    written = WritePageStart(page, pagePartial, head.Bytes());
    if (written) {
      qm::BlockWriter tree(page);
      SvgItemSave(&tree, m_pRootObject, 0);
      written = tree.Flush();
    }
    m_pArrayFile = nullptr;
    written = page.Close() && written;
    if (!written)
      error = page.LastError();
  }
  if (written) {
    const bool hasSideData = side.Size() > 0;
    written = side.Close();
    if (!written)
      error = side.LastError();
    if (written && hasSideData) {
      sidePath = folder + SideFileName(target, ReadWholeFile(sidePartial), suffix);
      written = qm::ReplaceFile(sidePartial, sidePath, error);
      sideMoved = written;
    }
  }
  if (written && !sidePath.IsEmpty())
    written = WriteSideFileName(page, pagePartial, head.Bytes(), sidePath, error);
  bool pageMoved = false;
  if (written) {
    written = qm::ReplaceFile(pagePartial, output, error);
    pageMoved = written;
  }
  // A partial file put in place is gone: looking for it again would scan the whole folder for
  // a name that differs only in case.
  if (!pageMoved)
    qm::RemoveFile(pagePartial);
  if (!sideMoved)
    qm::RemoveFile(sidePartial);

  if (!written) {
    if (m_pProject != nullptr) {
      CString message;
      message.Format(u"error : could not save page file (%s) : %s", output,
                     CString(qm::Utf8ToUtf16(error)));
      ReportTo(m_pProject, message, CString());
    }
    return false;
  }
  RemoveOtherSideFiles(target, suffix, sidePath);
  SetSvgFileName(target);
  if (!autosave) {
    // Saved for real: no older copy may be read over it, and the edits are no longer unsaved.
    // A "~" copy is no save, so the page stays modified.
    RemoveAutosaveCopy();
    SetModify(false);
    // A page is one tree: saved after a run, it holds what the run left in its variables and
    // attributes, and says so where the user saved it.
    if (m_pProject != nullptr && m_pProject->GetRunValuesHeld()) {
      CString message;
      message.Format(u"info - %s saved with the values of the run: its variables keep their "
                     u"present values as initial values.",
                     target.GetString());
      ReportTo(m_pProject, message, CString());
    }
  }
  return true;
}

void CSvgHandler::RemoveAutosaveCopy() {
  if (m_names.GetFileName().IsEmpty())
    return;
  // The copy, and the side files it may have left, are looked up in one listing of the folder.
  qm::FolderListingScope listing;
  qm::RemoveFile(m_names.GetFileName() + kAutosaveSuffix);
  RemoveOtherSideFiles(m_names.GetFileName(), kAutosaveSuffix, CString());
}

namespace {

// Whether the attribute text names the attribute, after a blank, a tab or a line feed.
bool WritesAttribute(std::u16string_view written, std::u16string_view name) {
  const std::u16string opening = std::u16string(name) + u"=\"";
  for (std::size_t at = written.find(opening); at != std::u16string_view::npos;
       at = written.find(opening, at + 1))
    if (at > 0 && (written[at - 1] == u' ' || written[at - 1] == u'\t' || written[at - 1] == u'\n'))
      return true;
  return false;
}

// The node's attributes, then those kept from the drawing it was read from that it did not
// write itself; the root's each on a line of its own, as the root writes its own.
void SaveWithKeptAttributes(qm::Writer &file, CSvgNodeBase &node, bool root) {
  const std::vector<CSvgNodeBase::KeptAttribute> &kept = node.GetKeptAttributes();
  if (kept.empty()) {
    node.SaveAttribute(&file, u"");
    return;
  }
  qm::MemoryWriter own;
  node.SaveAttribute(&own, u"");
  const std::vector<std::uint8_t> &bytes = own.Bytes();
  std::u16string written(bytes.size() / sizeof(char16_t), u'\0');
  std::copy(bytes.begin(), bytes.begin() + written.size() * sizeof(char16_t),
            reinterpret_cast<std::uint8_t *>(written.data()));
  file.WriteText(written);
  for (const CSvgNodeBase::KeptAttribute &attribute : kept)
    if (!WritesAttribute(written, attribute.name.View()))
      WriteXmlAttribute(file, root ? u"\t" : u"", root ? u"" : u" ", attribute.name.View(),
                        attribute.value.View(), root ? u"\n" : u"");
}

} // namespace

bool CSvgHandler::SvgAttributeSave(qm::Writer *file, CSvgNodeBase *node, int depth) {
  const int code = node->Get_pg_type();
  // The root's own gradient would stand before the document element, so it is not written.
  // A page drawn by SVG's rules keeps its gradients where they stand in the tree instead, and
  // writes a node's own gradient only when none of its id stands there (one the node was
  // given after it was read).
  if (node != m_pRootObject)
    if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(node))
      if (CSvgNodeGradient *gradient = graphic->GetGradientNode())
        if (!CSvgNodeSvg::PageDrawsBySvgRules(*node) ||
            GetObjectById(m_pRootObject, gradient->Get_id(), 0) == nullptr)
          gradient->SaveAttribute(file, LineIndent(depth));
  if (!IsContentOnly(code)) {
    if (node->GetParent() == nullptr || !WritesContentAsRead(*node->GetParent()))
      WriteLineIndent(file, depth);
    file->WriteText(u"<");
    file->WriteText(node->Get_pg_nodename());
  }
  SaveWithKeptAttributes(*file, *node, node == m_pRootObject);
  if (!IsContentOnly(code))
    file->WriteText(u">");
  if (code == DEF_NODE_USE)
    NodeAs<CSvgNodeUse>(node)->SaveSetPins(file, LineIndent(depth + 1));
  return code == DEF_NODE_USE;
}

bool CSvgHandler::SvgItemSave(qm::Writer *file, CSvgNodeBase *node, int depth) {
  if (node == nullptr)
    return false;
  // A gradient writes its whole element with its stops.
  if (CSvgNodeGradient::IsNodeCode(node->Get_pg_type()) &&
      CSvgNodeSvg::PageDrawsBySvgRules(*node)) {
    node->SaveAttribute(file, LineIndent(depth));
    return true;
  }
  if (IsSkippedOnSave(node))
    return false;
  bool content = false;
  if (node != m_pRootObject)
    content = SvgAttributeSave(file, node, depth);
  const int childDepth = IsContentOnly(node->Get_pg_type()) ? depth : depth + 1;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (SvgItemSave(file, child, childDepth))
      content = true;
  SvgAttributeClose(file, node, depth, content);
  // A style sheet's text writes only its rules: without any it adds nothing to its element, as
  // the element then reads back without a text.
  if (node->Get_pg_type() == DEF_NODE_SHARP_TEXT && node->GetParent() != nullptr &&
      node->GetParent()->Get_pg_type() == DEF_NODE_STYLE)
    return content;
  return true;
}

void CSvgHandler::SvgAttributeClose(qm::Writer *file, CSvgNodeBase *node, int depth, bool content) {
  if (IsContentOnly(node->Get_pg_type()))
    return;
  if (content && !WritesContentAsRead(*node))
    WriteLineIndent(file, depth);
  file->WriteText(u"</");
  file->WriteText(node->Get_pg_nodename());
  file->WriteText(u">");
}

namespace {

// The text of a text or character-data node without the line breaks and indentation around
// it, which the page writer adds itself; so a page read and written again stays the same.
CString LoadedText(const char *value) {
  // The white space is ASCII, which no UTF-8 sequence holds: trimmed bytes are trimmed text.
  const std::string_view text(value);
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return CString();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return qm::FromUtf8(text.substr(first, last - first + 1));
}

// The rules of the style sheets of a drawing by SVG's rules were cascaded into its nodes'
// attributes, which the rules would stand above in a saved page.
void MarkCascadedSheetValues(CSvgNodeBase *root) {
  std::vector<CSvgNodeBase *> pending{root};
  while (!pending.empty()) {
    CSvgNodeBase *node = pending.back();
    pending.pop_back();
    if (auto *rule = NodeCast<CSvgNodeResource>(node))
      rule->MarkCascadedOnRead();
    for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
      pending.push_back(child);
  }
}

// Whether node is a text or a run whose blanks draw: of a drawing by SVG's rules, or with
// blanks that count.
bool InDrawnText(const CSvgNodeBase &node) {
  return (node.Get_pg_type() == DEF_NODE_TEXT || node.Get_pg_type() == DEF_NODE_TSPAN) &&
         (node.PreservesSpace() || CSvgNodeSvg::PageDrawsBySvgRules(node));
}

// The text of a text node read into the node below parent. Under xml:space="preserve" it is
// all kept. In a text of a drawing by SVG's rules its white space is SVG's: each stretch of
// blanks, tabs and line breaks one blank, none at the start and the end of the text element,
// so a blank between characters and a run stays. Elsewhere it is trimmed.
CString ContentText(const pugi::xml_node &dom, const CSvgNodeBase &node) {
  const CSvgNodeBase *parent = node.Get_pg_type() == DEF_NODE_SHARP_TEXT ? node.GetParent() : &node;
  if (parent != nullptr && parent->PreservesSpace())
    return qm::FromUtf8(dom.value());
  if (parent == nullptr || !InDrawnText(*parent))
    return LoadedText(dom.value());
  std::string text;
  bool blank = false;
  for (const char c : std::string_view(dom.value())) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = true;
      continue;
    }
    if (blank)
      text += ' ';
    blank = false;
    text += c;
  }
  if (blank)
    text += ' ';
  const bool inText = std::string_view(dom.parent().name()) == "text";
  if (inText && !dom.previous_sibling() && !text.empty() && text.front() == ' ')
    text.erase(0, 1);
  if (inText && !dom.next_sibling() && !text.empty() && text.back() == ' ')
    text.pop_back();
  return qm::FromUtf8(text);
}

} // namespace

namespace {

// Whether the element tree below root nests deeper than the page reader follows. Walked
// without recursion, since the tree is outside input.
bool NestsTooDeeply(const pugi::xml_node &root) {
  int depth = 0;
  for (pugi::xml_node node = root; node;) {
    if (node.first_child()) {
      node = node.first_child();
      if (++depth > kMaxElementDepth)
        return true;
      continue;
    }
    while (node && node != root && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (!node || node == root)
      break;
    node = node.next_sibling();
  }
  return false;
}

} // namespace

bool CSvgHandler::LoadSvgFile(const char16_t *path, ProjectFileKind fileType) {
  m_nSvgFileType = fileType;
  DeleteRootObject();
  const CString source = path != nullptr ? CString(path) : CString();
  if (source.IsEmpty() || !qm::FileExists(source))
    return false;
  SetPageName(qm::SplitPath(source).name);

  const bool fromCopy = m_pProject != nullptr && m_pProject->GetAutoSave() &&
                        qm::FileExists(source + kAutosaveSuffix);
  const CString suffix = fromCopy ? CString(kAutosaveSuffix) : CString();
  CXmlDomLoader loader;
  qm::XmlDocument *document = loader.Load(source + suffix);
  if (document == nullptr) {
    // The message box tells the user; a host hears of it through the project's report.
    if (m_pProject != nullptr && loader.GetParseError() != nullptr) {
      CString message;
      message.Format(u"error : %s - Failed to load DOM from xml. %s", source + suffix,
                     loader.GetParseError()->Describe());
      ReportTo(m_pProject, message, CString());
    }
    return false;
  }
  if (NestsTooDeeply(document->Root())) {
    if (m_pProject != nullptr) {
      CString message;
      message.Format(u"error : %s - The page nests its elements more than %d levels deep; it "
                     u"is not read.",
                     source + suffix, kMaxElementDepth);
      ReportTo(m_pProject, message, CString());
    }
    return false;
  }
  // The side file stays open while the tree is built, for nodes that read value blocks.
  qm::BinaryFile side;
  const CString sidePath = ReferencedSideFile(document->Root(), source, suffix);
  if (!sidePath.IsEmpty() && qm::FileExists(sidePath) &&
      side.Open(sidePath, qm::BinaryFile::Mode::Read))
    m_pArrayFile = &side;

  m_pRootObject = CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  m_readNotes.ClearInexactTransforms();
  m_readNotes.ClearHiding();
  // Nodes that find files beside the page (pictures of a drawing by SVG's rules) ask for its
  // name while it is read.
  const CString previousFile(GetSvgFileName());
  SetSvgFileName(source);
  m_bLoadingStatus = true;
  const bool built = MakeDataStruct(document->Root(), m_pRootObject);
  m_bLoadingStatus = false;
  m_pArrayFile = nullptr;
  m_readNotes.SetSheet(nullptr);
  m_readNotes.ClearHiding();
  if (!built) {
    SetSvgFileName(previousFile);
    TakeGradientPaints();
    m_readNotes.TakeUses();
    m_readNotes.ClearUseValues();
    return false;
  }
  ResolveGradientPaints(*this);
  ReportReferenceLoops(*this);
  if (CSvgNodeSvg::PageDrawsBySvgRules(*m_pRootObject))
    ResolveClipPathsAhead();
  // The elements uses name are read, their paints resolved, before the uses copy them.
  for (CSvgNodeUse *use : m_readNotes.TakeUses())
    if (InstantiateUseOnLoad(use))
      AddMapList(use);
  m_readNotes.ClearUseValues();
  if (IsForeignDocument(document->Root()) && DrawsBySvgRules(document->Root()))
    MarkCascadedSheetValues(m_pRootObject);
  ReportInexactTransforms();
  m_readNotes.ClearInexactTransforms();

  // A page read from its autosave copy holds changes its saved file has not.
  SetModify(fromCopy);
  if (m_pProject != nullptr) {
    CString message;
    message.Format(u"info - svg file loaded. (%s)", m_names.GetPageName());
    ReportTo(m_pProject, message, CString());
  }
  SetSvgFileName(source);
  return true;
}

void CSvgHandler::ResolveClipPathsAhead() {
  std::vector<CSvgNodeBase *> pending{m_pRootObject};
  while (!pending.empty()) {
    CSvgNodeBase *node = pending.back();
    pending.pop_back();
    for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
      pending.push_back(child);
    auto *graphic = NodeCast<CSvgNodeGbase>(node);
    if (graphic == nullptr || graphic->Get_pg_clip_path() != nullptr ||
        graphic->Get_clip_path()[0] == u'\0')
      continue;
    const CString reference(graphic->Get_clip_path());
    graphic->Set_pg_clip_path(GetClipPathNode(m_pRootObject, reference));
    if (graphic->Get_pg_clip_path() == nullptr && m_pProject != nullptr) {
      CString message;
      message.Format(u"waring : could not find clip-path %s\n", reference);
      ReportTo(m_pProject, message, CString());
    }
  }
}

bool CSvgHandler::MakeDataStruct(const pugi::xml_node &dom, CSvgNodeBase *node) {
  // Names are decoded once per document, not once per node.
  XmlNameScope names;
  switch (dom.type()) {
  case pugi::node_element:
    node->Set_pg_nodename(names.Text(dom.name()));
    break;
  case pugi::node_pcdata:
  case pugi::node_cdata:
    UpdateAttributeText(node, ContentText(dom, *node), false);
    return true;
  default:
    return false;
  }
  // One buffer for the values of all the element's attributes.
  std::u16string value;
  const bool keepUnread = DrawsBySvgRules(dom);
  for (const pugi::xml_attribute &attribute : dom.attributes()) {
    // The page's own reference to its side file was followed before the tree was built.
    if (node == m_pRootObject && std::string_view(attribute.name()) == kSideFileAttributeName)
      continue;
    const CString &name = names.Text(attribute.name());
    if (!ReadAttribute(node, name, attribute.value(), value) && keepUnread &&
        IsKeptUnreadAttribute(name.View()))
      node->KeepAttribute(name, qm::FromUtf8(attribute.value()));
  }
  if (IsForeignDocument(dom))
    ApplyForeignValues(dom, node);
  else if (keepUnread)
    ReadSavedInheritedValues(dom, node);
  if (keepUnread)
    MarkLeftOut(dom, node);
  PrepareSymbolOnLoad(node);
  // Ids and variable names enter the maps as the nodes are read; a use only once its
  // instance is made, a symbol and a gradient stop never.
  const int mapCode = node->Get_pg_type();
  CSvgNodeBase *instance = node->GetFirstChild();
  if (mapCode != DEF_NODE_SYMBOL && mapCode != DEF_NODE_STOP &&
      (mapCode != DEF_NODE_USE ||
       (instance != nullptr && instance->Get_pg_type() == DEF_NODE_SYMBOL)))
    AddMapList(node);
  if (node->Get_pg_type() == DEF_NODE_STOP)
    if (auto *gradient = NodeCast<CSvgNodeGradient>(node->GetParent()))
      gradient->AddGradientStopCount();
  // Value nodes make their memory once all their attributes are in.
  if (auto *pin = NodeCast<CSvgNodePgPin>(node))
    pin->CreateVariable();
  else if (auto *variable = NodeCast<CSvgNodePgAttribute>(node))
    variable->CreateVariable();
  else if (auto *link = NodeCast<CSvgNodePgLink>(node))
    if (m_nSvgFileType == ProjectFileKind::Picture && CString(link->Get_type()) != u"hmi")
      link->UpdateQmrObjectIdAndType(CString(link->Get_id()));
  for (const pugi::xml_node &child : dom.children()) {
    // Comments and processing instructions carry nothing of the page.
    if (child.type() != pugi::node_element && child.type() != pugi::node_pcdata &&
        child.type() != pugi::node_cdata)
      continue;
    // Character data belongs only to scripts; elsewhere it is dropped with its node.
    if (child.type() == pugi::node_cdata && node->Get_pg_type() != DEF_NODE_SCRIPT) {
      ShowNotice(u"CDATA SECTION에 스크립트 인자가 아닌 다른인자가 들어왔습니다.");
      continue;
    }
    // Text of nothing but white space (given as character references, as the reader drops it
    // when written out) is no text: the page reads back without it.
    if (child.type() == pugi::node_pcdata && LoadedText(child.value()).IsEmpty() &&
        !(InDrawnText(*node) && !ContentText(child, *node).IsEmpty()))
      continue;
    CString name;
    if (child.type() == pugi::node_element)
      name = names.Text(child.name());
    else
      name = child.type() == pugi::node_pcdata ? u"#text" : u"#cdata-section";
    CSvgNodeBase *created = CreateSvgObjectType(GetSvgObjectType(name), nullptr);
    if (created == nullptr)
      continue;
    InsertObjectTail(node, created);
    MakeDataStruct(child, created);
    if (created->Get_pg_type() == DEF_NODE_PG_STRUCT && node->Get_pg_type() == DEF_NODE_DEFS)
      AddDefineStruct(created);
  }
  return true;
}

bool CSvgHandler::NewSvgFile(const char16_t *path, ProjectFileKind fileType) {
  // A handler that already holds a page lets it go first rather than losing it unreleased.
  DeleteRootObject();
  SetModify(true);
  m_nSvgFileType = fileType;
  const CString source = path != nullptr ? CString(path) : CString();
  SetPageName(qm::SplitPath(source).name);
  m_pRootObject = CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  auto *root = NodeAs<CSvgNodeSvg>(m_pRootObject);
  if (const auto now = qm::FileTimeToSystemTime(qm::FileTimeNow())) {
    CString created;
    created.Format(u"%d-%d-%d %d:%d:%d.%d", now->year, now->month, now->day, now->hour, now->minute,
                   now->second, now->milliseconds);
    root->Set_pg_create_time(created);
  }
  root->Set_width(1920, true);
  root->Set_height(1080, true);
  UpdateAttribute(root, u"style", kNewPageStyle, false, false);
  if (IsSymbolLibrary(fileType))
    InsertobjectHead(root, CreateSvgObjectType(DEF_NODE_DEFS, nullptr));
  SetSvgFileName(source);
  return true;
}

bool CSvgHandler::InitSvgFile() {
  if (m_pRootObject == nullptr)
    return true;
  InitSvgObject(m_pRootObject, m_pRootObject);
  OnLoadEvent(m_pRootObject, u"");
  UpdatePictureValueList();
  return true;
}

void CSvgHandler::ReloadPicture() {
  const CString path(m_names.GetFileName());
  const ProjectFileKind fileType = m_nSvgFileType;
  DestorySvgHandler();
  LoadSvgFile(path, fileType);
  InitSvgFile();
}
