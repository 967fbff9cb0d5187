#pragma once
// How deep nesting may go where outside input decides it. The walks over nested structure
// types, included headers and page elements recurse once per level, so a fixed bound keeps a
// hostile or damaged file from exhausting the stack; anything deeper is refused and reported.

// Structure types within structure types, and headers within headers.
inline constexpr int kMaxNestingDepth = 32;
// Elements within elements of a page.
inline constexpr int kMaxElementDepth = 256;
