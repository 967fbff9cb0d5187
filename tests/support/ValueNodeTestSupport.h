#pragma once
// Test helper for the nodes that hold typed values: an active project with a struct registry,
// structure types built member by member, and the reports and message boxes they made.
#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/StructItem.h"
#include "sdk/svg/StructRegistry.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

class CQMRProject;

inline StructMemberItem ValueMember(int code, const char16_t *typeName, const char16_t *name,
                                    const char16_t *dims = u"", const char16_t *initial = u"",
                                    StructItem *nested = nullptr) {
  StructMemberItem member;
  member.type = code;
  member.typeName = typeName;
  member.name = name;
  member.initial = initial;
  member.nestedType = nested;
  member.dimensionText = dims;
  std::vector<int> sizes;
  ParseArrayDimensions(member.dimensionText, sizes);
  member.dimensions.assign(sizes.begin(), sizes.end());
  member.elementSize = code == DEF_STRUCT ? (nested ? nested->size : 0) : GetDataTypeSize(code);
  member.size = member.elementSize * MultiplyDimensions(sizes);
  return member;
}

class ValueNodeTest : public ::testing::Test {
protected:
  ValueNodeTest();
  ~ValueNodeTest() override;
  void SetUp() override;
  void TearDown() override;

  // Registers a structure type under a test header and returns the registry's record.
  StructItem *Declare(const char16_t *name, std::initializer_list<StructMemberItem> members);

  int ReportCount(const CString &text) const;
  bool Reported(const CString &text) const { return ReportCount(text) > 0; }
  bool Shown(const CString &text) const {
    for (const qm::ScriptedAnswerer::Message &message : answerer.Messages())
      if (message.text == text)
        return true;
    return false;
  }
  size_t ShownCount() const { return answerer.Messages().size(); }

  qm::ScriptedAnswerer answerer;

private:
  // Made in the support source, where the project's class is known.
  std::unique_ptr<CQMRProject> m_ownedProject;

protected:
  CQMRProject &project;
};
