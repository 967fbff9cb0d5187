#pragma once
// Test helper: the reference tables under tests/fixtures/varix, read as rows of text fields
// (the header line skipped), the data sets as named lists of doubles, and double values made
// of them.
#include "sdk/varix/Varix.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qm::test {

inline std::vector<std::vector<std::string>> ReadVarixTable(const std::string &name,
                                                            bool header = true) {
  std::ifstream in(std::string(QM_FIXTURES_DIR) + "/varix/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  if (header)
    std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, ','))
      fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// Lines "name,v1,v2,..." as name -> values.
inline std::map<std::string, std::vector<double>> ReadVarixDataSets(const std::string &name) {
  std::map<std::string, std::vector<double>> sets;
  for (const auto &row : ReadVarixTable(name, false)) {
    auto &values = sets[row[0]];
    for (std::size_t i = 1; i < row.size(); ++i)
      values.push_back(std::stod(row[i]));
  }
  return sets;
}

// A double value of the shape (a vector of the values when the shape is empty).
inline std::unique_ptr<Varix> VarixFromValues(const std::vector<double> &values,
                                              std::vector<int> shape = {}) {
  if (shape.empty())
    shape = {static_cast<int>(values.size())};
  auto v = std::make_unique<Varix>();
  v->Create(2, std::move(shape));
  for (std::size_t i = 0; i < values.size() && static_cast<int>(i) < v->GetCount(); ++i)
    v->Set_flat(values[i], static_cast<int>(i));
  return v;
}

} // namespace qm::test
