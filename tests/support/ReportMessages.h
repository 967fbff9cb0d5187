#pragma once
// The messages a project has reported, as UTF-8 for comparing with narrow literals.
#include "platform/String.h"
#include "sdk/project/QMRProject.h"

#include <string>
#include <vector>

inline std::vector<std::string> ReportMessages(const CQMRProject &project) {
  std::vector<std::string> out;
  for (const CQMRProject::Report &report : project.GetReports())
    out.push_back(qm::ToUtf8(report.message));
  return out;
}
