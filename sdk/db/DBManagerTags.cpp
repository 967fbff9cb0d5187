// Tags in memory: binding to page variables, tag paths, and values read and written by path,
// element and package.
#include "sdk/db/DBManager.h"

#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/JsonBuilder.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/db/DBProjectServices.h"
#include "sdk/db/FlatJsonObject.h"
#include "sdk/db/TagValueText.h"

#include <cstring>

namespace {

// A tag path split into its tag id and its subscript text; the subscripts start at the first
// "[" when it stands at a position above minimum.
struct TagPath {
  CString tagId;
  CString subscripts;
};

// Splits "@P.a[2]" into "@P.a" and "[2]". A bracket at or below minimum stays part of the id: with
// minimum 1, "@[0]" is not split, with minimum 0 it becomes "@" and "[0]".
TagPath SplitTagPath(const CString &path, int minimum) {
  const int bracket = path.Find(u'[');
  if (bracket > minimum)
    return {path.Left(bracket), path.Mid(bracket)};
  return {path, CString()};
}

// Scalars have count 0 yet hold one value, so bounds and sizes are taken from here and not from
// count.
int TagElements(const DBDataStruct &tag) {
  return tag.count < 2 ? 1 : tag.count;
}

// Gives the type names used in value packages. A type outside these four, such as bool, gets an
// empty text.
const char16_t *PackageTypeName(int type) {
  switch (type) {
  case DEF_INT:
    return u"INT";
  case DEF_FLOAT:
    return u"FLOAT";
  case DEF_DOUBLE:
    return u"DOUBLE";
  case DEF_STRING:
    return u"STRING";
  default:
    return u"";
  }
}

} // namespace

// Turns subscripts into a flat element position; a negative result means out of range, and the
// callers refuse it. No subscripts means element 0.
int TagElementPosition(const DBDataStruct &tag, const CString &subscripts) {
  if (subscripts.IsEmpty())
    return 0;
  std::vector<int> sizes;
  std::vector<int> indices;
  ParseArrayDimensions(tag.dimension, sizes);
  ParseArrayIndices(subscripts, indices);
  // Each index is held against its own dimension, since the flat position alone can hide an error:
  // "[0][2]" on "[2][2]" is position 2, which lies inside the four elements but belongs to
  // "[1][0]". With differing numbers of subscripts and dimensions, the flat bound below is the one
  // that applies.
  if (sizes.size() == indices.size()) {
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      if (indices[k] >= sizes[k])
        return -1;
    }
  }
  const int position = SubscriptsToFlatIndex(tag.dimension, subscripts);
  return position < TagElements(tag) ? position : -1;
}

// Takes the whole id without subscripts. The map keeps ownership, and the lock taken here ends on
// return, so a caller that uses the record has to hold m_tagLock itself. The methods here do,
// which means the same thread takes the lock twice.
DBDataStruct *CDBManager::FindTag(const CString &tagId) {
  qm::ScopedLock lock(m_tagLock);
  auto tag = m_tags.find(tagId);
  return tag != m_tags.end() ? tag->second.get() : nullptr;
}

// Ties tags to the page variables they mirror. Tags of other systems and tags without a page are
// unbound. A bound tag can still have a null pNode, so users check both.
void CDBManager::ConnectDBNodes(DBDataMap &tags) {
  qm::ScopedLock lock(m_tagLock);
  const CString project = m_project.GetProjectName();
  for (auto &[tagId, tag] : tags) {
    // Cleared first, so that a tag skipped below does not keep a node from an earlier run.
    tag->pNode = nullptr;
    if (tag->sysId != project || tag->pageName.IsEmpty()) {
      tag->bound = false;
      continue;
    }
    tag->bound = true;
    tag->pNode = m_project.FindTagNode(*tag);
  }
}

// Describes a tag's memory, or one element of it, by address and not by copy. With an unknown tag
// or an index out of range, var is left as it was.
void CDBManager::GetTagVariablePointer(const CString &path, VariableStruct *var) {
  if (var == nullptr)
    return;
  const TagPath split = SplitTagPath(path, 0);
  qm::ScopedLock lock(m_tagLock);
  DBDataStruct *tag = FindTag(split.tagId);
  if (tag == nullptr)
    return;
  // A type without a size counts as 0 bytes, which keeps a negative size out of the offset and of
  // var->size.
  const int elementSize = std::max(0, GetDataTypeSize(tag->type));
  if (!split.subscripts.IsEmpty()) {
    const int position = TagElementPosition(*tag, split.subscripts);
    if (position < 0) {
      ReportOutOfRange(path);
      return;
    }
    var->type = tag->type;
    // The offset is in bytes: element 2 of an int array starts at 2 * 4 = 8. It is computed in 64
    // bits, so a large index cannot overflow an int.
    var->pValue = tag->pValue != nullptr ? static_cast<unsigned char *>(tag->pValue) +
                                               std::int64_t(position) * elementSize
                                         : nullptr;
    var->count = 1;
    var->size = elementSize;
  } else {
    var->type = tag->type;
    var->pValue = tag->pValue;
    // A scalar passes on count 0, but its size is still that of one element, 8 for a double.
    var->count = tag->count;
    var->size = elementSize * TagElements(*tag);
  }
  var->SetDimensionText(tag->dimension);
}

void CDBManager::ReportOutOfRange(const CString &path) {
  m_project.ReportMessage(u"error : CDBManager index out of range : " + path, CString());
}

// Reads a scalar, one element or a whole array as text. On failure text and type keep what the
// caller had in them.
int CDBManager::Getvalue(const CString &path, CString &text, int &type) {
  const TagPath split = SplitTagPath(path, 1);
  qm::ScopedLock lock(m_tagLock);
  DBDataStruct *tag = FindTag(split.tagId);
  if (tag == nullptr) {
    m_project.ReportMessage(u"error : CDBManager::Getvalue Could not find Object TagId ",
                            CString());
    return DB_TAG_NOT_FOUND;
  }
  // A scalar ignores subscripts, so "@P.x[5]" reads x itself.
  if (tag->count < 2) {
    text = FormatTagValueElement(tag, 0);
  } else if (split.subscripts.IsEmpty()) {
    // A whole array ends with a separator too: three ints read as "1;2;3;".
    text.Empty();
    for (int k = 0; k < tag->count; ++k)
      text += FormatTagValueElement(tag, k) + u";";
  } else {
    const int position = TagElementPosition(*tag, split.subscripts);
    if (position < 0) {
      ReportOutOfRange(path);
      return DB_TAG_NOT_FOUND;
    }
    text = FormatTagValueElement(tag, position);
  }
  type = tag->type;
  return DB_DONE;
}

// Writes one element. An array path without subscripts writes element 0, although Getvalue reads
// the whole array for that same path.
int CDBManager::Setvalue(const CString &path, const CString &text) {
  const TagPath split = SplitTagPath(path, 1);
  qm::ScopedLock lock(m_tagLock);
  DBDataStruct *tag = FindTag(split.tagId);
  if (tag == nullptr) {
    CString message;
    message.Format(u"error : CDBManager::Setvalue Could not find Object TagId (%s)",
                   path.GetString());
    m_project.ReportMessage(message, CString());
    return DB_TAG_NOT_FOUND;
  }
  const int position = tag->count < 2 ? 0 : TagElementPosition(*tag, split.subscripts);
  if (position < 0) {
    ReportOutOfRange(path);
    return DB_TAG_NOT_FOUND;
  }
  return SetTagElementValue(tag, text, position);
}

// Stores the text in the tag's memory and, where a page variable is bound and fits, in that
// variable's memory as well, so both show the same value.
int CDBManager::SetTagElementValue(DBDataStruct *tag, const CString &text, int position) {
  qm::ScopedLock lock(m_tagLock);
  if (tag == nullptr || position < 0 || position >= TagElements(*tag))
    return DB_TAG_NOT_FOUND;
  int result = DB_DONE;
  void *nodeMemory = nullptr;
  TagNodeValue node;
  if (tag->bound && tag->pNode != nullptr && m_project.GetTagNodeValue(tag->pNode, node)) {
    // Scalars may carry count 0 or 1 on either side, so both sides are raised to at least 1 before
    // they are compared. Pins are exempt. A mismatch is reported and sets the result to 0, but the
    // element is still stored below.
    if (!node.pin && TagElements(*tag) != std::max(1, node.count)) {
      CString message;
      message.Format(u"[%s] Missed array variable.", tag->tagId.GetString());
      m_project.ReportMessage(message, CString());
      result = 0;
    }
    // The node takes the element only where it holds one of the tag's type.
    if (node.type == tag->type && position < node.elements)
      nodeMemory = node.memory;
  }
  // Checked before either store, so an unknown type changes nothing in memory.
  if (tag->type < DEF_INT || tag->type > DEF_STRING) {
    CString message;
    message.Format(u"[%s] Unknown data type assigned.", tag->tagId.GetString());
    m_project.ReportMessage(message, CString());
    return 16;
  }
  if (tag->pValue != nullptr)
    StoreTagElement(tag->pValue, tag->type, position, text);
  if (nodeMemory != nullptr)
    StoreTagElement(nodeMemory, tag->type, position, text);
  // Keeps the text as it was given, not as memory reads it; for an array it is the text of the
  // element written last.
  if (result == DB_DONE)
    tag->value = text;
  return result;
}

// Device tags live in the same map as the others: key "K1" and variable "speed" read "@K1.speed".
// The device itself is not looked up.
int CDBManager::GetSlaveValue(const CString &key, const CString &variable, CString &text,
                              int &type) {
  return Getvalue(u"@" + key + u"." + variable, text, type);
}

int CDBManager::SetSlaveValue(const CString &key, const CString &variable, const CString &text) {
  return Setvalue(u"@" + key + u"." + variable, text);
}

// Joins one JSON object per listed tag with commas, without enclosing brackets. An empty list
// gives an empty text and DB_DONE.
int CDBManager::GetValuePackage(const CString &list, CString &json) {
  CString joined;
  int pos = 0;
  for (CString token = list.Tokenize(u" ,", pos); pos >= 0; token = list.Tokenize(u" ,", pos)) {
    CString value;
    int type = -1;
    // The result can be ignored because the lookup below decides. That lookup takes the token
    // whole, so "@P.a[1]" is refused even though this read succeeds.
    Getvalue(token, value, type);
    qm::ScopedLock lock(m_tagLock);
    const DBDataStruct *tag = FindTag(token);
    // Returns before json is assigned, so one unknown tag leaves the caller's text untouched.
    if (tag == nullptr)
      return DB_TAG_NOT_FOUND;
    CJsonBuilder object;
    object.AddValue(u"VALUE", value);
    object.AddValue(u"TAGID", token);
    object.AddValue(u"VARTYPE", PackageTypeName(tag->type));
    CString size;
    size.Format(u"%d", tag->count);
    object.AddValue(u"ARRAYSIZE", size);
    object.AddValue(u"DIMENSION", tag->dimension);
    if (!joined.IsEmpty())
      joined += u",";
    joined += object.GetJson();
  }
  json = joined;
  return DB_DONE;
}

// Writes the pairs one after another and does not undo earlier ones when a later one fails. The
// last failure decides the result, and errors is replaced on every call, with an empty text if
// there is nothing to report.
int CDBManager::SetValuePackage(const CString &text, CString &errors) {
  CString report;
  int result = DB_DONE;
  ReadFlatObject(
      text,
      [&](const CString &name, const CString &value) {
        const int written = Setvalue(name, value);
        if (written == DB_TAG_NOT_FOUND)
          report.AppendFormat(u"COULD NOT FIND TAGID: %s\n", name.GetString());
        // A good pair after a failing one does not hide the failure.
        if (written != DB_DONE)
          result = written;
        // Keeps the reading going after a failed pair, so the pairs behind it are still written.
        return true;
      },
      [&] {
        // Quotes the whole input, not just the broken part. The 17 set here can be replaced by a
        // later pair that fails.
        report.AppendFormat(u"WRONG JSON FORMAT: %s\n", text.GetString());
        result = 17;
      });
  errors = report;
  return result;
}
