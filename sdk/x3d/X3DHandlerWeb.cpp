// The browser copy of the page in the project's "web" folder: the page file with its
// JavaScript functions in browser form, Lua scripts left empty, a main_taskview function that
// calls every view-task handler, and the page variables of the global definition pages.
#include "sdk/x3d/X3DHandler.h"

#include "sdk/page/PageGlobalVariables.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Cdata.h"

namespace {

CString Tabs(int depth) {
  CString text;
  for (int i = 0; i < depth; ++i)
    text += u'\t';
  return text;
}

} // namespace

bool CX3DHandler::ExportWebStyleX3D(const char16_t *path) {
  // Writing the nodes appends to this text, so it must start empty; otherwise a second export
  // would repeat the calls collected by the first.
  m_strWebScript.Empty();
  const CString folder = m_pProject != nullptr ? m_pProject->GetProjectPath() : CString();
  if (folder.IsEmpty())
    return false;
  const CString webFolder = folder + u"web\\";
  qm::MakeFolder(webFolder);
  const CString target =
      webFolder + qm::SplitPath(CString(path != nullptr ? path : u"")).name + u".x3d";
  if (m_pRootObject == nullptr)
    return false;
  if (!WritePage(target, true))
    return false;
  m_bModify = false;
  return true;
}

void CX3DHandler::X3dItemSaveWeb(qm::Writer *file, CX3DNodeBase *node, int depth) {
  if (file != nullptr && node != nullptr)
    WriteTree(file, node, depth, true);
}

// Writes one node for the browser copy. A script text adds a call to m_strWebScript only if
// SaveAttributeWeb returns true, and the Scene's close later turns those calls into main_taskview.
void CX3DHandler::X3dAttributeSaveWeb(qm::Writer *file, CX3DNodeBase *node, int depth) {
  switch (node->Get_pg_type()) {
  case DEF_X3D_CDATA: {
    auto *cdata = X3DNodeAs<CX3D_Cdata>(node);
    if (!cdata->SaveAttributeWeb(file, Tabs(depth), false))
      return;
    CString object = GetObjectName(cdata);
    // GetObjectName is empty for a script on the Scene or a Transform, so the holder's own id is
    // used to qualify the call.
    if (object.IsEmpty()) {
      CX3DNodeBase *script = cdata->GetParent();
      CX3DNodeBase *holder = script != nullptr ? script->GetParent() : nullptr;
      object = holder != nullptr ? CString(holder->Get_id()) : CString();
    }
    m_strWebScript += object + u"._ontaskview();";
    return;
  }
  case DEF_X3D_SHARP_TEXT:
    node->SaveAttribute(file, Tabs(depth));
    return;
  default:
    X3dAttributeSave(file, node, depth);
  }
}

// The Scene closes after its children are written, so their calls are complete by now. The text is
// cut at the semicolons: "box1._ontaskview();" becomes one indented line of main_taskview. With no
// calls the function is still written, with an empty body.
void CX3DHandler::X3dAttributeCloseWeb(qm::Writer *file, CX3DNodeBase *node, int depth) {
  if (node->Get_pg_type() == DEF_X3D_SCENE) {
    CString block = u"<script id=\"ID_TASKVIEW\" type=\"text/javascript\">\n"
                    u"function main_taskview()\n{\n";
    int position = 0;
    for (CString piece = m_strWebScript.Tokenize(u";", position); !piece.IsEmpty();
         piece = m_strWebScript.Tokenize(u";", position))
      block += u"\t" + piece + u";\n";
    block += u"}\n</script>\n";
    file->WriteText(block);
    if (m_pGlobalClass != nullptr)
      m_pGlobalClass->WriteWebVariables(*file);
  }
  // Comes last so that the script block and the variables are written before the node is closed.
  X3dAttributeClose(file, node, depth);
}
