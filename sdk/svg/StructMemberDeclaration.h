#pragma once
// The record a host hands over for each member of a global struct it adds or changes: fixed
// layout, zero-terminated UTF-16 texts.
#include <cstddef>

struct StructMemberDeclaration {
  char16_t typeName[64];
  // The member's name, optionally followed by its dimensions ("level[3][2]").
  char16_t name[64];
  char16_t initial[2048];
  char16_t desc[2048];
};

static_assert(sizeof(StructMemberDeclaration) == 8448);
static_assert(offsetof(StructMemberDeclaration, name) == 128);
static_assert(offsetof(StructMemberDeclaration, initial) == 256);
static_assert(offsetof(StructMemberDeclaration, desc) == 4352);
