#include "sdk/script/FunctionsCreate.h"

#include "sdk/project/CreationRecords.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/FunctionsSupport.h"
#include "sdk/script/LuaValueFunctions.h"

#include <lua5.3/lua.hpp>

#include <type_traits>

void PostScriptCreate(CQMRProject &project, const CString &pageName, CSvgNodeBase *record) {
  PostCreateRecord(project, FindScriptPage(project, pageName), record);
}

void PostScriptCreate3D(CQMRProject &project, const CString &pageName, CX3DNodeBase *record) {
  PostCreate3DRecord(project, FindScriptX3DPage(project, pageName), record);
}

namespace {

// The arguments of one call as plain values: Lua raises argument errors with longjmp, which
// skips C++ destructors, so every argument is read before any C++ object is built.
struct Arguments {
  const char *text[6] = {};
  float number[7] = {};
};

// Reads the arguments in position order: 't' a required text, 'n' a required number
// (narrowed to float), '-' one that is not read.
Arguments Read(lua_State *state, const char *pattern) {
  Arguments read;
  int texts = 0, numbers = 0;
  for (int index = 1; pattern[index - 1] != '\0'; ++index) {
    if (pattern[index - 1] == 't')
      read.text[texts++] = luaL_checkstring(state, index);
    else if (pattern[index - 1] == 'n')
      read.number[numbers++] = static_cast<float>(luaL_checknumber(state, index));
  }
  return read;
}

CString Text(const Arguments &a, int i) {
  return qm::FromUtf8(a.text[i]);
}

// One creator: the pattern of its arguments (page name, owner id, new object's id, then the
// values of the kind) and the builder of its record from the id and the values.
template <typename Record> struct Kind {
  const char *pattern;
  Record *(*make)(const char16_t *id, const Arguments &a);
};

template <typename Record, const Kind<Record> &K> int Create(lua_State *state) {
  const Arguments a = Read(state, K.pattern);
  CQMRProject *project = GetLuaProject(state);
  if (project == nullptr)
    return 0;
  const CString page = Text(a, 0), id = Text(a, 2);
  Record *record = K.make(id.GetString(), a);
  if constexpr (std::is_same_v<Record, CSvgNodeBase>)
    PostScriptCreate(*project, page, record);
  else
    PostScriptCreate3D(*project, page, record);
  return 0;
}

using Kind2D = Kind<CSvgNodeBase>;
using Kind3D = Kind<CX3DNodeBase>;

constexpr Kind2D kLine{"tttnnnnnn", [](const char16_t *id, const Arguments &a) {
                         const float *n = a.number;
                         return MakeLineRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                       }};
constexpr Kind2D kPolyline{"ttttnn", [](const char16_t *id, const Arguments &a) {
                             return MakePolylineRecord(id, Text(a, 3).GetString(), a.number[0],
                                                       a.number[1]);
                           }};
constexpr Kind2D kPolygon{"ttttnn", [](const char16_t *id, const Arguments &a) {
                            return MakePolygonRecord(id, Text(a, 3).GetString(), a.number[0],
                                                     a.number[1]);
                          }};
constexpr Kind2D kCircle{"tttnnnnn", [](const char16_t *id, const Arguments &a) {
                           const float *n = a.number;
                           return MakeCircleRecord(id, n[0], n[1], n[2], n[3], n[4]);
                         }};
constexpr Kind2D kEllipse{"tttnnnnnn", [](const char16_t *id, const Arguments &a) {
                            const float *n = a.number;
                            return MakeEllipseRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                          }};
constexpr Kind2D kRect{"tttnnnnnn", [](const char16_t *id, const Arguments &a) {
                         const float *n = a.number;
                         return MakeRectRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                       }};
constexpr Kind2D kText{"tttnnnntnn", [](const char16_t *id, const Arguments &a) {
                         const float *n = a.number;
                         return MakeTextRecord(id, n[0], n[1], n[2], n[3], Text(a, 3).GetString(),
                                               n[4], n[5]);
                       }};
constexpr Kind2D kImage{"tttnnnntnn", [](const char16_t *id, const Arguments &a) {
                          const float *n = a.number;
                          return MakeImageRecord(id, n[0], n[1], n[2], n[3], Text(a, 3).GetString(),
                                                 n[4], n[5]);
                        }};
constexpr Kind2D kTrend{"tttnnnnnn", [](const char16_t *id, const Arguments &a) {
                          const float *n = a.number;
                          return MakeTrendRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                        }};
constexpr Kind2D kPath{"ttttnn", [](const char16_t *id, const Arguments &a) {
                         return MakePathRecord(id, Text(a, 3).GetString(), a.number[0],
                                               a.number[1]);
                       }};
constexpr Kind2D kUse{"tttnnttnn", [](const char16_t *id, const Arguments &a) {
                        const float *n = a.number;
                        return MakeUseRecord(id, n[0], n[1], Text(a, 3).GetString(),
                                             Text(a, 4).GetString(), n[2], n[3]);
                      }};

constexpr Kind3D kBox{"tttnnnn", [](const char16_t *id, const Arguments &a) {
                        const float *n = a.number;
                        return Make3DBoxRecord(id, n[0], n[1], n[2], n[3]);
                      }};
constexpr Kind3D kText3D{"tttttnnnn", [](const char16_t *id, const Arguments &a) {
                           const float *n = a.number;
                           return Make3DTextRecord(id, Text(a, 3).GetString(),
                                                   Text(a, 4).GetString(), n[0], n[1], n[2], n[3]);
                         }};
constexpr Kind3D kInline{"ttttnnn", [](const char16_t *id, const Arguments &a) {
                           const float *n = a.number;
                           return Make3DInlineRecord(id, Text(a, 3).GetString(), n[0], n[1], n[2]);
                         }};
constexpr Kind3D kSphere{"tttnnnnn", [](const char16_t *id, const Arguments &a) {
                           const float *n = a.number;
                           return Make3DSphereRecord(id, n[0], n[1], n[2], n[3], n[4]);
                         }};
constexpr Kind3D kCylinder{"tttnnnnnn", [](const char16_t *id, const Arguments &a) {
                             const float *n = a.number;
                             return Make3DCylinderRecord(id, n[0], n[1], n[2], n[3], n[4], n[5]);
                           }};
// Argument 6 of a face set is never read.
constexpr Kind3D kFaceSet{"ttttt-nnn", [](const char16_t *id, const Arguments &a) {
                            const float *n = a.number;
                            return Make3DFaceSetRecord(id, Text(a, 3).GetString(),
                                                       Text(a, 4).GetString(), n[0], n[1], n[2]);
                          }};
constexpr Kind3D kLineSet{"ttttnnn", [](const char16_t *id, const Arguments &a) {
                            const float *n = a.number;
                            return Make3DLineSetRecord(id, Text(a, 3).GetString(), n[0], n[1],
                                                       n[2]);
                          }};
constexpr Kind3D kTerrain{"tttnnnnn", [](const char16_t *id, const Arguments &a) {
                            const float *n = a.number;
                            return Make3DTerrainRecord(id, n[0], n[1], n[2], n[3], n[4]);
                          }};

} // namespace

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaCreateFunctions() {
  return {{u"CreateLine", Create<CSvgNodeBase, kLine>},
          {u"CreatePolyline", Create<CSvgNodeBase, kPolyline>},
          {u"CreatePolygon", Create<CSvgNodeBase, kPolygon>},
          {u"CreateCircle", Create<CSvgNodeBase, kCircle>},
          {u"CreateEllipse", Create<CSvgNodeBase, kEllipse>},
          {u"CreateRect", Create<CSvgNodeBase, kRect>},
          {u"CreateText", Create<CSvgNodeBase, kText>},
          {u"CreateImage", Create<CSvgNodeBase, kImage>},
          {u"CreateTrend", Create<CSvgNodeBase, kTrend>},
          {u"CreatePath", Create<CSvgNodeBase, kPath>},
          {u"CreateUse", Create<CSvgNodeBase, kUse>},
          {u"Create3DBox", Create<CX3DNodeBase, kBox>},
          {u"Create3DText", Create<CX3DNodeBase, kText3D>},
          {u"Create3DInline", Create<CX3DNodeBase, kInline>},
          {u"Create3DSphere", Create<CX3DNodeBase, kSphere>},
          {u"Create3DCylinder", Create<CX3DNodeBase, kCylinder>},
          {u"Create3DFaceSet", Create<CX3DNodeBase, kFaceSet>},
          {u"Create3DLineSet", Create<CX3DNodeBase, kLineSet>},
          {u"Create3DTerrain", Create<CX3DNodeBase, kTerrain>}};
}
