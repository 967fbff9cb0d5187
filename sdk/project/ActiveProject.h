#pragma once
// The project the library works for, for the files that only hand it on (to a window, a web
// file read) and so need not include the project's own header.
class CQMRProject;

// The project the library works for; null when none. Set by whoever creates the project.
CQMRProject *GetActiveProject();
void SetActiveProject(CQMRProject *project);
