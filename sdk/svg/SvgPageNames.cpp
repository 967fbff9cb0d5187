/*
 * Stores a page's names: the file path and the external task name go into strings of their own,
 * the others through CopyFixedText into fixed fields.
 */
#include "sdk/svg/SvgPageNames.h"

#include "sdk/core/FixedText.h"

void CSvgPageNames::SetFileName(const char16_t *path) {
  m_fileName = path != nullptr ? CString(path) : CString();
}

void CSvgPageNames::SetPageName(const char16_t *name) {
  CopyFixedText(m_pageName, name);
}

void CSvgPageNames::SetRelativeFileName(const char16_t *name) {
  CopyFixedText(m_relativeFileName, name);
}

void CSvgPageNames::SetInternetAddress(const char16_t *address) {
  CopyFixedText(m_internetAddress, address);
}

void CSvgPageNames::SetExternalTaskName(const char16_t *name) {
  m_externalTaskName = name ? name : u"";
}

void CSvgPageNames::SetExternalTaskLibraryName(const char16_t *name) {
  CopyFixedText(m_externalTaskLibraryName, name);
  // Raised whatever the name, even an empty one; no setter here lowers it again.
  m_externalTaskLibrary = true;
}
