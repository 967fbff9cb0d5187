#pragma once
// The in-memory record of one database tag, and the operations that allocate and fill its two
// value blocks (the current value and the previous one, against which history detects a change)
// from its value text.
#include "platform/String.h"
#include "sdk/core/DataType.h"

#include <cstdint>

class CSvgNodeBase;

// One tag. The record owns its two value blocks: typed memory of `type` with `count` elements
// (one element when count is below 2; none for structures and unknown codes). While blocks
// exist, `type` and `count` describe them: change either only after ReleaseValueMemory.
struct DBDataStruct {
  DBDataStruct() = default;
  DBDataStruct(const DBDataStruct &) = delete;
  DBDataStruct &operator=(const DBDataStruct &) = delete;
  // Frees the value blocks still held.
  ~DBDataStruct();

  // Frees both value blocks by the record's type and element count and nulls both pointers.
  void ReleaseValueMemory();

  bool bound = true;
  CSvgNodeBase *pNode = nullptr; // the bound page variable, borrowed
  CString tagId;                 // "@" SYSID "." VARIABLE
  CString key;                   // SYSID "." VARIABLE
  CString variable;              // VARIABLE without its dimension text
  CString value;                 // VALUE; array elements separated by ";"
  CString sysId;
  CString pageName;
  CString history; // "true" or "false"
  CString description;
  CString historyTable; // empty until set
  DataTypeCode type = -1;
  void *pValue = nullptr;    // current value block
  void *pOldValue = nullptr; // previous value block
  std::int32_t count = 0;    // 0 or 1 for a single value
  CString dimension;         // one bracketed size per dimension, empty for a scalar
  // Set when the value was given anew (a scalar tag made, any tag modified): both blocks then
  // hold it, so the next history pass records it without a change to detect.
  bool historyDue = false;
};

// Allocate the current (CreateVariable) or previous (CreateOldVariable) value block from the
// record's type and count and fill it from the value text; an unknown type shows a message and
// leaves the block null. The block must not exist yet.
void CreateVariable(DBDataStruct *record);
void CreateOldVariable(DBDataStruct *record);
// Fill the existing current or previous block again from the value text; array elements
// without a piece keep their values. A missing block shows a message.
void SetInitialValue(DBDataStruct *record);
void SetInitialOldValue(DBDataStruct *record);

// The bool of a value text: "0" and "false" (any case) are false; every other text, the empty
// one included, is true.
bool ParseTagBool(CString text);
// Parses text into element index of a block of a value type (0 to 4): int and float by the C
// library's rules, bool by ParseTagBool, string as it is.
void StoreTagElement(void *block, int type, int index, const CString &text);
