// The "varix" entries that create, read, write, describe, remove, save and read back values.
#include "sdk/varix/VarixBinding.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/VarixProjectServices.h"
#include "sdk/varix/VarixCreate.h"
#include "sdk/varix/VarixCsv.h"
#include "sdk/varix/VarixList.h"
#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixScriptCall.h"

namespace {

// GetFlat and GetValue answer this text where a script expects a number or boolean, so a failed
// read differs from a stored element by its kind.
constexpr const char16_t *kUnknown = u"UNKNOWN";
constexpr const char16_t *kCsvArguments = u"error : Could not save csv. Input parameter is wrong.";

// Project variables as `new` reads them: found when the lookup gives a data address.
bool LookUpVariable(const CString &path, VariableStruct &var) {
  CVarixProjectServices *project = GetActiveVarixProject();
  if (project == nullptr)
    return false;
  // The reset matters because success is judged by pValue alone: an address left from an earlier
  // lookup would pass for a found variable.
  var = VariableStruct();
  project->GetVariablePointer(path, &var);
  return var.pValue != nullptr;
}

// Element i typed for the script: bool as a boolean, int as an integer, float and double as a
// number. Outside the value Get_flat reports; an int answers -1, a bool false.
VarixReply ElementReply(const Varix &v, int i) {
  const double x = v.Get_flat(i);
  // Needed for bools: the -1 reported outside the value is not 0 and would otherwise read as true.
  const bool inside = i >= 0 && i < v.GetCount();
  // Both callers refuse types outside 0 to 3, so the default branch serves the floating types 1
  // and 2.
  switch (v.GetType()) {
  case 0:
    return VarixReply::Integer(VarixToInt32(x));
  case 3:
    return VarixReply::Boolean(inside && x != 0.0);
  default:
    return VarixReply::Number(x);
  }
}

// The value argument of SetFlat and SetValue: a number or numeric string, or a boolean as 1 or
// 0; false for any other kind.
bool ElementArgument(const VarixCall &call, int i, double &x) {
  // Numbers are tried first, so the string '2.5' stores 2.5 and true stores 1. On a false return x
  // keeps the caller's value.
  if (call.IsNumber(i)) {
    x = call.Number(i);
    return true;
  }
  if (call.IsBoolean(i)) {
    x = call.Boolean(i) ? 1.0 : 0.0;
    return true;
  }
  return false;
}

// The argument count picks the form: one text is a literal such as '{1,2,3,4}', two are type and
// shape, and three add an initial value. A first argument of the wrong kind is reported in the
// one-argument form but gives a silent nil in the others.
VarixReply New(VarixCall &call) {
  const int n = call.Count();
  if (n == 1) {
    if (!call.IsText(1))
      return VarixReply::NilAfter(
          u"error : Varix create fail. input parameter must string format.");
    return VarixNewFromLiteral(call.Text(1), &LookUpVariable);
  }
  if (n == 2 || n == 3) {
    if (!call.IsText(1))
      return VarixReply::Nil();
    const CString type = call.Text(1);
    const CString shape = call.Text(2);
    if (n == 2)
      return VarixNewTyped(type, shape, nullptr);
    // The kernel gets a pointer so that null can mean "no initial value"; the string lives in this
    // frame until the call has returned.
    const CString initial = call.Text(3);
    return VarixNewTyped(type, shape, &initial);
  }
  return VarixReply::NilAfter(u"error : Varix create fail. input parameter check.");
}

// Renames the value in place and pushes no result; a handle that is not live is ignored silently.
VarixReply Name(VarixCall &call) {
  if (Varix *v = call.Get(1))
    v->SetName(call.Text(2));
  return VarixReply::Nothing();
}

VarixReply GetVarix(VarixCall &call) {
  const Varix *v = call.Get(1);
  if (v == nullptr)
    return VarixReply::Nil();
  return VarixGetSlice(*v, call.Text(2));
}

// The element count over all dimensions, 4 for a 2 by 2 value. -1 marks a missing value, since a
// count cannot be negative.
VarixReply GetElement(VarixCall &call) {
  const Varix *v = call.Get(1);
  return VarixReply::Number(v ? v->GetCount() : -1.0);
}

VarixReply GetShape(VarixCall &call) {
  const Varix *v = call.Get(1);
  return VarixReply::Text(v ? VarixShapeText(*v) : CString());
}

VarixReply GetDim(VarixCall &call) {
  const Varix *v = call.Get(1);
  return VarixReply::Number(v ? v->GetDimensions() : -1.0);
}

VarixReply GetDimElement(VarixCall &call) {
  const Varix *v = call.Get(1);
  const int i = call.Integer(2);
  // Axes count from 0: for shape [2][3], axis 1 answers 3 and axis 2 answers -1. The test must
  // precede the read of Shape(), which has no entry outside that range.
  if (v == nullptr || i < 0 || i >= v->GetDimensions())
    return VarixReply::Number(-1.0);
  return VarixReply::Number(v->Shape()[i]);
}

VarixReply Answer(VarixCall &call) {
  const Varix *v = call.Get(1);
  return VarixReply::Text(v ? VarixAnswer(*v) : CString());
}

// The same text goes to the report and back to the script; without a live value the answer is
// empty and nothing is reported.
VarixReply DebugString(VarixCall &call) {
  const Varix *v = call.Get(1);
  if (v == nullptr)
    return VarixReply::Text(CString());
  const CString text = VarixDebugString(*v);
  ReportVarixMessage(text);
  return VarixReply::Text(text);
}

// Takes a flat index counted from 0 and, unlike GetValue, reports nothing. The index is not
// checked here, because ElementReply settles what an outside index answers for each type.
VarixReply GetFlat(VarixCall &call) {
  const Varix *v = call.Get(1);
  if (v == nullptr || v->GetType() < 0 || v->GetType() > 3)
    return VarixReply::Text(kUnknown);
  return ElementReply(*v, call.Integer(2));
}

// The value comes before the index: SetFlat(g, 99, 0) writes 99 into the first element. The
// boolean result passes on whether Set_flat accepted the write.
VarixReply SetFlat(VarixCall &call) {
  Varix *v = call.Get(1);
  double x = 0.0;
  if (v == nullptr || !ElementArgument(call, 2, x))
    return VarixReply::Boolean(false);
  return VarixReply::Boolean(v->Set_flat(x, call.Integer(3)));
}

VarixReply GetValue(VarixCall &call) {
  constexpr const char16_t *kFailed = u"error : GetValue failed. input parameter check.";
  const Varix *v = call.Get(1);
  if (v == nullptr) {
    ReportVarixMessage(kFailed);
    return VarixReply::Text(kUnknown);
  }
  const std::int64_t index = VarixSubscriptIndex(*v, call.Text(2));
  // The index stays 64 bits wide until it has been compared with the count; narrowing it earlier
  // could wrap a huge subscript into a valid one.
  if (index < 0 || index >= v->GetCount() || v->GetType() < 0 || v->GetType() > 3) {
    ReportVarixMessage(kFailed);
    return VarixReply::Text(kUnknown);
  }
  return ElementReply(*v, static_cast<int>(index));
}

VarixReply SetValue(VarixCall &call) {
  constexpr const char16_t *kFailed = u"error : SetValue failed. input parameter check.";
  Varix *v = call.Get(1);
  if (v == nullptr) {
    ReportVarixMessage(kFailed);
    return VarixReply::Boolean(false);
  }
  // The subscript is checked before the value, so a bad subscript is reported even when the value
  // is unusable too. A value of the wrong kind alone returns false without a report.
  const std::int64_t index = VarixSubscriptIndex(*v, call.Text(3));
  if (index < 0 || index >= v->GetCount()) {
    ReportVarixMessage(kFailed);
    return VarixReply::Boolean(false);
  }
  double x = 0.0;
  if (!ElementArgument(call, 2, x))
    return VarixReply::Boolean(false);
  return VarixReply::Boolean(v->Set_flat(x, static_cast<int>(index)));
}

VarixReply RemoveAll(VarixCall &) {
  if (CVarixList *list = ActiveVarixList(false))
    list->ClearVarixList();
  return VarixReply::Nothing();
}

VarixReply Remove(VarixCall &call) {
  if (const Varix *v = call.Get(1))
    ActiveVarixList(false)->RemoveVarix(v);
  return VarixReply::Nothing();
}

// Unlike GetVarix, which answers nil silently, this reports a handle that yields no value.
VarixReply Reshape(VarixCall &call) {
  const Varix *v = call.GetAddress(1);
  if (v == nullptr)
    return VarixReply::NilAfter(u"error : Failed to perform Reshape.");
  return VarixReshape(*v, call.Text(2));
}

VarixReply SaveCSV(VarixCall &call) {
  if (call.Count() != 2) {
    ReportVarixMessage(kCsvArguments);
    return VarixReply::Nothing();
  }
  // The script gets no result in either case, so it cannot tell from the call whether a file was
  // written.
  if (const Varix *v = call.GetAddress(1))
    VarixSaveCsv(*v, call.Text(2));
  return VarixReply::Nothing();
}

VarixReply ReadCSV(VarixCall &call) {
  if (call.Count() != 1)
    return VarixReply::NilAfter(kCsvArguments);
  VarixCsvRead read = VarixReadCsv(call.Text(1));
  // Pushing no result differs from answering nil: select('#', ...) sees 0 values instead of 1.
  if (read.answersNothing)
    return VarixReply::Nothing();
  // The value is a member of read, so a plain return would try to copy it; the move hands it over.
  return std::move(read.value);
}

} // namespace

// The text is the name scripts call and must stay stable, while the C++ function can be renamed
// freely. VarixEntry takes the function as a template argument, which yields a plain function
// pointer Lua can call.
std::vector<VarixBinding> VarixAccessBindings() {
  return {
      {u"new", &VarixEntry<&New>},
      {u"Name", &VarixEntry<&Name>},
      {u"GetVarix", &VarixEntry<&GetVarix>},
      {u"GetElement", &VarixEntry<&GetElement>},
      {u"GetShape", &VarixEntry<&GetShape>},
      {u"GetDim", &VarixEntry<&GetDim>},
      {u"GetDimElement", &VarixEntry<&GetDimElement>},
      {u"Answer", &VarixEntry<&Answer>},
      {u"DebugString", &VarixEntry<&DebugString>},
      {u"GetFlat", &VarixEntry<&GetFlat>},
      {u"SetFlat", &VarixEntry<&SetFlat>},
      {u"GetValue", &VarixEntry<&GetValue>},
      {u"SetValue", &VarixEntry<&SetValue>},
      {u"RemoveAll", &VarixEntry<&RemoveAll>},
      {u"Remove", &VarixEntry<&Remove>},
      {u"Reshape", &VarixEntry<&Reshape>},
      {u"SaveCSV", &VarixEntry<&SaveCSV>},
      {u"ReadCSV", &VarixEntry<&ReadCSV>},
  };
}
