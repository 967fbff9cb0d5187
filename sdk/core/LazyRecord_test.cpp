/*
 * Checks that reading or resetting an empty LazyRecord creates nothing, and that a record once
 * created keeps its address through a reset and assignments.
 */
#include "sdk/core/LazyRecord.h"

#include "sdk/core/VariableStruct.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LazyRecord, ReadsTheDefaultRecordUntilFirstUse) {
  const LazyRecord<VariableStruct> record;
  EXPECT_FALSE(record.IsCreated());
  EXPECT_EQ(record.Read().type, -1);
  EXPECT_EQ(record.Read().pValue, nullptr);
  EXPECT_EQ(std::u16string(record.Read().value), u"N/A");
  LazyRecord<VariableStruct> reset;
  reset.Reset();
  EXPECT_FALSE(reset.IsCreated());
}

TEST(LazyRecord, KeepsItsAddressThroughResetsAndAssignments) {
  LazyRecord<VariableStruct> record;
  VariableStruct *address = record.Get();
  int value = 5;
  address->type = 0;
  address->pValue = &value;
  EXPECT_EQ(record.Read().pValue, &value);
  record.Reset();
  EXPECT_EQ(record.Get(), address);
  EXPECT_EQ(address->pValue, nullptr);
  VariableStruct other;
  other.type = 2;
  record.Assign(other);
  LazyRecord<VariableStruct> copy(record);
  // The empty source reads as the default record, which is copied into the existing one: type goes
  // from 2 to -1 at the same address, while the copy made before keeps 2.
  record = LazyRecord<VariableStruct>();
  EXPECT_EQ(record.Get(), address);
  EXPECT_EQ(address->type, -1);
  EXPECT_EQ(copy.Read().type, 2);
  EXPECT_NE(&copy.Read(), address);
}

} // namespace
