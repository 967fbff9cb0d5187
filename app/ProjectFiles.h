#pragma once
// The files of a project as the main program reads and writes them beside the library: the
// views a project file asks to reopen (pop-up trend windows, the start page) and the folders and
// files a new project starts with.
#include "platform/String.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// One "popup-trend" element of a project file.
struct PopupTrendEntry {
  float x = 0;
  float y = 0;
  float width = 600;
  float height = 300;
  int type = 1; // 1 project variables ("LOGIC" or no type), 0 database tags
  CString variables;
};

// What a project file asks to reopen after the library has loaded it.
struct ProjectViews {
  std::vector<PopupTrendEntry> popupTrends; // in document order
  CString startPage;                        // the "activate-view" element's page; may be empty
};

// Walks node and its children, collecting the pop-up trends and the start page.
void ReadProjectViewElements(const pugi::xml_node &node, ProjectViews &views);
// Reads a project file; false when it cannot be read or parsed (error says why).
bool ReadProjectViews(const CString &projectFile, ProjectViews &views, CString &error);

// Whether a name can be a project's: a plain file name, no folder, no wildcard, not "." or "..".
bool IsPlainProjectName(const CString &name);
// The text of a new project's file and of its empty global definitions file.
CString NewProjectFileText(const CString &projectName);
CString NewGlobalFileText();

// Brings a chosen file to target inside the project, asking first: whether to overwrite (Yes
// and No) when target exists, else whether to copy (OK and Cancel); word names the project's
// folder in the questions. True when the file is in place (copied, or target is the chosen file
// itself); false when declined, or when the copy failed, after its message.
bool CopyIntoProjectFolder(const CString &chosen, const CString &target, const CString &word);

// Creates a project folder under parent: its sub-folders, a copy of the web pages of wwwSource
// (when that folder exists), the project file and the global file. Returns the project file's
// path, or an empty text with the reason in error.
CString CreateNewProject(const CString &parent, const CString &name, const CString &wwwSource,
                         CString &error);
