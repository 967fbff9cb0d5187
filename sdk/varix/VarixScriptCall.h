#pragma once
// The calling convention that every entry of the Lua table "varix" shares: reading arguments
// by the script engine's rules, telling live Varix handles from stale or forged ones without
// reading through them, and answering a value (kept in the active project's Varix list), a
// number, a boolean, a text, the nil result or nothing.
//
// Liblua is C: a Lua error longjmps over C++ frames without running destructors. So an entry's
// body never raises one. A text argument that is neither a string nor a number throws a C++
// exception instead; the entry catches it once the body's objects are gone and only then
// raises Lua's standard argument error.
//
// Scripts of one project may run on the worker and on task threads at once: calls are
// serialised by one lock, so the list and its values are never changed under a reader.
#include "platform/String.h"
#include "sdk/varix/Varix.h"

#include <cstdint>
#include <memory>
#include <string>

class CVarixList;
struct VarixScriptResult;
struct lua_State;

// The active project's Varix list; made on first use when make is set. Null without an
// active project (or, unmade, before the first value).
CVarixList *ActiveVarixList(bool make);

// What an entry answers to its script.
class VarixReply {
public:
  enum class Kind { Nothing, Value, Number, Integer, Boolean, Text };

  // A value (kept in the list when pushed); null gives the nil result.
  VarixReply(std::unique_ptr<Varix> value) : m_kind(Kind::Value), m_value(std::move(value)) {}
  // A value, the nil result, or nothing (as the distribution functions answer).
  VarixReply(VarixScriptResult result);
  static VarixReply Nil() { return VarixReply(nullptr); }
  // Reports the text, then answers the nil result.
  static VarixReply NilAfter(const CString &report);
  static VarixReply Nothing();
  static VarixReply Number(double x);
  static VarixReply Integer(std::int64_t x);
  static VarixReply Boolean(bool x);
  static VarixReply Text(const CString &text);

  Kind GetKind() const { return m_kind; }
  const Varix *GetValue() const { return m_value.get(); }

  // Pushes the answer and returns the count of pushed values; a value goes into the active
  // project's list as it is pushed (the nil result when there is no project to keep it);
  // -1 with Lua's error pushed when a text could not be pushed.
  int Push(lua_State *state);

private:
  explicit VarixReply(Kind kind) : m_kind(kind) {}

  Kind m_kind;
  std::unique_ptr<Varix> m_value;
  double m_number = 0.0;
  std::int64_t m_integer = 0;
  bool m_boolean = false;
  std::string m_text;
};

// The arguments of one call. Positions are 1-based.
class VarixCall {
public:
  explicit VarixCall(lua_State *state);

  lua_State *GetState() const { return m_state; }
  int Count() const { return m_count; }

  bool IsLight(int i) const;
  // A string or a number.
  bool IsText(int i) const;
  // A number or a string that reads as one.
  bool IsNumber(int i) const;
  bool IsBoolean(int i) const;

  // How a handle argument stands: not a light userdata, the nil result, an address that is no
  // value of the live list (stale or forged), or a live value.
  enum class Handle { NotLight, Null, Unknown, Live };
  Handle Classify(int i) const;
  // The live value a light userdata designates, else null.
  Varix *Get(int i) const;
  // The live value at the address of any userdata (light or full), else null.
  Varix *GetAddress(int i) const;

  // A number unchanged, a numeric string by its value, anything else 0.
  double Number(int i) const;
  // An integer, an integral float or a numeric string by its value, cut to 32 bits; anything
  // else (2.5 included) 0.
  int Integer(int i) const;
  // False only for nil and false.
  bool Boolean(int i) const;
  // The text of a string or number; anything else ends the call with Lua's argument error.
  CString Text(int i) const;

private:
  lua_State *m_state;
  int m_count;
};

using VarixBody = VarixReply (*)(VarixCall &call);

// Runs a body as a Lua native function (see the header comment for the error path).
int RunVarixBody(lua_State *state, VarixBody body);

template <VarixBody Body> int VarixEntry(lua_State *state) {
  return RunVarixBody(state, Body);
}

// One entry of the table: its name and its native function.
struct VarixBinding {
  const char16_t *name;
  int (*function)(lua_State *);
};
