/*
 * Turns script calls that create drawing objects into records and posts them to a page of the
 * project. Each kind of object is a constant holding an argument pattern and a record builder;
 * templates make one Lua callback, and for 2D kinds one JavaScript callback, out of it. A call
 * reads its arguments by the pattern, builds the record from the id and the values, then posts it
 * to the page named by the first argument. The two tables at the end give the callbacks to the
 * registry by name.
 */
#include "sdk/script/FunctionsCreate.h"

#include "sdk/script/CreationRecords.h"
#include "sdk/script/FunctionsSupport.h"
#include "sdk/script/JsCallback.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptProjectServices.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <type_traits>

void PostScriptCreate(CScriptProjectServices &project, const CString &pageName,
                      CSvgNodeBase *record) {
  project.PostCreateRecord(FindScriptPage(project, pageName), record);
}

void PostScriptCreate3D(CScriptProjectServices &project, const CString &pageName,
                        CX3DNodeBase *record) {
  project.PostCreate3DRecord(FindScriptX3DPage(project, pageName), record);
}

namespace {

// The values of one call in their order: the texts (page name, owner id, new object's id, then
// those of the kind) and the numbers, narrowed to float.
struct Values {
  // These sizes bound the patterns: at most six 't' and seven 'n', since the readers do not check.
  // The largest in use have five texts and six numbers.
  CString text[6];
  float number[7] = {};
};

// Lua raises argument errors with longjmp, which skips C++ destructors, so every argument is
// read as a plain pointer or number before any C++ object is built.
struct LuaArguments {
  const char *text[6] = {};
  float number[7] = {};
};

// Reads the arguments in position order: 't' a required text, 'n' a required number,
// '-' one that is not read.
Values ReadLua(lua_State *state, const char *pattern) {
  // Texts and numbers are counted apart while the index follows the Lua position. With
  // "tttnnnntnn", arguments 1 to 3 and 8 become text[0] to text[3], and arguments 4 to 7, 9 and 10
  // become number[0] to number[5].
  LuaArguments read;
  int texts = 0, numbers = 0;
  for (int index = 1; pattern[index - 1] != '\0'; ++index) {
    if (pattern[index - 1] == 't')
      read.text[texts++] = luaL_checkstring(state, index);
    else if (pattern[index - 1] == 'n')
      read.number[numbers++] = static_cast<float>(luaL_checknumber(state, index));
  }
  // From here on no argument check can raise an error, so objects with destructors may exist. The
  // pointers are still valid because the arguments stay on the Lua stack until the callback
  // returns.
  Values values;
  for (int i = 0; i < texts; ++i)
    values.text[i] = qm::FromUtf8(read.text[i]);
  std::copy_n(read.number, numbers, values.number);
  return values;
}

// The same pattern read from a JavaScript call: every argument as its text, numbers as atof
// gives them; a missing one reads "undefined" (0 as a number).
Values ReadJs(const JsArgs &args, const char *pattern) {
  Values values;
  int texts = 0, numbers = 0;
  // JavaScript arguments count from 0 and Lua's from 1, so the pattern character and the argument
  // share one index here.
  for (int index = 0; pattern[index] != '\0'; ++index) {
    if (pattern[index] == 't')
      values.text[texts++] = JsArgText(args, index);
    else if (pattern[index] == 'n')
      values.number[numbers++] = static_cast<float>(JsArgDouble(args, index));
  }
  return values;
}

// The pointer belongs to the text inside v and is valid only as long as v lives unchanged.
const char16_t *Text(const Values &v, int i) {
  return v.text[i].GetString();
}

// One creator: the pattern of its arguments (page name, owner id, new object's id, then the
// values of the kind) and the builder of its record from the id and the values.
template <typename Record> struct Kind {
  const char *pattern;
  Record *(*make)(const char16_t *id, const Values &v);
};

// Builds the record of the kind and posts it for the page the call names.
template <typename Record, const Kind<Record> &K>
void CreateObject(CScriptProjectServices &project, const Values &v) {
  Record *record = K.make(Text(v, 2), v);
  // The test is settled at compile time and the other branch is dropped. A plain if would have to
  // compile both calls, and a record of one type does not fit the other's function.
  if constexpr (std::is_same_v<Record, CSvgNodeBase>)
    PostScriptCreate(project, v.text[0], record);
  else
    PostScriptCreate3D(project, v.text[0], record);
}

template <typename Record, const Kind<Record> &K> int LuaCreate(lua_State *state) {
  // Arguments are checked before the project is looked up, so a wrong argument raises a Lua error
  // even without a project, and no record has been built by then.
  const Values values = ReadLua(state, K.pattern);
  if (CScriptProjectServices *project = GetLuaProject(state))
    CreateObject<Record, K>(*project, values);
  return 0;
}

template <typename Record, const Kind<Record> &K> void JsCreate(const JsArgs &args) {
  // Here the project comes first: without one the arguments are not read at all. The values are a
  // temporary that lives until CreateObject returns.
  if (CScriptProjectServices *project = JsProject(args))
    CreateObject<Record, K>(*project, ReadJs(args, K.pattern));
}

using Kind2D = Kind<CSvgNodeBase>;
using Kind3D = Kind<CX3DNodeBase>;

// The kinds are constexpr at namespace scope because a template argument needs an object with
// static storage. For a line, n[0] to n[5] are Lua arguments 4 to 9.
constexpr Kind2D kLine{"tttnnnnnn", [](const char16_t *id, const Values &a) {
                         const float *n = a.number;
                         return MakeLineRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                       }};
// The kind's text is argument 4, so the two numbers are arguments 5 and 6.
constexpr Kind2D kPolyline{"ttttnn", [](const char16_t *id, const Values &a) {
                             return MakePolylineRecord(id, Text(a, 3), a.number[0], a.number[1]);
                           }};
constexpr Kind2D kPolygon{"ttttnn", [](const char16_t *id, const Values &a) {
                            return MakePolygonRecord(id, Text(a, 3), a.number[0], a.number[1]);
                          }};
constexpr Kind2D kCircle{"tttnnnnn", [](const char16_t *id, const Values &a) {
                           const float *n = a.number;
                           return MakeCircleRecord(id, n[0], n[1], n[2], n[3], n[4]);
                         }};
constexpr Kind2D kEllipse{"tttnnnnnn", [](const char16_t *id, const Values &a) {
                            const float *n = a.number;
                            return MakeEllipseRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                          }};
constexpr Kind2D kRect{"tttnnnnnn", [](const char16_t *id, const Values &a) {
                         const float *n = a.number;
                         return MakeRectRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                       }};
// The text stands between the numbers: n[3] is argument 7, Text(a, 3) argument 8 and n[4] argument
// 9. Pattern and builder must change together, as nothing checks one against the other.
constexpr Kind2D kText{"tttnnnntnn", [](const char16_t *id, const Values &a) {
                         const float *n = a.number;
                         return MakeTextRecord(id, n[0], n[1], n[2], n[3], Text(a, 3), n[4], n[5]);
                       }};
constexpr Kind2D kImage{"tttnnnntnn", [](const char16_t *id, const Values &a) {
                          const float *n = a.number;
                          return MakeImageRecord(id, n[0], n[1], n[2], n[3], Text(a, 3), n[4],
                                                 n[5]);
                        }};
constexpr Kind2D kTrend{"tttnnnnnn", [](const char16_t *id, const Values &a) {
                          const float *n = a.number;
                          return MakeTrendRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                        }};
constexpr Kind2D kPath{"ttttnn", [](const char16_t *id, const Values &a) {
                         return MakePathRecord(id, Text(a, 3), a.number[0], a.number[1]);
                       }};
// Two numbers, two texts, two numbers: n[0] and n[1] are arguments 4 and 5, the texts 6 and 7,
// n[2] and n[3] arguments 8 and 9.
constexpr Kind2D kUse{"tttnnttnn", [](const char16_t *id, const Values &a) {
                        const float *n = a.number;
                        return MakeUseRecord(id, n[0], n[1], Text(a, 3), Text(a, 4), n[2], n[3]);
                      }};

constexpr Kind3D kBox{"tttnnnn", [](const char16_t *id, const Values &a) {
                        const float *n = a.number;
                        return Make3DBoxRecord(id, n[0], n[1], n[2], n[3]);
                      }};
// Both texts come before the numbers, so n[0] is argument 6.
constexpr Kind3D kText3D{"tttttnnnn", [](const char16_t *id, const Values &a) {
                           const float *n = a.number;
                           return Make3DTextRecord(id, Text(a, 3), Text(a, 4), n[0], n[1], n[2],
                                                   n[3]);
                         }};
// Create3DCone runs this kind too through the alias table, so a cone call must pass a text as
// argument 4 and then three numbers.
constexpr Kind3D kInline{"ttttnnn", [](const char16_t *id, const Values &a) {
                           const float *n = a.number;
                           return Make3DInlineRecord(id, Text(a, 3), n[0], n[1], n[2]);
                         }};
constexpr Kind3D kSphere{"tttnnnnn", [](const char16_t *id, const Values &a) {
                           const float *n = a.number;
                           return Make3DSphereRecord(id, n[0], n[1], n[2], n[3], n[4]);
                         }};
constexpr Kind3D kCylinder{"tttnnnnnn", [](const char16_t *id, const Values &a) {
                             const float *n = a.number;
                             return Make3DCylinderRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                           }};
// Argument 6 of a face set is never read.
constexpr Kind3D kFaceSet{"ttttt-nnn", [](const char16_t *id, const Values &a) {
                            const float *n = a.number;
                            return Make3DFaceSetRecord(id, Text(a, 3), Text(a, 4), n[0], n[1],
                                                       n[2]);
                          }};
constexpr Kind3D kLineSet{"ttttnnn", [](const char16_t *id, const Values &a) {
                            const float *n = a.number;
                            return Make3DLineSetRecord(id, Text(a, 3), n[0], n[1], n[2]);
                          }};
constexpr Kind3D kTerrain{"tttnnnnn", [](const char16_t *id, const Values &a) {
                            const float *n = a.number;
                            return Make3DTerrainRecord(id, n[0], n[1], n[2], n[3], n[4]);
                          }};

} // namespace

// Each name must be spelled exactly as in the system list, or its record keeps the reporter.
// Create3DCone has no entry because the registry copies the function of Create3DInline to it.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaCreateFunctions() {
  return {{u"CreateLine", LuaCreate<CSvgNodeBase, kLine>},
          {u"CreatePolyline", LuaCreate<CSvgNodeBase, kPolyline>},
          {u"CreatePolygon", LuaCreate<CSvgNodeBase, kPolygon>},
          {u"CreateCircle", LuaCreate<CSvgNodeBase, kCircle>},
          {u"CreateEllipse", LuaCreate<CSvgNodeBase, kEllipse>},
          {u"CreateRect", LuaCreate<CSvgNodeBase, kRect>},
          {u"CreateText", LuaCreate<CSvgNodeBase, kText>},
          {u"CreateImage", LuaCreate<CSvgNodeBase, kImage>},
          {u"CreateTrend", LuaCreate<CSvgNodeBase, kTrend>},
          {u"CreatePath", LuaCreate<CSvgNodeBase, kPath>},
          {u"CreateUse", LuaCreate<CSvgNodeBase, kUse>},
          {u"Create3DBox", LuaCreate<CX3DNodeBase, kBox>},
          {u"Create3DText", LuaCreate<CX3DNodeBase, kText3D>},
          {u"Create3DInline", LuaCreate<CX3DNodeBase, kInline>},
          {u"Create3DSphere", LuaCreate<CX3DNodeBase, kSphere>},
          {u"Create3DCylinder", LuaCreate<CX3DNodeBase, kCylinder>},
          {u"Create3DFaceSet", LuaCreate<CX3DNodeBase, kFaceSet>},
          {u"Create3DLineSet", LuaCreate<CX3DNodeBase, kLineSet>},
          {u"Create3DTerrain", LuaCreate<CX3DNodeBase, kTerrain>}};
}

// Only the 2D kinds appear, matching the JavaScript name list. They use the same kind constants as
// Lua, so a changed pattern alters both languages at once.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsCreateFunctions() {
  return {{u"CreateLine", JsCreate<CSvgNodeBase, kLine>},
          {u"CreatePolyline", JsCreate<CSvgNodeBase, kPolyline>},
          {u"CreatePolygon", JsCreate<CSvgNodeBase, kPolygon>},
          {u"CreateCircle", JsCreate<CSvgNodeBase, kCircle>},
          {u"CreateEllipse", JsCreate<CSvgNodeBase, kEllipse>},
          {u"CreateRect", JsCreate<CSvgNodeBase, kRect>},
          {u"CreateText", JsCreate<CSvgNodeBase, kText>},
          {u"CreateImage", JsCreate<CSvgNodeBase, kImage>},
          {u"CreateTrend", JsCreate<CSvgNodeBase, kTrend>},
          {u"CreatePath", JsCreate<CSvgNodeBase, kPath>},
          {u"CreateUse", JsCreate<CSvgNodeBase, kUse>}};
}
