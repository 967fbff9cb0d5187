#pragma once
// Readers of attribute texts that carry several numbers: the transform of 2D shapes (held as
// translation, rotation and scale) and the vector attributes of 3D nodes and charts.
#include "platform/String.h"

#include <string_view>

// Sets the outputs to 0, 0, 0, 1, 1, then reads the numbers after "translate", "rotate" and
// "scale" (exact keywords). Translate and scale take x from their first number and y from every
// later one; rotate keeps its last number. Values are not composed: the keywords may stand in
// any order and a repeated keyword replaces its numbers. Never fails.
void ParseTransformAttribute(const CString &text, float &translateX, float &translateY,
                             float &rotate, float &scaleX, float &scaleY);
void ParseTransformAttribute(std::u16string_view text, float &translateX, float &translateY,
                             float &rotate, float &scaleX, float &scaleY);
inline void ParseTransformAttribute(const char16_t *text, float &translateX, float &translateY,
                                    float &rotate, float &scaleX, float &scaleY) {
  ParseTransformAttribute(std::u16string_view(text != nullptr ? text : u""), translateX, translateY,
                          rotate, scaleX, scaleY);
}

// Read 2, 3 or 4 numbers separated by ',' and blanks into values, each stored as soon as it is
// read. A missing number shows the message box "error : missed vector data." once and stops:
// the values before the gap are written, the rest keep what they held. The text is read in
// place (a terminated text up to its NUL, null as empty): 3D pages read thousands of them.
void ParseVec2f(std::u16string_view text, float *values);
void ParseVec3f(std::u16string_view text, float *values);
void ParseVec4f(std::u16string_view text, float *values);
void ParseVec2i(std::u16string_view text, int *values);
inline void ParseVec2f(const CString &text, float *values) {
  ParseVec2f(text.View(), values);
}
inline void ParseVec3f(const CString &text, float *values) {
  ParseVec3f(text.View(), values);
}
inline void ParseVec4f(const CString &text, float *values) {
  ParseVec4f(text.View(), values);
}
inline void ParseVec2i(const CString &text, int *values) {
  ParseVec2i(text.View(), values);
}
inline void ParseVec2f(const char16_t *text, float *values) {
  ParseVec2f(std::u16string_view(text != nullptr ? text : u""), values);
}
inline void ParseVec3f(const char16_t *text, float *values) {
  ParseVec3f(std::u16string_view(text != nullptr ? text : u""), values);
}
inline void ParseVec4f(const char16_t *text, float *values) {
  ParseVec4f(std::u16string_view(text != nullptr ? text : u""), values);
}
inline void ParseVec2i(const char16_t *text, int *values) {
  ParseVec2i(std::u16string_view(text != nullptr ? text : u""), values);
}
