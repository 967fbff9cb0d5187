// Page files: a new page, reading a file into the tree, the content of text and script nodes,
// the inline files, and writing the page (UTF-16 with its byte order mark, one attribute a
// line, tabs for depth, line feeds only).
#include "sdk/x3d/X3DHandler.h"

#include "platform/BlockWriter.h"
#include "platform/File.h"
#include "platform/Utf.h"
#include "sdk/core/NestingLimit.h"
#include "sdk/core/Notice.h"
#include "sdk/core/XmlDomLoader.h"
#include "sdk/core/XmlNameTexts.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_Script.h"
#include "sdk/x3d/X3D_SharpText.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

namespace {

constexpr unsigned char kByteOrderMark[] = {0xFF, 0xFE};
constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n";
// Appended to a file's name while it is being written, before it is put in place.
constexpr char16_t kPartialSuffix[] = u".saving";
constexpr int kMaxText = 2047;
constexpr int kMaxScriptText = 50000;

constexpr int kSharedTabs = 32;
constexpr char16_t kTabText[] = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
static_assert(std::size(kTabText) == kSharedTabs + 1);

// depth tabs as a terminated text: the tail of a constant one, or made in deep when deeper.
const char16_t *Tabs(int depth, CString &deep) {
  if (depth <= kSharedTabs)
    return kTabText + kSharedTabs - std::max(depth, 0);
  deep = CString(u'\t', depth);
  return deep;
}

CString DomText(const char *utf8) {
  return qm::FromUtf8(utf8 != nullptr ? utf8 : "");
}

// The folder part of a path, without its final separator; empty when it has none.
CString FolderOfPath(const CString &path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return slash > 0 ? path.Left(slash) : CString();
}

int ElementDepth(const pugi::xml_node &dom) {
  int depth = 0;
  for (pugi::xml_node node = dom; node && node.type() != pugi::node_document; node = node.parent())
    ++depth;
  return depth;
}

} // namespace

bool CX3DHandler::TakePagePath(const char16_t *path) {
  const CString source(path != nullptr ? path : u"");
  return SetPageName(qm::SplitPath(source).name) && SetX3dFileName(source);
}

bool CX3DHandler::NewX3DFile(const char16_t *path, ProjectFileKind kind) {
  if (!TakePagePath(path))
    return false;
  SetModify(true);
  m_nPageKind = kind;
  DestroyTree();
  m_pRootObject = CreateX3dObjectType(DEF_X3D_X3D, nullptr);
  InsertObjectTail(m_pRootObject, CreateX3dObjectType(DEF_X3D_SCENE, nullptr));
  return true;
}

bool CX3DHandler::LoadX3dFile(const char16_t *path, ProjectFileKind kind) {
  m_nPageKind = kind;
  if (m_pRootObject != nullptr) {
    DestroyTree();
    SetModify(true);
  }
  const CString source(path != nullptr ? path : u"");
  if (!qm::FileExists(source))
    return false;
  if (!TakePagePath(source))
    return false;
  CXmlDomLoader loader;
  qm::XmlDocument *document = loader.Load(source);
  if (document == nullptr)
    return false;
  const pugi::xml_node element = document->Root();
  if (DomText(element.name()).GetLength() > CX3DNodeBase::kMaxShortText) {
    Report(u"error : x3d element name is too long. (" + DomText(element.name()) + u")");
    return false;
  }
  m_bLoading = true;
  m_pRootObject = CreateX3dObjectType(DEF_X3D_X3D, nullptr);
  const bool converted = MakeDataStruct(element, m_pRootObject, nullptr);
  m_bLoading = false;
  if (!converted) {
    DeleteObjectOnlyChild(m_pRootObject);
    return false;
  }
  m_bModify = false;
  CString message;
  message.Format(u"info - x3d file loaded. (%s)", m_strPageName.GetString());
  Report(message);
  return true;
}

bool CX3DHandler::MakeDataStruct(const pugi::xml_node &dom, CX3DNodeBase *target,
                                 CX3DNodeBase *inlineOwner) {
  if (target == nullptr)
    return false;
  switch (dom.type()) {
  case pugi::node_element:
    break;
  case pugi::node_pcdata: {
    // As the writer puts element text on a line of its own, the line breaks and indents
    // around it are not part of the text.
    CString text = DomText(dom.value());
    UpdateAttributeText(target, text.Trim(u" \t\r\n"), false);
    return true;
  }
  case pugi::node_cdata:
    UpdateAttributeText(target, DomText(dom.value()), false);
    return true;
  default:
    return false;
  }
  // Each level recurses once; a hostile file must not exhaust the stack.
  if (ElementDepth(dom) > kMaxElementDepth) {
    Report(u"error : x3d file nests its elements too deeply. (" + m_strFileName + u")");
    return false;
  }
  // Names are decoded once per document, not once per node. Most nodes are named as their
  // class names them already; they keep that text.
  XmlNameScope names;
  const CString &name = names.Text(dom.name());
  if (name.View() != target->Get_pg_nodename())
    target->Set_pg_nodename(name);
  target->SetInline(inlineOwner);
  // One buffer for the values of all the element's attributes.
  std::u16string value;
  for (const pugi::xml_attribute &attribute : dom.attributes()) {
    qm::AssignUtf8ToUtf16(value, attribute.value());
    UpdateAttribute(target, names.Text(attribute.name()), value.c_str(), false, false);
  }
  UpdateNodeAttribute(target);
  CX3DNodeBase *previous = GetChildTailNode(target);
  for (pugi::xml_node child = dom.first_child(); child; child = child.next_sibling()) {
    int type = DEF_X3D_NODE_BASE;
    CString cdataText;
    switch (child.type()) {
    case pugi::node_element:
      type = GetX3dObjectType(names.Text(child.name()));
      break;
    case pugi::node_pcdata:
      // Text of nothing but white space (given as character references, as the reader drops
      // it when written out) is no text: the page reads back without it.
      if (DomText(child.value()).Trim(u" \t\r\n").IsEmpty())
        continue;
      type = DEF_X3D_SHARP_TEXT;
      break;
    case pugi::node_cdata:
      // A script saved with "]]>" in it spans adjacent sections: they are one text.
      type = DEF_X3D_CDATA;
      cdataText = DomText(child.value());
      while (child.next_sibling().type() == pugi::node_cdata) {
        child = child.next_sibling();
        cdataText += DomText(child.value());
      }
      break;
    default:
      // Comments and processing instructions make no node.
      continue;
    }
    CX3DNodeBase *created = CreateX3dObjectType(type, nullptr);
    if (created == nullptr)
      continue;
    // Linked after the child made before it, without walking the list again.
    if (previous == nullptr) {
      InsertObjectTail(target, created);
    } else {
      created->SetParent(target);
      created->SetPrevSibling(previous);
      previous->SetNextSibling(created);
    }
    previous = created;
    if (child.type() == pugi::node_cdata) {
      UpdateAttributeText(created, cdataText, false);
    } else if (!MakeDataStruct(child, created, inlineOwner)) {
      return false;
    }
  }
  return true;
}

void CX3DHandler::UpdateAttributeText(CX3DNodeBase *node, const CString &text, bool) {
  if (node == nullptr)
    return;
  if (node->Get_pg_type() == DEF_X3D_SHARP_TEXT) {
    if (text.GetLength() > kMaxText) {
      ShowNotice(u"Input text too long. Could not open SVG file!");
      return;
    }
    CString content = text;
    content.Replace(u"&amp;", u"&");
    content.Replace(u"&lt;", u"<");
    content.Replace(u"&gt;", u">");
    X3DNodeAs<CX3D_SharpText>(node)->Set_text(content);
    return;
  }
  if (node->Get_pg_type() != DEF_X3D_CDATA)
    return;
  auto *script = X3DNodeCast<CX3D_Script>(node->GetParent());
  if (script == nullptr) {
    ShowNotice(u"CDATA SECTION에 스크립트 인자가 아닌 다른인자가 들어왔습니다.");
    return;
  }
  if (text.GetLength() > kMaxScriptText) {
    ShowNotice(u"Input script text too long. Could not open SVG file!");
    return;
  }
  auto *cdata = X3DNodeAs<CX3D_Cdata>(node);
  cdata->Set_text(text);
  cdata->SetScriptText(script->Get_type(), text);
  AddFunctionListByName(cdata, GetShapeName(cdata));
}

bool CX3DHandler::InitX3DObject(CX3DNodeBase *node) {
  if (node == nullptr)
    return true;
  for (CX3DNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_X3D_INLINE) {
      auto *owner = X3DNodeAs<CX3D_Inline>(child);
      if (CX3DNodeBase *content = owner->LoadInlineObject(owner->Get_url())) {
        InsertobjectHead(owner, content);
        continue;
      }
    }
    InitX3DObject(child);
  }
  return true;
}

bool CX3DHandler::InitX3DFile() {
  InitX3DObject(m_pRootObject);
  OnLoadEvent(m_pRootObject);
  return true;
}

void CX3DHandler::X3dAttributeSave(qm::Writer *file, CX3DNodeBase *node, int depth) {
  CString deep;
  const char16_t *indent = Tabs(depth, deep);
  file->WriteText(indent);
  file->WriteText(u"<");
  file->WriteText(node->Get_pg_nodename());
  file->WriteText(u"\n");
  node->SaveAttribute(file, indent);
  file->WriteText(indent);
  file->WriteText(u">\n");
}

void CX3DHandler::X3dAttributeClose(qm::Writer *file, CX3DNodeBase *node, int depth) {
  CString deep;
  file->WriteText(Tabs(depth, deep));
  file->WriteText(u"</");
  file->WriteText(node->Get_pg_nodename());
  file->WriteText(u">\n");
}

void CX3DHandler::WriteTree(qm::Writer *file, CX3DNodeBase *node, int depth, bool web) {
  const int type = node->Get_pg_type();
  if (type == DEF_X3D_SHARP_TEXT || type == DEF_X3D_CDATA) {
    CString deep;
    if (web)
      X3dAttributeSaveWeb(file, node, depth);
    else
      node->SaveAttribute(file, Tabs(depth, deep));
    return;
  }
  if (web)
    X3dAttributeSaveWeb(file, node, depth);
  else
    X3dAttributeSave(file, node, depth);
  for (CX3DNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    // What an Inline loads from its own file is not part of the page; its script is.
    if (type == DEF_X3D_INLINE && child->Get_pg_type() != DEF_X3D_SCRIPT)
      continue;
    WriteTree(file, child, depth + 1, web);
  }
  if (web)
    X3dAttributeCloseWeb(file, node, depth);
  else
    X3dAttributeClose(file, node, depth);
}

void CX3DHandler::X3dItemSave(qm::Writer *file, CX3DNodeBase *node, int depth) {
  if (file != nullptr && node != nullptr)
    WriteTree(file, node, depth, false);
}

bool CX3DHandler::WritePage(const CString &target, bool web) {
  const CString folder = FolderOfPath(target);
  if (!folder.IsEmpty())
    qm::MakeFolder(folder);
  const CString partial = target + kPartialSuffix;
  std::string error;
  qm::FileWriter out;
  bool written = out.Open(partial);
  if (written) {
    out.WriteBytes(kByteOrderMark, sizeof kByteOrderMark);
    out.WriteText(kDeclaration);
    qm::BlockWriter tree(out);
    WriteTree(&tree, m_pRootObject, 0, web);
    tree.Flush();
    written = out.Close();
    if (!written)
      error = out.LastError();
  } else {
    error = out.LastError();
  }
  if (written)
    written = qm::ReplaceFile(partial, target, error);
  if (!written) {
    std::error_code ignored;
    std::filesystem::remove(qm::NativePath(partial), ignored);
    Report(u"error : x3d file could not be saved. (" + target + u") " + qm::FromUtf8(error));
  }
  return written;
}

bool CX3DHandler::SaveX3DFile(const char16_t *path) {
  CString target(path != nullptr ? path : u"");
  if (target.IsEmpty()) {
    const CString folder = m_pProject != nullptr ? m_pProject->GetProjectPath() : CString();
    target = m_strFileName;
    if (target.Left(folder.GetLength()).CompareNoCase(folder) != 0)
      target = folder + target;
  }
  if (m_pRootObject == nullptr)
    return false;
  if (target.GetLength() > kMaxFilePath) {
    Report(u"error : x3d file path is too long. (" + target + u")");
    return false;
  }
  if (!WritePage(target, false))
    return false;
  m_bModify = false;
  m_strFileName = target;
  return true;
}
