#pragma once
// What the page-file handlers of the symbol libraries share about their file records: adding
// a listed file and finding a record's page by file name.
#include "platform/String.h"
#include "sdk/core/FixedText.h"
#include "sdk/svg/SvgHandler.h"

#include <memory>
#include <vector>

class CQMRProject;

// Appends a record of a listed file, not read yet, whose page knows the project and its
// relative file name. Texts longer than their fields are cut.
template <typename Record>
void AppendFileRecord(std::vector<std::unique_ptr<Record>> &files, CQMRProject *project,
                      const char16_t *attribute, const char16_t *fileName) {
  auto record = std::make_unique<Record>();
  CopyFixedText(record->szAttributeName, attribute);
  CopyFixedText(record->szFileName, fileName);
  record->svgHandler.SetProjectClass(project);
  record->svgHandler.SetRelativeFileName(record->szFileName);
  files.push_back(std::move(record));
}

// The page of the first record whose file name matches, letter case ignored; null when none.
template <typename Record>
CSvgHandler *FindFileRecordPage(const std::vector<std::unique_ptr<Record>> &files,
                                const char16_t *fileName) {
  const CString wanted = fileName;
  for (const auto &record : files)
    if (wanted.CompareNoCase(record->szFileName) == 0)
      return &record->svgHandler;
  return nullptr;
}
