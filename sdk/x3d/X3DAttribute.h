#pragma once
// The value forms shared by the attribute operations of the 3D node classes: reading numbers,
// integers, booleans and visibility words, answering values and vectors through a variable
// descriptor, and writing one attribute line of a saved element.
#include "platform/File.h"
#include "platform/String.h"

#include <cstddef>
#include <vector>

struct VariableStruct;

// The leading number of the text (0 when there is none), as float.
float ReadX3DNumber(const char16_t *text);
// The leading decimal integer of the text (0 when there is none).
int ReadX3DInteger(const char16_t *text);
// True exactly when the lower-cased text is "true".
bool ReadX3DBoolean(const char16_t *text);
// "visible" sets the flag, "hidden" clears it; any other text leaves it.
void ReadX3DVisibility(const char16_t *text, bool &flag);
// Reads a colour text into the red, green and blue bytes; false, with the bytes kept, when the
// colour parser refuses it.
bool ReadX3DColorBytes(const CString &text, unsigned char *rgb);
// The value truncated toward zero and held to the int range (NaN gives 0).
int TruncateX3DCount(double value);

// "%f" of the value; the components joined by commas; "true"/"false"; "visible"/"hidden".
CString X3DNumberText(float value);
CString X3DVectorText(const float *values, int count);
const char16_t *X3DBooleanText(bool value);
const char16_t *X3DVisibilityText(bool value);
// True when any of the count components differs from its default (exact comparison).
bool X3DVectorDiffers(const float *values, const float *defaults, int count);

// Points var at the first of count floats (type 1) with the "%f,%f,..." text of all of them.
void DescribeX3DVector(VariableStruct *var, float *values, int count);
// Leaves var with type -1 and no address, and answers false: the unknown-name answer.
bool RefuseX3DAttribute(VariableStruct *var);
// Answers one name of a grid of elements (elements of elementSize bytes at memory) of type
// code (2 double, 3 bool) laid out row-major in sizes, with the dimension text of the sizes:
// the whole grid without subscripts, one element for name's subscripts ("[i][j]" from the
// first "[" after the name's first character). A subscript at or beyond its size, or no grid
// (memory null), answers false with no address; a negative subscript or a wrong number of them
// addresses the first element. The value text is left alone.
bool DescribeX3DGrid(VariableStruct *var, const char16_t *name, void *memory, std::size_t elements,
                     int type, std::size_t elementSize, const std::vector<int> &sizes);
// Elements for a grid of the given element count and size: the count itself, or 0 when it is
// below 1 or the grid would pass the bound of value memory.
std::size_t X3DGridCount(double count, std::size_t elementSize);

// A plain attribute held in one member: a flag or a number, answered by address and always
// saved, in table order. A flag is set and saved as a boolean value, or, for a visibility
// flag, as "visible" or "hidden".
struct X3DField {
  const char16_t *name;
  bool *flag;
  float *number;
  bool visibility = false;
};
// The answer, the set and the save of a table of plain attributes; the first two answer false
// for a name the table does not hold.
bool DescribeX3DField(const X3DField *fields, std::size_t count, const char16_t *name,
                      VariableStruct *var);
bool SetX3DField(const X3DField *fields, std::size_t count, const char16_t *name,
                 const char16_t *value);
void SaveX3DFields(const X3DField *fields, std::size_t count, qm::Writer *file,
                   const char16_t *indent);
// Copies each member of source into the member of the same row of target (tables of one class).
void CopyX3DFields(const X3DField *target, const X3DField *source, std::size_t count);

// Writes indent, a tab, name, "=", the XML-escaped value in double quotes and a line feed.
void WriteX3DAttribute(qm::Writer *file, const char16_t *indent, const char16_t *name,
                       const CString &value);
