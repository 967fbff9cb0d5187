// Web export of the page, and the list of values offered to browsers.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "platform/File.h"
#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/core/JsonBuilder.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

void CSvgHandler::RemovePictureValueList() {
  m_pictureValues.Clear();
}

void CSvgHandler::UpdatePictureValueList() {
  RemovePictureValueList();
  // Each name once: a trend series of a page variable reads the value the variable gives.
  std::set<CString> names;
  VariableStruct unlisted;
  auto add = [this, &names, &unlisted](CSvgNodeBase *source,
                                       const CString &name) -> VariableStruct & {
    if (!names.insert(name).second)
      return unlisted;
    return m_pictureValues.Add(source, name);
  };
  for (const auto &[key, node] : m_mapVariableList) {
    if (key.IsEmpty() || node->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE)
      continue;
    auto *variable = NodeAs<CSvgNodePgAttribute>(node);
    if (variable->GetVariableType() == DEF_STRUCT)
      continue;
    const CString dimension = variable->GetArrayDimension();
    VariableStruct &var = add(node, CString(variable->Get_variable()) + dimension);
    var.count = variable->GetArraySize();
    var.SetDimensionText(dimension);
  }
  for (const auto &[key, node] : m_mapObjectList) {
    if (node->Get_pg_type() != DEF_NODE_USE || CString(node->Get_type()) != u"logic_svg")
      continue;
    CSvgNodeBase *first = node->GetFirstChild();
    if (first == nullptr || first->Get_pg_type() != DEF_NODE_SYMBOL)
      continue;
    for (const auto &[name, pinNode] : *NodeAs<CSvgNodeSymbol>(first)->GetVariableMapList()) {
      if (name.IsEmpty() || pinNode->Get_pg_type() != DEF_NODE_PG_PIN)
        continue;
      auto *pin = NodeAs<CSvgNodePgPin>(pinNode);
      if (pin->GetVariableType() == DEF_STRUCT)
        continue;
      add(pinNode, CString(node->Get_id()) + u"." + pin->Get_variable());
    }
  }
  for (const auto &[key, node] : m_mapObjectList) {
    if (node->Get_pg_type() != DEF_NODE_PG_TREND)
      continue;
    for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (child->Get_pg_type() != DEF_NODE_PG_TRENDSERIES)
        continue;
      auto *series = NodeAs<CSvgNodePgTrendSeries>(child);
      CString name(series->Get_variable());
      name.TrimLeft(u'@');
      add(child, name);
    }
  }
}

CString CSvgHandler::GetPictureValue() {
  CString json = m_pictureValues.CurrentJson();
  if (m_pGlobalClass == nullptr)
    return json;
  // The global variables, which the page's web export declares as its own, after the page's
  // values and under names these do not have; looked up now, as globals come and go apart
  // from the page.
  std::set<CString> names;
  for (const VariableStruct *listed : m_pictureValues.Descriptors())
    names.insert(CString(listed->name));
  m_pGlobalClass->ForEachGlobalPage([&](CSvgHandler &global) {
    for (CSvgNodeBase *node : *global.GetGlobalVariableList()) {
      if (node->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE)
        continue;
      auto *variable = NodeAs<CSvgNodePgAttribute>(node);
      const int code = variable->GetVariableType();
      const CString name = CString(variable->Get_variable()) + variable->GetArrayDimension();
      if (code == DEF_STRUCT || name.IsEmpty() || !names.insert(name).second)
        continue;
      CJsonBuilder builder;
      builder.AddValue(u"VARIABLE", name);
      builder.AddValue(u"VALUE", CSvgPictureValues::FirstElementText(variable->GetValuePointer(),
                                                                     code, u"TRUE", u"FALSE"));
      if (!json.IsEmpty())
        json += u",";
      json += builder.GetJson();
    }
    return true;
  });
  return json;
}

namespace {

constexpr unsigned char kWebByteOrderMark[] = {0xFF, 0xFE};
constexpr char16_t kWebDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// Nodes written without a tag of their own, adding no level of indentation. A symbol keeps its
// element, which a browser's use draws.
bool IsTaglessOnWeb(int code) {
  return code == DEF_NODE_SHARP_TEXT || code == DEF_NODE_CDATA || code == DEF_NODE_STYLE_ITEM;
}

// Gradients are written by their graphic node, pin values not at all.
bool IsSkippedOnWeb(int code) {
  return code == DEF_NODE_LINEAR_GRADIENT || code == DEF_NODE_RADIAL_GRADIENT ||
         code == DEF_NODE_PG_SET_PIN;
}

CString WebIndent(int depth) {
  CString text(u"\n");
  for (int i = 0; i < depth; ++i)
    text += u'\t';
  return text;
}

bool IsScriptIdentifier(const CString &name) {
  if (name.IsEmpty() || (name[0] >= u'0' && name[0] <= u'9'))
    return false;
  for (const char16_t c : name.View())
    if (!(c == u'_' || c == u'$' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
          (c >= u'A' && c <= u'Z')))
      return false;
  return true;
}

// The page object of that id in the task-view script: the id itself when it is a plain
// script identifier, else a look-up in the window by a string in which every character that
// could end the string, the statement or the element is escaped, so no id breaks the file or
// runs as code.
CString ScriptObjectReference(const CString &id) {
  if (IsScriptIdentifier(id))
    return id;
  CString text(u"window[\"");
  for (const char16_t c : id.View()) {
    const bool plain = c == u'_' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') ||
                       (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (plain) {
      text.AppendChar(c);
    } else {
      CString escape;
      escape.Format(u"\\u%04X", unsigned(c));
      text += escape;
    }
  }
  text += u"\"]";
  return text;
}

// A file title that names a file inside the web folder and nothing else.
bool IsPlainFileTitle(const CString &title) {
  if (title == u"." || title == u"..")
    return false;
  for (int i = 0; i < title.GetLength(); ++i)
    if (title[i] == u'\\' || title[i] == u'/' || title[i] == u':' || title[i] == u'\0')
      return false;
  return true;
}

} // namespace

bool CSvgHandler::ExportWebStyleSvg(const char16_t *path) {
  m_strWebTaskViewScript.Empty();
  if (m_pRootObject == nullptr)
    return false;
  CPageProjectServices *project =
      GetActivePageProject() != nullptr ? GetActivePageProject() : m_pProject;
  if (project == nullptr)
    return false;
  // Only a plain file title may name the output, so the copy never lands outside the folder.
  const CString title = qm::SplitPath(CString(path)).name;
  if (project->GetProjectPath().IsEmpty() || !IsPlainFileTitle(title)) {
    CString message;
    message.Format(u"error : could not export web page (%s)", CString(path));
    ReportTo(project, message, CString());
    return false;
  }
  const CString folder = project->GetProjectPath() + u"web\\";
  qm::MakeFolder(folder);
  CString output;
  output.Format(u"%sweb\\%s.svg", project->GetProjectPath(), title);

  // The web server reads the folder while pages are exported: the copy is written under
  // another name and put in place whole.
  const CString partial = output + u".saving";
  qm::FileWriter file;
  bool written = file.Open(partial);
  std::string error;
  if (written) {
    file.WriteBytes(kWebByteOrderMark, sizeof kWebByteOrderMark);
    file.WriteText(kWebDeclaration);
    WebAttributeSave(&file, m_pRootObject, 0);
    WebItemSave(&file, m_pRootObject, 0);
    written = file.Close();
  }
  if (!written)
    error = file.LastError();
  else
    written = qm::ReplaceFile(partial, output, error);
  if (!written) {
    std::error_code ignored;
    std::filesystem::remove(qm::NativePath(partial), ignored);
    CString message;
    message.Format(u"error : could not write web page (%s) : %s", output,
                   CString(qm::Utf8ToUtf16(error)));
    ReportTo(project, message, CString());
    return false;
  }
  SetModify(false);
  UpdatePictureValueList();
  return true;
}

bool CSvgHandler::WebAttributeSave(qm::Writer *file, CSvgNodeBase *node, int depth) {
  const int code = node->Get_pg_type();
  if (node != m_pRootObject)
    if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(node))
      if (CSvgNodeGradient *gradient = graphic->GetGradientNode())
        gradient->SaveAttribute(file, WebIndent(depth));
  const bool tagged = !IsTaglessOnWeb(code);
  if (tagged) {
    file->WriteText(WebIndent(depth));
    file->WriteText(u"<");
    file->WriteText(node->Get_pg_nodename());
    file->WriteText(u" ");
  }
  if (code == DEF_NODE_PG_TRENDSERIES) {
    NodeAs<CSvgNodePgTrendSeries>(node)->SaveAttributeWeb(file, u"");
  } else if (code == DEF_NODE_CDATA) {
    auto *cdata = NodeAs<CSvgNodeCdata>(node);
    if (cdata->SaveAttributeWeb(file, u"")) {
      CString name = GetObjectName(cdata);
      if (name.IsEmpty()) {
        CSvgNodeBase *script = cdata->GetParent();
        CSvgNodeBase *holder = script != nullptr ? script->GetParent() : nullptr;
        name = holder != nullptr ? CString(holder->Get_id()) : CString();
      }
      m_strWebTaskViewScript.AppendFormat(u"%s._ontaskview();", ScriptObjectReference(name));
    }
  } else {
    node->SaveAttribute(file, u"");
  }
  if (tagged)
    file->WriteText(u">");
  return false;
}

bool CSvgHandler::WebItemSave(qm::Writer *file, CSvgNodeBase *node, int depth) {
  if (node == nullptr || IsSkippedOnWeb(node->Get_pg_type()))
    return false;
  if (node != m_pRootObject)
    WebAttributeSave(file, node, depth);
  const int childDepth = IsTaglessOnWeb(node->Get_pg_type()) ? depth : depth + 1;
  bool content = false;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (WebItemSave(file, child, childDepth))
      content = true;
  WebAttributeClose(file, node, depth, content);
  return true;
}

void CSvgHandler::WebAttributeClose(qm::Writer *file, CSvgNodeBase *node, int depth, bool content) {
  if (IsTaglessOnWeb(node->Get_pg_type()))
    return;
  if (node == m_pRootObject) {
    file->WriteText(u"\n<script id=\"ID_TASKVIEW\" type=\"text/javascript\">\nfunction "
                    u"main_taskview()\n{\n");
    CString statements = m_strWebTaskViewScript;
    int position = 0;
    for (CString piece = statements.Tokenize(u";", position); position >= 0;
         piece = statements.Tokenize(u";", position)) {
      file->WriteText(u"\t");
      file->WriteText(piece);
      file->WriteText(u";\n");
    }
    file->WriteText(u"\tDraw_All(window[root_obj_id]);\n}\n</script>\n");
    if (m_pGlobalClass != nullptr)
      m_pGlobalClass->ForEachGlobalPage([&](CSvgHandler &global) {
        for (CSvgNodeBase *variable : *global.GetGlobalVariableList()) {
          file->WriteText(u"<pg-attribute\n\tid=\"");
          file->WriteText(CSvgNodeBase::EscapeXml(variable->Get_id()));
          file->WriteText(u"\"\n");
          variable->SaveAttribute(file, u"");
          file->WriteText(u">\n</pg-attribute>\n");
        }
        return true;
      });
  }
  if (content)
    file->WriteText(WebIndent(depth));
  file->WriteText(u"</");
  file->WriteText(node->Get_pg_nodename());
  file->WriteText(u">");
}
