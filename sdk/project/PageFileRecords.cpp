/*
 * Name, path, lock and report helpers that the record list template calls, kept here because some
 * need the full project type. Names are checked for length before a record is made, compared by
 * lowered key where case is ignored, and resolved against the folder when a file is read or saved.
 */
#include "sdk/project/PageFileRecords.h"

#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"

namespace {

// Only A to Z change, one unit for one unit, so a key is as long as its name and accented letters
// still differ by case.
char16_t KeyUnit(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

} // namespace

CString FileNameKey(const CString &name) {
  CString key = name;
  const int length = key.GetLength();
  char16_t *text = key.GetBuffer(length);
  for (int i = 0; i < length; ++i)
    text[i] = KeyUnit(text[i]);
  key.ReleaseBuffer(length);
  return key;
}

bool IsFileNameKey(const CString &key, const char16_t *name) {
  const char16_t *text = key.GetString();
  const int length = key.GetLength();
  if (name == nullptr)
    return length == 0;
  // The key must already be lowered: key "a.svg" matches "A.SVG", but a key "A.svg" matches
  // nothing. The terminator test stops a shorter name from being read past its end.
  for (int i = 0; i < length; ++i, ++name)
    if (*name == u'\0' || KeyUnit(*name) != text[i])
      return false;
  return *name == u'\0';
}

CString ResolveRecordPath(const CString &folder, const CString &name) {
  if (PathHasDrive(name) || (!name.IsEmpty() && (name[0] == u'/' || name[0] == u'\\')))
    return name;
  // No separator is added, so folder must end with one: "pages/" and "a.svg" give "pages/a.svg".
  return folder + name;
}

bool CheckRecordFileName(CQMRProject *project, const char16_t *name) {
  const CString text = name;
  if (text.GetLength() <= kMaxRecordFileName)
    return true;
  CString message;
  message.Format(u"error : file name longer than %d characters refused: %s", kMaxRecordFileName,
                 text.GetString());
  ReportToProject(project, message);
  return false;
}

CPageProjectServices *ProjectServicesOf(CQMRProject *project) {
  return project;
}

qm::RecursiveLock *GetFileListLock(CQMRProject *project, qm::RecursiveLock &own) {
  // Only the address of own is passed on, so own must outlive the use of the result.
  return project != nullptr ? &project->GetPageHandler().GetLock() : &own;
}

void ReportToProject(CQMRProject *project, const CString &message) {
  if (project != nullptr)
    project->ReportMessage(message, CString());
}
