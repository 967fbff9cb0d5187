#pragma once
// Golden text files of the tests: a text compared line by line with the file at a path, so that
// a difference names its line. With QM_WRITE_GOLDENS set in the environment the text is written
// there first (to make or renew a golden after a deliberate change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace qm::test {

inline void ExpectMatchesGoldenText(const std::string &text, const std::string &file) {
  if (std::getenv("QM_WRITE_GOLDENS") != nullptr)
    std::ofstream(file, std::ios::binary) << text;
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good()) << file;
  std::ostringstream golden;
  golden << in.rdbuf();
  std::istringstream now(text), then(golden.str());
  std::string a, b;
  int line = 0;
  while (std::getline(now, a)) {
    ++line;
    ASSERT_TRUE(std::getline(then, b)) << file << " ends before line " << line;
    EXPECT_EQ(a, b) << file << " line " << line;
  }
  EXPECT_FALSE(std::getline(then, b)) << file << " has more lines than " << line;
}

} // namespace qm::test
