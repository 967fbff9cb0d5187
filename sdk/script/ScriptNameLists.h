#pragma once
// The names a script preprocessor keeps around its engine, the same for Lua and JavaScript:
// the functions that scripts may call, the reserved words, the dotted paths of the page
// functions grouped by page with an index of where each page's paths stand, and the return
// counts of global and object functions. Both preprocessors resolve a called word through them.
#include "platform/String.h"

#include <map>
#include <vector>

class CScriptProjectServices;

// True when list holds name.
bool ContainsName(const std::vector<CString> &list, const CString &name);
// Appends name unless list holds it.
void AppendNameOnce(std::vector<CString> &list, const CString &name);

class ScriptNameLists {
public:
  struct PageIndexRecord {
    CString page;
    int first = 0;
    int end = 0;
  };

  // 1-based position of name in the first count entries of list (the page's entries of
  // m_FunctionPaths when page is given and the index holds it); 0 when absent.
  int FindName(const CString &name, const std::vector<CString> &list, int count,
               const CString &page) const;
  // The position after the last entry of the page; 0 when none.
  static int FindPageEnd(const CString &page, const std::vector<CString> &list);
  void RebuildPageIndex();
  // Reads a reserved-word file: words split at ",", ";" and line ends; a piece that begins
  // with "*" or "//" ends its line. A missing file leaves the map empty.
  void LoadReservedWords(const CString &path);
  // Reads the engine's reserved-word file from the executable's folder. A missing file is
  // reported with missingFormat (its path for "%s") to the project, when there is one, and in
  // a message box; the map is then left empty.
  void LoadReservedWordsFile(CScriptProjectServices *project, const char16_t *fileName,
                             const char16_t *missingFormat);

  const std::vector<CString> &GetFunctionPaths() const { return m_FunctionPaths; }
  const std::vector<PageIndexRecord> &GetPageIndex() const { return m_PageIndex; }
  const std::vector<CString> &GetSystemFunctionNames() const { return m_SystemFunctionNames; }
  const std::map<CString, int> &GetReservedWords() const { return m_ReservedWords; }
  const std::map<CString, unsigned> &GetGlobalReturnCounts() const { return m_GlobalReturnCounts; }
  const std::map<CString, unsigned> &GetObjectReturnCounts() const { return m_ObjectReturnCounts; }

protected:
  // Lists a page function's path (page not empty) under key, keeping each page's paths
  // together, or a page-less function's name.
  void AddFunctionName(const CString &page, const CString &object, const CString &function,
                       const CString &key);
  // Unlists the paths equal to key or below it (key followed by ".", or key itself when it
  // ends with "."); they also leave the object return counts. The removed paths, in order.
  std::vector<CString> RemoveFunctionPaths(const CString &key);
  // The known path that a call of word from the object of the page names: the object's own
  // functions first, then those of enclosing objects and of the page; empty when none.
  CString FindCalledPath(const CString &page, const CString &object, const CString &word) const;
  void ClearNameLists();

  std::vector<CString> m_InternalFunctionNames;
  std::vector<CString> m_SystemFunctionNames;
  std::vector<CString> m_FunctionPaths;
  std::vector<CString> m_PageNames;
  std::vector<CString> m_PageLevelFunctionPaths;
  std::map<CString, int> m_ReservedWords;
  std::map<CString, unsigned> m_GlobalReturnCounts;
  std::vector<PageIndexRecord> m_PageIndex;
  bool m_bPageIndexValid = false;
  std::map<CString, unsigned> m_ObjectReturnCounts;
};
