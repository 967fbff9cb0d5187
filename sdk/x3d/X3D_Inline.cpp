/*
 * Handles a group node that names another 3D file by url, and loads that file's tree on request.
 * The attribute, clone and save code deals with the url text only; LoadInlineObject does the
 * reading and takes its url as a parameter, not from the node. It places the url against the
 * project folder, refuses one that leads outside, and only then looks for the file, parses it and
 * has the node's document build the tree under a new root.
 */
#include "sdk/x3d/X3D_Inline.h"

#include "platform/File.h"
#include "sdk/core/FilePath.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/core/XmlDomLoader.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <filesystem>
#include <string_view>
#include <system_error>

CX3D_Inline::CX3D_Inline() {
  Set_pg_type(DEF_X3D_INLINE);
  Set_pg_nodename(SharedText<u"Inline">());
}

CX3D_Inline::~CX3D_Inline() = default;

void CX3D_Inline::Clone(CX3DNodeBase *source) {
  CX3D_X3DGroupingNode::Clone(source);
  if (const auto *inlined = X3DNodeCast<CX3D_Inline>(source))
    m_strUrl = inlined->m_strUrl;
}

bool CX3D_Inline::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DGroupingNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (std::u16string_view(name) != u"url")
    return RefuseX3DAttribute(var);
  DescribeValue(var, &m_strUrl);
  return true;
}

bool CX3D_Inline::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DGroupingNode::SetAttribute(name, value))
    return true;
  if (name == nullptr || std::u16string_view(name) != u"url")
    return false;
  m_strUrl = value;
  return true;
}

void CX3D_Inline::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DGroupingNode::SaveAttribute(file, indent);
  WriteX3DAttribute(file, indent, u"url", m_strUrl);
}

namespace {

// Whether path, with ".." and symbolic links followed, lies inside folder.
bool LiesInside(const CString &path, const CString &folder) {
  std::error_code error;
  // weakly_canonical resolves the part of a path that exists and normalises the rest, so a missing
  // file can be placed too. With an error code it does not throw on a file system error, and a
  // failure counts as outside.
  const std::filesystem::path base =
      std::filesystem::weakly_canonical(qm::NativePath(folder), error);
  if (error || base.empty())
    return false;
  const std::filesystem::path resolved =
      std::filesystem::weakly_canonical(qm::NativePath(path), error);
  if (error)
    return false;
  // Whole path parts are compared, not characters: seen from C:\proj, C:\proj\a.x3d gives a.x3d,
  // but C:\proj2\a.x3d gives ..\proj2\a.x3d and is refused. Paths without a common root give an
  // empty result.
  const std::filesystem::path relative = resolved.lexically_relative(base);
  return !relative.empty() && *relative.begin() != "..";
}

} // namespace

CX3DNodeBase *CX3D_Inline::LoadInlineObject(CString url) {
  CX3DHandler *document = GetX3DHandler();
  if (document == nullptr)
    return nullptr;
  CPageProjectServices *project = document->GetProjectClass();
  CString folder = project != nullptr ? project->GetProjectPath() : CString();
  // Leaves exactly one separator between folder and url when they are joined. A folder made only
  // of separators ends up empty and is refused below.
  while (!folder.IsEmpty() && (folder.Right(1) == u"\\" || folder.Right(1) == u"/"))
    folder = folder.Left(folder.GetLength() - 1);
  // A url that starts with a separator is used without the folder in front, but has to pass the
  // same folder test.
  const bool rooted = !url.IsEmpty() && (url[0] == u'\\' || url[0] == u'/');
  const CString path = rooted ? url : folder + u"\\" + url;
  // This comes before the file is looked for, so an outside url is reported whether or not the
  // file exists, while a missing file inside the folder gives null without a report.
  if (PathHasDrive(url) || folder.IsEmpty() || !LiesInside(path, folder)) {
    document->Report(u"error : inline url is outside the project folder. (" + url + u")");
    return nullptr;
  }
  if (!qm::FileExists(path))
    return nullptr;
  CXmlDomLoader loader;
  qm::XmlDocument *xml = loader.Load(path);
  if (xml == nullptr)
    return nullptr;
  CX3DNodeBase *root = document->CreateX3dObjectType(DEF_X3D_X3D, nullptr);
  if (root == nullptr || !document->MakeDataStruct(xml->Root(), root, this)) {
    if (root != nullptr) {
      // A failed build may leave nodes below the root, so those are deleted before the root
      // itself.
      document->DeleteObjectOnlyChild(root);
      delete root;
    }
    return nullptr;
  }
  document->Report(u"info - inline x3d file loaded. (" + url + u")");
  return root;
}
