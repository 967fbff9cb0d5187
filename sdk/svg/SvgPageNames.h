#pragma once
// The names a page is known by: its file's whole path, its title (the key of its scripts), its
// name relative to the project folder, the base address of its images and the external task
// it stands for. The fixed-length names keep what fits their fields.
#include "platform/String.h"

class CSvgPageNames {
public:
  // Kept whole, however long: a path cut to a field would save the page elsewhere.
  const CString &GetFileName() const { return m_fileName; }
  void SetFileName(const char16_t *path);
  // At most kTitleLength characters are kept.
  const char16_t *GetPageName() const { return m_pageName; }
  void SetPageName(const char16_t *name);
  // At most kPathLength characters are kept.
  const char16_t *GetRelativeFileName() const { return m_relativeFileName; }
  void SetRelativeFileName(const char16_t *name);
  // At most kPathLength characters are kept.
  const char16_t *GetInternetAddress() const { return m_internetAddress; }
  void SetInternetAddress(const char16_t *address);

  bool IsExternalSvg() const { return m_externalSvg; }
  void SetExternalSvg(bool external) { m_externalSvg = external; }
  // A writable buffer of the name, valid until the name is next set. Null sets the empty name.
  char16_t *GetExternalTaskName() { return m_externalTaskName.GetBuffer(); }
  void SetExternalTaskName(const char16_t *name);
  // Setting the name (at most kTitleLength characters are kept) also marks the page as having
  // one.
  const char16_t *GetExternalTaskLibraryName() const { return m_externalTaskLibraryName; }
  void SetExternalTaskLibraryName(const char16_t *name);
  bool IsExternalTaskLibrary() const { return m_externalTaskLibrary; }

  static constexpr int kTitleLength = 63;
  static constexpr int kPathLength = 259;

private:
  CString m_fileName;
  char16_t m_pageName[kTitleLength + 1] = {};
  char16_t m_relativeFileName[kPathLength + 1] = {};
  char16_t m_internetAddress[kPathLength + 1] = {};
  bool m_externalSvg = false;
  CString m_externalTaskName;
  char16_t m_externalTaskLibraryName[kTitleLength + 1] = {};
  bool m_externalTaskLibrary = false;
};
