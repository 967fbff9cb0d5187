/*
 * Reads and writes values of structure types in raw memory, guided by the member records of a
 * StructItem. Offsets are found by adding up member sizes in declaration order, which works
 * because values are packed. One group of functions walks a whole instance recursively to apply
 * initial values, copy it or rebind a pointer; another resolves a dotted path such as "v[1].in.x"
 * to an offset, then stores a text there or fills a descriptor. Pointer members are bound to a
 * sibling in the same instance, so the walks carry the instance's start along with the current
 * offset.
 */
#include "sdk/core/StructValue.h"
#include "platform/Ui.h"

#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/ElementValue.h"
#include "sdk/core/NestingLimit.h"
#include "sdk/core/Notice.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

unsigned char *Bytes(void *p) {
  return static_cast<unsigned char *>(p);
}

// The name without one leading '&' or '*'.
CString WithoutPointerMark(const CString &name) {
  if (name[0] == u'&' || name[0] == u'*')
    return name.Mid(1);
  return name;
}

// Offset of the member named name (leading marks ignored on both sides) from its instance's
// start; nullopt when no member has that name.
std::optional<std::int64_t> MemberOffset(const StructItem &item, const CString &name) {
  // Stripping both sides lets an initial text of "&x" or "x" find a member declared as "x" or
  // "*x".
  const CString wanted = WithoutPointerMark(name);
  std::int64_t offset = 0;
  for (const StructMemberItem &member : item.members) {
    if (WithoutPointerMark(member.name) == wanted)
      return offset;
    offset += member.size;
  }
  return std::nullopt;
}

// Copies the address bytewise because packed members may lie at addresses not aligned for a
// pointer.
void StorePointer(unsigned char *at, const void *target) {
  std::memcpy(at, &target, sizeof(target));
}

// One segment of a member path: a name and its subscripts.
struct PathSegment {
  CString name;
  std::vector<int> indices;
  bool hasSubscripts = false;
};

PathSegment ParseSegment(const CString &text) {
  PathSegment segment;
  const int bracket = text.Find(u'[');
  // A bracket at position 0 leaves no name before it, so such a text is kept whole as the name.
  if (bracket > 0) {
    segment.name = text.Left(bracket);
    segment.hasSubscripts = true;
    ParseArrayIndices(text.Mid(bracket), segment.indices);
  } else {
    segment.name = text;
  }
  return segment;
}

// Gives at least one part: "a.b" gives "a" and "b", and a path without a dot gives itself.
std::vector<CString> SplitPath(const CString &path) {
  std::vector<CString> parts;
  int start = 0;
  for (int dot = path.Find(u'.'); dot >= 0; dot = path.Find(u'.', start)) {
    parts.push_back(path.Mid(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(path.Mid(start));
  return parts;
}

// Row-major offset of indices, each inside its size; nullopt otherwise.
std::optional<std::int64_t> CheckedFlatIndex(const std::vector<int> &sizes,
                                             const std::vector<int> &indices) {
  // The number of subscripts must equal the number of dimensions, so a partly subscripted array is
  // refused.
  if (sizes.size() != indices.size())
    return std::nullopt;
  std::int64_t offset = 0;
  for (size_t k = 0; k < sizes.size(); ++k) {
    if (indices[k] < 0 || indices[k] >= sizes[k])
      return std::nullopt;
    // For sizes {2, 3} and indices {1, 2}: 0 * 2 + 1 = 1, then 1 * 3 + 2 = 5, the last of six
    // elements.
    offset = offset * sizes[k] + indices[k];
  }
  return offset;
}

// The sum is made in 64 bits, so an offset near the top of the int range cannot wrap and pass the
// check.
bool IsInside(std::int64_t offset, std::int64_t length, int allocationSize) {
  return offset >= 0 && length >= 0 && offset + length <= allocationSize;
}

// Writes the initial values of one instance beginning at start, going into nested structures
// element by element. The allocation size counts from base, not from start.
void ApplyInstance(unsigned char *base, const StructItem &item, std::int64_t start,
                   int allocationSize, int depth) {
  // Levels 0 to kMaxNestingDepth are filled; the bound also ends the walk of a type that contains
  // itself.
  if (depth > kMaxNestingDepth)
    return;
  std::int64_t offset = start;
  for (const StructMemberItem &member : item.members) {
    const std::int64_t memberStart = offset;
    if (member.type == DEF_STRUCT) {
      // Without a nested type there is nothing to walk, but the member's size is still added below
      // so that later members keep their offsets.
      const int elements = member.nestedType ? MultiplyDimensions(member.dimensions) : 0;
      for (int k = 0; k < elements; ++k)
        ApplyInstance(base, *member.nestedType, offset + std::int64_t(k) * member.elementSize,
                      allocationSize, depth + 1);
    } else {
      const int elements = MultiplyDimensions(member.dimensions);
      for (int j = 0; j < elements; ++j) {
        const std::int64_t at = offset + std::int64_t(j) * member.elementSize;
        if (!IsInside(at, member.elementSize, allocationSize)) {
          CString text;
          text.Format(u"error : Memory allocation size over the set value offset. (%s)",
                      member.name);
          ShowNotice(text, qm::MB_ICONERROR);
          // Ends this instance only: a caller filling an enclosing structure goes on with its next
          // element or member.
          return;
        }
        // An array takes one field per element, so "1,2,3" gives element 1 the text "2"; a scalar
        // takes the whole text, separators included.
        const CString initial =
            member.dimensions.empty() ? member.initial : GetInitialValueField(member.initial, j);
        SetMemberInitialValue(base, static_cast<int>(at), member, initial, &item,
                              static_cast<int>(start), j);
      }
    }
    offset = memberStart + member.size;
  }
}

// Copies one instance member by member instead of as one block, since pointers and strings cannot
// be taken over bytewise. No bounds are checked: both blocks must hold the whole instance from
// start on.
void CopyInstance(unsigned char *dest, const unsigned char *source, const StructItem &item,
                  std::int64_t start, int depth) {
  if (depth > kMaxNestingDepth)
    return;
  std::int64_t offset = start;
  for (const StructMemberItem &member : item.members) {
    const int elements = MultiplyDimensions(member.dimensions);
    if (member.type == DEF_STRUCT && member.nestedType) {
      for (int k = 0; k < elements; ++k)
        CopyInstance(dest, source, *member.nestedType,
                     offset + std::int64_t(k) * member.elementSize, depth + 1);
    } else if (IsPointerDataType(member.type)) {
      // The source's address would point into the source's memory, so the pointer is set to the
      // sibling named by its initial text within dest. When no sibling has that name, dest keeps
      // the pointer it had.
      if (const auto target = MemberOffset(item, member.initial))
        StorePointer(dest + offset, dest + start + *target);
    } else if (member.type == DEF_STRING && member.elementSize == sizeof(CString)) {
      // Strings go through their slots one by one; copying the bytes of a CString would leave two
      // objects holding the same buffer.
      for (int k = 0; k < elements; ++k) {
        const std::int64_t at = offset + std::int64_t(k) * member.elementSize;
        SetStringSlot(dest + at, GetStringSlot(source + at));
      }
    } else if (member.size > 0) {
      // The size covers all elements, so an array of plain values is copied in one step.
      std::memcpy(dest + offset, source + offset, static_cast<size_t>(member.size));
    }
    offset += member.size;
  }
}

// Follows the path one segment per call and, at its last segment, points a pointer member at the
// sibling its initial text names. A path that does not resolve changes nothing and gives no
// notice.
void BindInstance(unsigned char *base, const CString &path, const StructItem &item,
                  std::int64_t start, int depth) {
  if (depth > kMaxNestingDepth)
    return;
  const int dot = path.Find(u'.');
  const CString head = dot >= 0 ? path.Left(dot) : path;
  const CString rest = dot >= 0 ? path.Mid(dot + 1) : CString();
  const PathSegment segment = ParseSegment(head);
  std::int64_t offset = start;
  for (const StructMemberItem &member : item.members) {
    if (WithoutPointerMark(member.name) != segment.name) {
      offset += member.size;
      continue;
    }
    // More segments follow, so this member must be a structure to step into; an array without
    // subscripts is entered at its first element.
    if (!rest.IsEmpty()) {
      if (segment.hasSubscripts) {
        const auto index = CheckedFlatIndex(member.dimensions, segment.indices);
        if (!index)
          return;
        offset += *index * member.elementSize;
      }
      if (member.nestedType)
        BindInstance(base, rest, *member.nestedType, offset, depth + 1);
    } else if (IsPointerDataType(member.type)) {
      if (const auto target = MemberOffset(item, member.initial))
        StorePointer(base + offset, base + start + *target);
    }
    // The first member with the name decides, whether or not it could be bound.
    return;
  }
}

// The member of item named name (one leading mark of the member's name ignored when
// ignoreMark), with its offset from the instance's start.
const StructMemberItem *FindMember(const StructItem &item, const CString &name, bool ignoreMark,
                                   std::int64_t &offset) {
  offset = 0;
  for (const StructMemberItem &member : item.members) {
    // Only the member's mark is dropped, never one in the name sought: with ignoreMark "p" finds
    // "*p", but "*p" does not.
    if ((ignoreMark ? WithoutPointerMark(member.name) : member.name) == name)
      return &member;
    offset += member.size;
  }
  return nullptr;
}

// Walks the member segments from first on, starting at offset within the instance of item;
// fills the member found, its element count and offset. False when a segment does not resolve.
bool ResolveMembers(const StructItem *item, const std::vector<CString> &segments, size_t first,
                    std::int64_t &offset, const StructMemberItem *&found, int &count) {
  const StructItem *current = item;
  for (size_t s = first; s < segments.size(); ++s) {
    if (!current)
      return false;
    const PathSegment segment = ParseSegment(segments[s]);
    std::int64_t memberOffset = 0;
    const StructMemberItem *member = FindMember(*current, segment.name, true, memberOffset);
    if (!member)
      return false;
    offset += memberOffset;
    // A subscript on a scalar is refused; an array without one stands for all its elements, and
    // its offset is that of the first.
    if (member->dimensions.empty()) {
      if (segment.hasSubscripts)
        return false;
      count = 1;
    } else if (segment.hasSubscripts) {
      const auto index = CheckedFlatIndex(member->dimensions, segment.indices);
      if (!index)
        return false;
      offset += *index * member->elementSize;
      count = 1;
    } else {
      count = MultiplyDimensions(member->dimensions);
    }
    found = member;
    // Null for a member that is no structure, so a further segment fails at the top of the loop.
    current = member->nestedType;
  }
  return found != nullptr;
}

bool FillMember(const StructMemberItem &member, std::int64_t offset, int count, void *base,
                int allocationSize, VariableStruct &descriptor) {
  // Checks all count elements before the first write, so a refused member leaves the descriptor
  // untouched.
  if (!base || !IsInside(offset, std::int64_t(count) * member.elementSize, allocationSize))
    return false;
  descriptor.type = member.type;
  descriptor.pValue = Bytes(base) + offset;
  // The size of one element; count tells how many follow one another from pValue.
  descriptor.size = member.elementSize;
  // The descriptor borrows the member record, so the StructItem must outlive its use.
  descriptor.pMemberItem = const_cast<StructMemberItem *>(&member);
  descriptor.SetDimensionText(FormatArrayIndices(member.dimensions));
  descriptor.count = count;
  return true;
}

} // namespace

// Counts fields from 0, with "," and ";" both separating: in "1,2;3" field 2 is "3". A field past
// the last gives an empty text.
CString GetInitialValueField(const CString &text, int n) {
  int pos = 0;
  int field = 0;
  // Tokenize sets pos negative once no token is left, which ends the loop.
  for (CString token = text.Tokenize(u",;", pos); pos >= 0; token = text.Tokenize(u",;", pos)) {
    if (field++ == n)
      return token;
  }
  return CString();
}

// Stores a text as the value of one element at offset, choosing the way by the member's type code.
// The caller must have checked that the element lies inside the memory, since no size is passed
// in. True means the type is one handled here, even when a pointer had nothing to store into.
bool SetMemberInitialValue(void *base, int offset, const StructMemberItem &member,
                           const CString &text, const StructItem *holder, int holderStart,
                           int elementIndex) {
  if (!base)
    return false;
  unsigned char *at = Bytes(base) + offset;
  const int code = member.type;
  if (code == DEF_STRUCT || code == 6 || code == 7)
    return false;
  if (code >= DEF_CHAR && code <= DEF_UNSIGNED_WCHAR_T) {
    // The member's elements start elementIndex elements before this one.
    unsigned char *memberStart = at - std::int64_t(elementIndex) * member.elementSize;
    ParseElementValue(memberStart, code, text, elementIndex, member.dimensions);
    return true;
  }
  if (IsPointerDataType(code)) {
    // The text is first tried as the name of a sibling, which binds the pointer; only when that
    // fails is it taken as a value for whatever the pointer already points at.
    if (holder) {
      if (const auto target = MemberOffset(*holder, text)) {
        StorePointer(at, Bytes(base) + holderStart + *target);
        return true;
      }
    }
    // The slot is read as an address, so it must already hold null or a valid pointer.
    void *target = nullptr;
    std::memcpy(&target, at, sizeof(target));
    if (target) {
      // A void pointer gives no type to parse the text by, so its target stays unchanged.
      if (code != DEF_VOID_PTR)
        ParseElementValue(target, PointerTargetDataType(code), text, 0, {});
    } else if (!holder) {
      CString message;
      message.Format(u"error : Set initial value error(%s). void pointer variable need StructItem.",
                     member.name);
      ShowNotice(message, qm::MB_ICONERROR);
    }
    return true;
  }
  ParseElementValue(at, code, text, 0, {});
  return true;
}

// Here start is the byte offset of the instance within base, which lets a caller fill one element
// of an array of structures.
void ApplyStructInitialValues(void *base, const StructItem *item, int start, int allocationSize) {
  if (base && item)
    ApplyInstance(Bytes(base), *item, start, allocationSize, 0);
}

// The same start applies to both blocks, so the instance lies at equal offsets in source and dest.
void CopyStructMemory(void *dest, const void *source, const StructItem *item, int start) {
  if (dest && source && item)
    CopyInstance(Bytes(dest), static_cast<const unsigned char *>(source), *item, start, 0);
}

void BindPointerMemberByPath(void *base, const CString &path, const StructItem *item, int start) {
  if (base && item)
    BindInstance(Bytes(base), path, *item, start, 0);
}

// Resolves path to one element and stores value there. With a variableName the first segment must
// name that variable and may pick an element of it; without one the path starts at a member of the
// instance at base. Member names must match exactly, including a leading '&' or '*', unlike in the
// functions that fill a descriptor.
bool SetStructMemberByName(const StructItem *item, const CString &path, const CString &value,
                           const CString &variableName, const std::vector<int> &variableDims,
                           void *base, int allocationSize, bool report) {
  if (!item || !base || path.IsEmpty())
    return false;
  const std::vector<CString> segments = SplitPath(path);
  auto fail = [&]() {
    if (report) {
      CString text;
      text.Format(u"error : Failed to assign variable value. (%s = %s)", path, value);
      ShowNotice(text, qm::MB_ICONERROR);
    }
    return false;
  };
  std::int64_t offset = 0;
  size_t first = 0;
  if (!variableName.IsEmpty()) {
    const PathSegment variable = ParseSegment(segments[0]);
    if (variable.name != variableName) {
      if (report) {
        CString text;
        text.Format(u"error : The name of the configuration variable is different from the "
                    u"variable name in the Attribute node.(%s, %s)",
                    variableName, path);
        ShowNotice(text, qm::MB_ICONERROR);
      }
      return false;
    }
    if (variable.hasSubscripts) {
      const auto index = CheckedFlatIndex(variableDims, variable.indices);
      if (!index)
        return false;
      // With a structure of 20 bytes, "v[1]" starts at offset 20.
      offset = *index * item->size;
    }
    first = 1;
  }
  const StructItem *current = item;
  std::int64_t holderStart = offset;
  const StructItem *holder = nullptr;
  const StructMemberItem *member = nullptr;
  int elementIndex = 0;
  for (size_t s = first; s < segments.size(); ++s) {
    if (!current)
      return fail();
    const PathSegment segment = ParseSegment(segments[s]);
    std::int64_t memberOffset = 0;
    const StructMemberItem *found = FindMember(*current, segment.name, false, memberOffset);
    if (!found)
      return fail();
    // Remembers the innermost instance, where a pointer looks for its sibling. For "v[1].in.p"
    // with 20-byte elements, in at 8 and p at 4, holderStart ends at 28 and offset at 32.
    holder = current;
    holderStart = offset;
    offset += memberOffset;
    // An index left from an enclosing array, such as the 3 in "a[3].c", would misplace the start
    // of a character member.
    elementIndex = 0;
    if (segment.hasSubscripts) {
      const auto index = CheckedFlatIndex(found->dimensions, segment.indices);
      if (!index)
        return fail();
      elementIndex = static_cast<int>(*index);
      offset += *index * found->elementSize;
    }
    member = found;
    current = found->nestedType;
  }
  // Reached with no member when the path holds nothing but the variable's name.
  if (!member)
    return false;
  if (!IsInside(offset, member->elementSize, allocationSize))
    return fail();
  return SetMemberInitialValue(base, static_cast<int>(offset), *member, value, holder,
                               static_cast<int>(holderStart), elementIndex);
}

// Fills descriptor for a structure variable, one element of it or a member inside it. The first
// segment is taken as the variable without comparing its name, so the caller must already have
// picked the right one.
bool GetArrayMemberPointer(const StructItem *item, const CString &path,
                           const std::vector<int> &variableDims, void *base, int allocationSize,
                           VariableStruct &descriptor) {
  if (!item || path.IsEmpty())
    return false;
  const std::vector<CString> segments = SplitPath(path);
  const PathSegment variable = ParseSegment(segments[0]);
  std::int64_t offset = 0;
  int count = MultiplyDimensions(variableDims);
  if (variable.hasSubscripts) {
    const auto index = CheckedFlatIndex(variableDims, variable.indices);
    if (!index)
      return false;
    offset = *index * item->size;
    count = 1;
  }
  // The path names the variable itself: "v" with dimensions {3} describes three structures, "v[1]"
  // just one.
  if (segments.size() == 1) {
    if (!base || !IsInside(offset, std::int64_t(count) * item->size, allocationSize))
      return false;
    descriptor.type = DEF_STRUCT;
    descriptor.pValue = Bytes(base) + offset;
    descriptor.size = item->size;
    descriptor.pStructItem = const_cast<StructItem *>(item);
    // Cleared so that a descriptor used before for a member does not keep that member's record.
    descriptor.pMemberItem = nullptr;
    descriptor.count = count;
    return true;
  }
  const StructMemberItem *member = nullptr;
  // Starts at segment 1, after the variable, and replaces count with that of the member found.
  if (!ResolveMembers(item, segments, 1, offset, member, count))
    return false;
  return FillMember(*member, offset, count, base, allocationSize, descriptor);
}

// Like GetArrayMemberPointer, but the path starts at a member and base holds the instance itself.
bool GetStructMemberPointer(const StructItem *item, const CString &path, void *base,
                            int allocationSize, VariableStruct &descriptor) {
  if (!item || path.IsEmpty())
    return false;
  std::int64_t offset = 0;
  int count = 1;
  const StructMemberItem *member = nullptr;
  if (!ResolveMembers(item, SplitPath(path), 0, offset, member, count))
    return false;
  return FillMember(*member, offset, count, base, allocationSize, descriptor);
}

bool IsTransferStruct(const StructItem *item) {
  // The size test comes first because it keeps the index 6 in range; the type is recognized by the
  // name of its seventh member alone.
  return item && item->members.size() >= 7 && item->members[6].name == u"param_to";
}
