/*
 * Runs a project's style pages through one record list, which owns the documents, takes the lock
 * and reports failures. Names are registered first and read together later; single pages can also
 * be loaded or created directly.
 */
#include "sdk/project/DataResourceHandler.h"

namespace {

const FileKindRules kResourceFiles{ProjectFileKind::Style, true, false, u"Resource", u"Resource"};

// Resource pages get no class pointers.
void NoWiring(SvgFileStruct &, bool) {}

} // namespace

CDataResourceHandler::CDataResourceHandler(CQMRProject *project)
    : m_files(project, kResourceFiles) {}

CDataResourceHandler::~CDataResourceHandler() = default;

void CDataResourceHandler::AddResourceFile(const char16_t *attribute, const char16_t *fileName) {
  m_files.Add(attribute, fileName);
}

bool CDataResourceHandler::LoadAllResourceFiles() {
  // The null skip leaves no record out, so a second call reads the files again. The result is true
  // even when unreadable files were dropped.
  return m_files.LoadAll(NoWiring, nullptr);
}

CSvgHandler *CDataResourceHandler::LoadResourceFile(const char16_t *fileName) {
  return m_files.Load(fileName, NoWiring);
}

CSvgHandler *CDataResourceHandler::NewResourceFile(const char16_t *fileName) {
  // With false, a listed name can be created again; look-ups then still answer with the earlier
  // record.
  return m_files.New(fileName, NoWiring, false);
}

bool CDataResourceHandler::SaveAsResourceFile(const char16_t *newName, const char16_t *oldName) {
  return m_files.SaveAs(newName, oldName);
}

bool CDataResourceHandler::DeleteResourceFile(const char16_t *fileName) {
  return m_files.Delete(fileName);
}

CSvgHandler *CDataResourceHandler::GetResourceClass(const char16_t *fileName) {
  return m_files.Get(fileName);
}

CSvgNodeResource *CDataResourceHandler::FindExternalClass(const CString &className) {
  CSvgNodeResource *found = nullptr;
  // FindIf returns the record, not the style item, so the visitor keeps the item in found and
  // stops the walk at the first hit.
  m_files.FindIf([&](SvgFileStruct &record) {
    found = record.svgHandler.GetExternalClass(className);
    return found != nullptr;
  });
  return found;
}
