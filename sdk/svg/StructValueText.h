#pragma once
// Value texts of packed structure values and arrays, shared by every node that holds typed
// memory (page variables, pins, links, symbols): the members of a structure as one text of
// fields separated by ",", and back. Char arrays and string elements are written in double
// quotes, and the reader keeps a quoted field whole, so a "," or ";" inside one survives.
#include "platform/String.h"

#include <vector>

struct StructItem;

// The text without its leading "{" characters and its trailing run of "}" characters.
CString StripValueBraces(const CString &text);
// Splits at any of separators, skipping empty fields between separators; each field is
// trimmed of white space. A field that begins with a double quote runs to the double quote
// that is followed by a separator or the end, and keeps its quotes. With stopAtBlank the list
// ends at the first field that is empty after trimming; otherwise such a field is kept empty.
std::vector<CString> SplitValueFields(const CString &text, const char16_t *separators,
                                      bool stopAtBlank);
// The field without one pair of enclosing double quotes, when it has them.
CString UnquoteValueField(const CString &field);
// A string element as a field: in double quotes.
CString QuoteValueField(const CString &text);
// A string element of a plain array or a scalar string member: quoted only when the reader
// would not get it back otherwise (empty, a separator, a quote, a brace or blank at an end).
CString QuoteValueFieldIfNeeded(const CString &text);

// The members of the instance of item at start, in declaration order, joined by ",": nested
// structures flattened, char and wchar_t arrays as one quoted text, string array elements
// quoted. Only members that lie inside the block of allocationSize bytes are read.
CString GetStructValueText(const void *base, int allocationSize, const StructItem *item, int start);
// Writes fields[*next ...] into the members of the instance of item at start, in the order of
// GetStructValueText; *next advances by the fields used. Members outside the block of
// allocationSize bytes are not written.
void SetStructValueFields(void *base, int allocationSize, const StructItem *item, int start,
                          const std::vector<CString> &fields, int *next);
