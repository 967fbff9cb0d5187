/*
 * Keeps flat lists of reserved words, page names and dotted function paths, and finds the path
 * that a called word stands for. AddFunctionName places a new path after the last one of its page
 * while the page index is valid. The index holds a range of m_FunctionPaths for a page, so
 * FindName can search that part alone; an insertion or removal shifts the positions and needs
 * RebuildPageIndex.
 */
#include "sdk/script/ScriptNameLists.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/script/ScriptProjectServices.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// The part before the first dot: main for main.tank1._onclick, the whole text without a dot.
CString PageOf(const CString &path) {
  const int dot = path.Find(u'.');
  return dot < 0 ? path : path.Left(dot);
}

} // namespace

bool ContainsName(const std::vector<CString> &list, const CString &name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

void AppendNameOnce(std::vector<CString> &list, const CString &name) {
  if (!ContainsName(list, name))
    list.push_back(name);
}

void ScriptNameLists::LoadReservedWordsFile(CScriptProjectServices *project,
                                            const char16_t *fileName,
                                            const char16_t *missingFormat) {
  const CString path = qm::ExecutableFolder() + fileName;
  if (!qm::FileExists(path)) {
    CString message;
    message.Format(missingFormat, path.GetString());
    if (project != nullptr)
      project->ReportMessage(message, message);
    qm::MessageBox(message, CString(), qm::MB_OK);
  }
  // Also runs for a missing file: the old words are cleared and none are read, which leaves the
  // list empty.
  LoadReservedWords(path);
}

void ScriptNameLists::LoadReservedWords(const CString &path) {
  m_ReservedWords.clear();
  std::ifstream file(qm::ToUtf8(path));
  std::string line;
  // A line "if, break; // loops" gives if and break, then stops at the comment.
  while (std::getline(file, line)) {
    const CString text = qm::FromUtf8(line);
    int pos = 0;
    // A piece ends the line when it is empty (the tokenizer's end), or a comment.
    for (CString piece = text.Tokenize(u",;\r\n", pos); pos >= 0;
         piece = text.Tokenize(u",;\r\n", pos)) {
      piece.Trim();
      if (piece.IsEmpty() || piece[0] == u'*' || piece.View().starts_with(u"//"))
        break;
      m_ReservedWords[piece] = 1;
    }
  }
}

void ScriptNameLists::ClearNameLists() {
  m_ReservedWords.clear();
  m_InternalFunctionNames.clear();
  m_SystemFunctionNames.clear();
  m_FunctionPaths.clear();
  m_PageNames.clear();
  m_PageLevelFunctionPaths.clear();
  m_PageIndex.clear();
  m_ObjectReturnCounts.clear();
}

void ScriptNameLists::AddFunctionName(const CString &page, const CString &object,
                                      const CString &function, const CString &key) {
  if (page.IsEmpty()) {
    // The empty page keeps FindName off the page index, whose ranges fit only m_FunctionPaths.
    if (FindName(function, m_InternalFunctionNames,
                 static_cast<int>(m_InternalFunctionNames.size()), CString()) == 0)
      m_InternalFunctionNames.push_back(function);
    return;
  }
  if (object.IsEmpty() &&
      FindName(key, m_PageLevelFunctionPaths, static_cast<int>(m_PageLevelFunctionPaths.size()),
               CString()) == 0)
    m_PageLevelFunctionPaths.push_back(key);
  if (!ContainsName(m_PageNames, page)) {
    m_PageNames.push_back(page);
    // The index has no record of the new page. Until it is rebuilt, paths are appended and
    // FindName searches the whole list.
    m_bPageIndexValid = false;
  }
  if (ContainsName(m_FunctionPaths, key))
    return;
  // With main.a, main.b and menu.c listed, main.d goes in at index 2, before menu.c.
  const int end = m_bPageIndexValid ? FindPageEnd(page, m_FunctionPaths) : 0;
  if (end > 0) {
    m_FunctionPaths.insert(m_FunctionPaths.begin() + end, key);
    RebuildPageIndex();
  } else {
    m_FunctionPaths.push_back(key);
  }
}

std::vector<CString> ScriptNameLists::RemoveFunctionPaths(const CString &key) {
  // The closing dot keeps main.tank1 from also removing main.tank10.start.
  const CString prefix = key.View().ends_with(u".") ? key : key + u".";
  std::vector<CString> removed;
  for (auto it = m_FunctionPaths.begin(); it != m_FunctionPaths.end();) {
    if (it->View().starts_with(prefix.View()) || *it == key) {
      // Done while the path still exists; the erase below destroys it.
      m_ObjectReturnCounts.erase(*it);
      removed.push_back(*it);
      it = m_FunctionPaths.erase(it);
    } else {
      ++it;
    }
  }
  if (!removed.empty())
    RebuildPageIndex();
  return removed;
}

// Searches from the calling object outwards. For start called in group.tank1 on main it tries
// main.group.tank1.start, main.group.start and main.start, then gives the empty text. A dotted
// word is tried below the object itself first, then beside it: pump.stop gives
// main.group.tank1.pump.stop, then main.group.pump.stop.
CString ScriptNameLists::FindCalledPath(const CString &page, const CString &object,
                                        const CString &word) const {
  const auto known = [&](const CString &path) {
    return FindName(path, m_FunctionPaths, static_cast<int>(m_FunctionPaths.size()), page) > 0;
  };
  const bool dotted = word.Find(u'.') >= 0;
  CString candidate;
  if (!dotted) {
    candidate = object.IsEmpty() ? word : object + u"." + word;
  } else if (!object.IsEmpty()) {
    const CString own = page + u"." + object + u"." + word;
    if (known(own))
      return own;
    const int objectDot = object.ReverseFind(u'.');
    candidate = objectDot < 0 ? word : object.Left(objectDot) + u"." + word;
  } else {
    candidate = word;
  }
  CString path = candidate;
  if (!page.IsEmpty() && (!dotted || !ContainsName(m_PageNames, word.Left(word.Find(u'.')))))
    path = page + u"." + candidate;
  for (;;) {
    if (known(path))
      return path;
    // Each step cuts out the part before the function name. With only two parts left, as in
    // main.start, there is nothing more to cut.
    const int last = path.ReverseFind(u'.');
    const int before = last > 0 ? path.Left(last).ReverseFind(u'.') : -1;
    if (before < 0)
      return CString();
    path = path.Left(before) + path.Mid(last);
  }
}

// main.a, main.b, menu.c give the ranges 0 to 2 and 2 to 3, the end not included. A record closes
// where the next page first appears, so the paths of a page must stand together.
void ScriptNameLists::RebuildPageIndex() {
  m_PageIndex.clear();
  for (int i = 0; i < static_cast<int>(m_FunctionPaths.size()); ++i) {
    const CString page = PageOf(m_FunctionPaths[i]);
    const bool known =
        std::any_of(m_PageIndex.begin(), m_PageIndex.end(),
                    [&](const PageIndexRecord &record) { return record.page == page; });
    if (known)
      continue;
    if (!m_PageIndex.empty())
      m_PageIndex.back().end = i;
    m_PageIndex.push_back({page, i, i});
  }
  if (!m_PageIndex.empty())
    m_PageIndex.back().end = static_cast<int>(m_FunctionPaths.size());
  m_bPageIndexValid = true;
}

int ScriptNameLists::FindPageEnd(const CString &page, const std::vector<CString> &list) {
  if (page.IsEmpty())
    return 0;
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
    if (PageOf(list[i]) == page)
      return i + 1;
  return 0;
}

// Gives the position counted from one, so that 0 can mean not found.
int ScriptNameLists::FindName(const CString &name, const std::vector<CString> &list, int count,
                              const CString &page) const {
  if (list.empty())
    return 0;
  int first = 0;
  int end = std::min(count, static_cast<int>(list.size()));
  // A record replaces count as the limit; a page without a record falls back to the whole list up
  // to count.
  if (!page.IsEmpty() && m_bPageIndexValid) {
    for (const PageIndexRecord &record : m_PageIndex) {
      if (record.page == page) {
        first = record.first;
        end = std::min(record.end, static_cast<int>(list.size()));
        break;
      }
    }
  }
  for (int i = first; i < end; ++i)
    if (list[i] == name)
      return i + 1;
  return 0;
}
