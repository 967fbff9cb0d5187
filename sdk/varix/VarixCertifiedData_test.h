#pragma once
// Test helper: NIST's certified least-squares problems under tests/fixtures/varix/strd, and the
// count of correct significant digits against a certified value.
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qm::test {

// A certified least-squares problem: the parameter estimates and their standard deviations of
// the lines "B<k> estimate deviation" in their order, the residual standard deviation, and the
// rows of numbers (y, then the predictors) after the last line that begins with "Data:".
struct CertifiedProblem {
  std::vector<double> estimates, deviations;
  double residualDeviation = 0;
  std::vector<std::vector<double>> rows;
};

inline CertifiedProblem ReadCertifiedProblem(const std::string &name) {
  std::ifstream in(std::string(QM_FIXTURES_DIR) + "/varix/strd/" + name);
  EXPECT_TRUE(in.good()) << name;
  CertifiedProblem problem;
  const std::regex estimate(R"(^\s*B\d+\s+(\S+)\s+(\S+)\s*$)");
  const std::regex deviation(R"(^\s*Standard Deviation\s+(\S+)\s*$)");
  std::string line;
  std::vector<std::string> lines;
  std::size_t dataHeader = 0;
  while (std::getline(in, line)) {
    lines.push_back(line);
    std::smatch m;
    if (std::regex_match(line, m, estimate)) {
      problem.estimates.push_back(std::stod(m[1].str()));
      problem.deviations.push_back(std::stod(m[2].str()));
    } else if (std::regex_match(line, m, deviation)) {
      problem.residualDeviation = std::stod(m[1].str());
    }
    if (line.rfind("Data:", 0) == 0)
      dataHeader = lines.size();
  }
  for (std::size_t i = dataHeader; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    std::vector<double> row;
    double v = 0;
    while (fields >> v)
      row.push_back(v);
    if (!row.empty())
      problem.rows.push_back(row);
  }
  return problem;
}

// Correct significant digits of a against the certified c, at most 15 (the certified digits);
// absolute digits where c is 0.
inline double LogRelativeError(double a, double c) {
  if (!std::isfinite(a))
    return 0;
  const double error = c == 0 ? std::fabs(a) : std::fabs(a - c) / std::fabs(c);
  return error == 0 ? 15 : std::clamp(-std::log10(error), 0.0, 15.0);
}

} // namespace qm::test
