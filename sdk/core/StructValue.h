#pragma once
// Operations inside packed structure values: initial values of members, copies with pointer
// members re-pointed, members resolved by path into a descriptor or set by path. Offsets are
// byte offsets from the block's base; every store is checked against the block's allocation
// size, and subscripts outside their dimensions are refused.
#include "platform/Export.h"
#include "platform/String.h"

#include <vector>

struct StructItem;
struct StructMemberItem;
struct VariableStruct;

// Field n (from 0) of a list separated by ',' or ';', empty fields skipped; empty when there
// are fewer fields.
QM_EXPORT CString GetInitialValueField(const CString &text, int n);
// Stores text into element elementIndex of member, whose element lies at base + offset.
// Pointer members: a text naming a member of holder ("&a", "*a" or "a") points the pointer at
// that member of the holder's instance at holderStart; any other text is stored into the
// pointer's target. False for a null base and for codes 5 to 7.
bool SetMemberInitialValue(void *base, int offset, const StructMemberItem &member,
                           const CString &text, const StructItem *holder, int holderStart,
                           int elementIndex = 0);
// Writes the declared initial values of every member of the instance of item at start within
// a block of allocationSize bytes; stops an instance, with a message box, at a member that
// would pass the block.
void ApplyStructInitialValues(void *base, const StructItem *item, int start, int allocationSize);
// Copies the instance of item at start from source to dest: strings are assigned, pointer
// members are pointed at the destination's own members, the rest is copied byte for byte.
// String slots of both blocks must be constructed (AllocateValueMemory does that).
void CopyStructMemory(void *dest, const void *source, const StructItem *item, int start);
// Points the pointer member that path names ("p", "inner[1].p") back at its declared target.
void BindPointerMemberByPath(void *base, const CString &path, const StructItem *item, int start);
// Stores value into the member that path names. With a variable name the path begins with the
// variable ("var[1].a.b", subscripts within variableDims); without, with a member. False when
// the path does not resolve or passes the block; report shows the reason in a message box.
bool SetStructMemberByName(const StructItem *item, const CString &path, const CString &value,
                           const CString &variableName, const std::vector<int> &variableDims,
                           void *base, int allocationSize, bool report);
// Fills type, pValue, count, dimension, size and pMemberItem (pStructItem for a whole
// structure) from a path that begins with the variable; false when it does not resolve.
bool GetArrayMemberPointer(const StructItem *item, const CString &path,
                           const std::vector<int> &variableDims, void *base, int allocationSize,
                           VariableStruct &descriptor);
// The same for a path that begins with a member of one instance at base.
bool GetStructMemberPointer(const StructItem *item, const CString &path, void *base,
                            int allocationSize, VariableStruct &descriptor);
// True for the parameter structure of a transfer link: seven members or more, the seventh
// named "param_to".
bool IsTransferStruct(const StructItem *item);
