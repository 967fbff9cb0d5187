#pragma once
// Test helper for the array library: an active project that collects the library's reports,
// and values made from a type, a shape and element values.
#include "sdk/script/FunctionHandler.h"
#include "sdk/varix/Varix.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

class CQMRProject;

namespace qm::test {

class VarixTest : public ::testing::Test {
protected:
  VarixTest();
  ~VarixTest() override;

  // The messages reported so far, oldest first.
  std::vector<CString> Reports() const;

  static std::unique_ptr<Varix> Make(int type, std::vector<int> shape,
                                     std::initializer_list<double> values) {
    auto v = std::make_unique<Varix>();
    EXPECT_TRUE(v->Create(type, std::move(shape)));
    int i = 0;
    for (double x : values)
      EXPECT_TRUE(v->Set_flat(x, i++));
    return v;
  }

  static std::vector<double> Values(const Varix &v) {
    std::vector<double> values;
    for (int i = 0; i < v.GetCount(); ++i)
      values.push_back(v.Get_flat(i));
    return values;
  }

private:
  // Made in the support source, where the project's class is known.
  std::unique_ptr<CQMRProject> m_ownedProject;

protected:
  CQMRProject &m_project;
};

} // namespace qm::test
