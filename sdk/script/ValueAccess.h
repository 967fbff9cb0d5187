#pragma once
// Typed value memory as the value functions of both script engines reach it: one value by type
// code (pointer codes followed once), one element of an array by byte offset, and the block
// copy between two variables. Every address is checked against the live value ranges first:
// a stale, made-up or misaimed address is reported and nothing is touched. The engines differ
// only in how they read their arguments and hand back results.
#include "platform/String.h"
#include "sdk/core/DataType.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

// A callable handed down for the length of one call, neither owned nor copied: the engines'
// report and name callables cost no allocation or bookkeeping on the accesses that use neither.
template <typename Signature> class CallableRef;
template <typename R, typename... Args> class CallableRef<R(Args...)> {
public:
  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, CallableRef> &&
           std::is_invocable_r_v<R, F &, Args...>) CallableRef(F &&callable)
  noexcept
      : m_callable(const_cast<void *>(static_cast<const void *>(&callable))),
        m_call([](void *c, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F> *>(c))(std::forward<Args>(args)...);
        }) {}
  R operator()(Args... args) const { return m_call(m_callable, std::forward<Args>(args)...); }

private:
  void *m_callable;
  R (*m_call)(void *, Args...);
};

// Where the checks report (the engine's route to the project).
using ValueReport = CallableRef<void(const CString &message)>;
// The variable's name for a report, made only when one is due.
using ValueName = CallableRef<CString()>;

// Codes 0 to 4 and the pointer codes 28 to 31; codes 0 to 4 only.
inline bool IsElementCode(std::int64_t code) {
  return code >= DEF_INT && code <= DEF_STRING;
}
inline bool IsValueCode(std::int64_t code) {
  return IsElementCode(code) || (code >= DEF_INT_PTR && code <= DEF_BOOL_PTR);
}

// One value as read from memory, by the code it was read with.
struct ValueRead {
  int code = -1;
  std::int32_t integer = 0;
  double number = 0.0;
  bool truth = false;
  CString text;
};

// One value to store, already converted by the engine: its integer (an int target takes it
// cut to 32 bits), its number, its truth and (for a string target) its UTF-8 text.
struct ValueWrite {
  std::int64_t integer = 0;
  double number = 0.0;
  bool truth = false;
  std::string_view utf8;
};

// Reads one value of code (0 to 4, 28 to 31) at address; false after reporting
// "error : %s \"%s\": not a live variable address" (function, name).
bool ReadLiveValue(std::int64_t address, int code, const char16_t *function, const ValueName &name,
                   const ValueReport &report, ValueRead &value);
bool WriteLiveValue(std::int64_t address, int code, const ValueWrite &value,
                    const char16_t *function, const ValueName &name, const ValueReport &report);
// The element at byte offset of an array of count elements of code (0 to 4): "Null Pointer
// \"%s\"\n" for address 0, "%s \"%s\": MemOffset > DimSize" for an offset outside the last
// element, the live-address message otherwise; false after the report.
bool ReadLiveElement(std::int64_t address, std::int64_t count, int code, std::int64_t offset,
                     const char16_t *function, const ValueName &name, const ValueReport &report,
                     ValueRead &value);
bool WriteLiveElement(std::int64_t address, std::int64_t count, int code, std::int64_t offset,
                      const ValueWrite &value, const char16_t *function, const ValueName &name,
                      const ValueReport &report);
// memcpy(target, target offset, target type, target count, source, source offset, source
// type, source count, n): the checks of the script function in their order, each reported;
// a whole structure copied onto one of its own kind assigns its strings.
void CopyLiveValues(const std::int64_t (&args)[9], const ValueReport &report);
// count consecutive elements of code (0 to 4) from address, through visit; false after the
// live-address report (nothing visited).
bool ReadLiveBlock(std::int64_t address, int code, std::int64_t count, const char16_t *function,
                   const ValueReport &report, const std::function<void(const ValueRead &)> &visit);
