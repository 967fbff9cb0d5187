/*
 * Holds the ordered Lua names and a set of generated functions that report a name as unavailable.
 * Position ties them together: the reporter made for an index reads the name at that same index
 * when it runs. The registry takes a reporter by index for each varix name and for each system
 * name it finds no function for, then applies the alias table over the system list.
 */
#include "sdk/script/FunctionLists.h"

#include "sdk/script/LuaValueFunctions.h"

#include <utility>

// The order is the order of the registry's records, and tests pin several positions, such as
// printf at 4 and SendBackwardObject at 68. A new name needs the count in the header raised: too
// many names do not compile, while too few leave null pointers at the end. The array holds only
// addresses of literals, so it is ready before any dynamic initialisation runs.
const std::array<const char16_t *, kLuaSystemFunctionCount> kLuaSystemFunctionNames = {
    u"GetValue", u"SetValue", u"FileFind", u"PrintMessage", u"printf", u"CreateLine",
    u"CreatePolyline", u"CreatePolygon", u"CreateCircle", u"CreateEllipse", u"CreateRect",
    u"CreateText", u"CreateImage", u"CreateTrend", u"CreatePath", u"CreateUse", u"SetAttribute",
    u"ExecuteProgram", u"ExecuteString", u"ChangePicture", u"LoadPicture", u"RemovePicture",
    u"GetWindowSize", u"GetImageSize", u"ExecFunctionSync", u"ExecFunctionAsync",
    u"GetLocalCursorPos", u"GetCursorPos", u"GetZoomScale", u"SetZoomScale", u"SetMoveCanvas",
    u"GetMoveCanvas", u"OpenWindow", u"CloseWindow", u"MoveWindow", u"GetMouseWheelDelta",
    u"ShellExecute", u"PlaySound", u"PlaySoundX", u"StopSoundX", u"SetVolumeX", u"Create3DBox",
    u"Create3DText", u"Create3DInline", u"Create3DCone", u"Create3DSphere", u"Create3DCylinder",
    u"Create3DFaceSet", u"Create3DLineSet", u"Create3DTerrain", u"SetAttribute3D",
    u"RegisterLuaScriptById", u"RegisterJavaScriptById", u"SetArrayValue", u"GetArrayValue",
    u"memcpy", u"IsExistGlobalVariable", u"CreateGlobalVariable", u"SetReShapeArrayValue",
    u"SetScriptOperationMode", u"SetTaskOperationMode", u"GetTaskOperationMode",
    u"ExecuteTaskFunction", u"GetTime", u"GetDateTimeString", u"BringToFrontObject",
    u"SendToBackObject", u"BringForwardObject", u"SendBackwardObject"};

// These names live in a table of their own, so GetValue and SetValue may appear here as well as in
// the system list. The same rule on the count applies.
const std::array<const char16_t *, kVarixFunctionCount> kVarixFunctionNames = {
    u"new", u"Name", u"GetVarix", u"GetElement", u"GetShape", u"GetDim", u"GetDimElement",
    u"Answer", u"DebugString", u"GetFlat", u"SetFlat", u"GetValue", u"SetValue", u"RemoveAll",
    u"Remove", u"Plot", u"Stem", u"Histogram", u"Contour", u"Scatter", u"Stair", u"Area",
    u"Table", u"Reshape", u"SaveCSV", u"ReadCSV", u"Add", u"Sum", u"Max", u"Min", u"Mean",
    u"Abs", u"Acos", u"Acosh", u"Acot", u"Acoth", u"Asin", u"Asinh", u"Atan", u"Atan2",
    u"Atanh", u"Cos", u"Cosh", u"Cot", u"Coth", u"Csc", u"Csch", u"Degree", u"Radian", u"Exp",
    u"Even", u"Odd", u"Fact", u"FactDouble", u"Floor", u"Ceiling", u"LCM", u"GCD", u"Ln",
    u"Log10", u"Det", u"Inverse", u"Mul", u"MatMul", u"Transpose", u"Int", u"Mod", u"Round",
    u"Unit", u"Pow", u"Product", u"Rand", u"Sec", u"Sech", u"Sign", u"SumIf", u"Sin", u"Sinh",
    u"Sqrt", u"Square", u"Sub", u"SquareSub", u"SubSquare", u"Tan", u"Tanh", u"Div", u"Reci",
    u"Gamma", u"Lgamma", u"GammaLn", u"InvertRow", u"InvertCol", u"AveDev", u"Average",
    u"AverageIf", u"BetaDist", u"BetaInv", u"BinomDist", u"BinomDistRange", u"BinomInv",
    u"ChisqDist", u"ChisqDistRt", u"ChisqInv", u"ChisqRtInv", u"ChisqTest", u"ConfidenceNorm",
    u"ConfidenceT", u"Correl", u"Count", u"CovarianceP", u"CovarianceS", u"Devsq",
    u"ExponDist", u"FDist", u"FDistRt", u"FInv", u"FRtInv", u"FTest", u"Fisher", u"Forecast",
    u"Frequency", u"GammaDist", u"GammaInv", u"Gauss", u"GeoMean", u"Growth", u"HarMean",
    u"HypGeomDist", u"Intercept", u"Kurt", u"Large", u"Linest", u"Logest", u"LogNormalDist",
    u"LogNormalInv", u"Median", u"MaxIf", u"MinIf", u"Mode", u"NegBinomDist", u"NormalDist",
    u"NormalInv", u"NormalSDist", u"NormalSInv", u"Pearson", u"Percentile", u"PercentRank",
    u"Permut", u"Phi", u"PoissonDist", u"Quartile", u"RankEq", u"RankAvg", u"Sort", u"Rsq",
    u"Skew", u"SkewP", u"Slope", u"Small", u"Standardize", u"StdevP", u"StdevS", u"Steyx",
    u"TDist", u"TDist2T", u"TDistRt", u"TInv", u"T2TInv", u"TTest", u"Trend", u"TrimMean",
    u"VarP", u"VarS", u"WeibullDist", u"ZTest"};

// No target is itself an alias, so the entries can be applied in any order. With a chain, the
// result would depend on which entry came first.
const std::array<FunctionAlias, 4> kLuaSystemAliases = {{
    {u"printf", u"PrintMessage"},
    {u"GetImageSize", u"GetWindowSize"},
    {u"ExecFunctionAsync", u"ExecFunctionSync"},
    // No Lua function makes a cone: the name makes an inline node.
    {u"Create3DCone", u"Create3DInline"},
}};

namespace {

// The index is a template argument so that every name gets a function of its own.
template <std::size_t Index> int ReportSystemUnavailable(lua_State *state) {
  CString message;
  message.Format(u"error : %s is not available.", kLuaSystemFunctionNames[Index]);
  ReportFromLua(state, message);
  return 0;
}

// Works like the system reporter but reads the varix array and puts the table's name before the
// member, as in "varix.GammaLn" for index 89.
template <std::size_t Index> int ReportVarixUnavailable(lua_State *state) {
  CString message;
  message.Format(u"error : varix.%s is not available.", kVarixFunctionNames[Index]);
  ReportFromLua(state, message);
  return 0;
}

// The pack expands to one address per index in rising order, so element i is the reporter of name
// i. Naming each address here is also what makes the compiler generate the functions.
template <std::size_t... Indexes>
constexpr std::array<LuaFunctionPointer, sizeof...(Indexes)>
SystemReporters(std::index_sequence<Indexes...>) {
  return {&ReportSystemUnavailable<Indexes>...};
}

template <std::size_t... Indexes>
constexpr std::array<LuaFunctionPointer, sizeof...(Indexes)>
VarixReporters(std::index_sequence<Indexes...>) {
  return {&ReportVarixUnavailable<Indexes>...};
}

} // namespace

// The table is built at compile time and shared by all calls, so one index gives the same pointer
// each time and callers can compare it. An index of 69 or more makes at() throw std::out_of_range.
LuaFunctionPointer UnavailableSystemFunction(std::size_t index) {
  static constexpr auto reporters =
      SystemReporters(std::make_index_sequence<kLuaSystemFunctionCount>());
  return reporters.at(index);
}

// Accepts 0 to 174; at() throws beyond that.
LuaFunctionPointer UnavailableVarixFunction(std::size_t index) {
  static constexpr auto reporters =
      VarixReporters(std::make_index_sequence<kVarixFunctionCount>());
  return reporters.at(index);
}
