#pragma once
// What 2D and 3D page documents share when they hand their script texts to the project: the
// walk over a subtree's script text nodes and the choice of engine for one function. Each
// document gives its own page key, object names and script text node lookup.
#include "platform/String.h"
#include "sdk/page/ScriptText.h"

#include <vector>

class CPageProjectServices;
struct ScriptFunction;

// Calls visit with the script text node that findText answers for node and then for each of
// its descendants, in pre-order; nothing for a null node.
template <class Node, class FindText, class Visit>
void ForEachScriptText(Node *node, const FindText &findText, const Visit &visit) {
  if (node == nullptr)
    return;
  if (auto *cdata = findText(node))
    visit(cdata);
  for (Node *child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    ForEachScriptText(child, findText, visit);
}

// The node's functions: event handlers first, then the others.
std::vector<const ScriptFunction *> FunctionsOf(CScriptTextNode &cdata);

// Compiles one function through project: "_ontask" in the task engine, any other in the event
// engine; false, with a notice, without a project.
bool RegisterPageFunction(CPageProjectServices *project, CScriptTextNode *cdata,
                          const CString &page, const CString &object, const CString &name,
                          const CString &text);
// Lists one function's names in the engine RegisterPageFunction would choose; a notice
// without a project.
void AddPageFunctionList(CPageProjectServices *project, CScriptTextNode *cdata, const CString &page,
                         const CString &object, const CString &name);
// Takes every function of the object out of both engines; a notice without a project.
void RemoveObjectScripts(CPageProjectServices *project, CScriptTextNode *cdata, const CString &page,
                         const CString &object);
