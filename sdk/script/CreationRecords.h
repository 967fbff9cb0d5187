#pragma once
// The creation records of new page objects: a node of the element's own class that carries
// the values of the object (never part of a page tree), built on the caller's thread and read
// by the worker, which makes the real object through the page. A 2D record is the element
// node (a text record's content in its "#text" first child); a 3D record is a Transform whose
// translation is the position and whose first child is the geometry node bearing the id (a
// line or face set with a Coordinate child, a text with a FontStyle child). Posting it
// (CScriptProjectServices::PostCreateRecord) hands it to the project's worker, which frees it.
#include "platform/String.h"

#include <memory>

class CSvgNodeBase;
class CX3DNodeBase;

// 2D records; tx, ty is the translation, kept with its present flags cleared. A null id or
// text gives the empty text.
CSvgNodeBase *MakeLineRecord(const char16_t *id, float x1, float y1, float x2, float y2, float tx,
                             float ty);
CSvgNodeBase *MakePolylineRecord(const char16_t *id, const char16_t *points, float tx, float ty);
CSvgNodeBase *MakePolygonRecord(const char16_t *id, const char16_t *points, float tx, float ty);
CSvgNodeBase *MakeCircleRecord(const char16_t *id, float r, float cx, float cy, float tx, float ty);
CSvgNodeBase *MakeEllipseRecord(const char16_t *id, float rx, float ry, float cx, float cy,
                                float tx, float ty);
CSvgNodeBase *MakeRectRecord(const char16_t *id, float x, float y, float width, float height,
                             float tx, float ty);
CSvgNodeBase *MakeTextRecord(const char16_t *id, float x, float y, float dx, float dy,
                             const char16_t *text, float tx, float ty);
// An edit box's text is the content of its "#text" first child.
CSvgNodeBase *MakeEditboxRecord(const char16_t *id, float x, float y, float width, float height,
                                const char16_t *text, float tx, float ty);
CSvgNodeBase *MakeImageRecord(const char16_t *id, float x, float y, float width, float height,
                              const char16_t *href, float tx, float ty);
CSvgNodeBase *MakeTrendRecord(const char16_t *id, float x, float y, float width, float height,
                              float tx, float ty);
CSvgNodeBase *MakePathRecord(const char16_t *id, const char16_t *d, float tx, float ty);
CSvgNodeBase *MakeUseRecord(const char16_t *id, float x, float y, const char16_t *href,
                            const char16_t *type, float tx, float ty);

// 3D records; x, y, z is the position.
CX3DNodeBase *Make3DBoxRecord(const char16_t *id, float size, float x, float y, float z);
CX3DNodeBase *Make3DCylinderRecord(const char16_t *id, float height, float radius,
                                   float subdivision, float x, float y, float z);
CX3DNodeBase *Make3DConeRecord(const char16_t *id, float bottomRadius, float height,
                               float subdivision, float x, float y, float z);
CX3DNodeBase *Make3DSphereRecord(const char16_t *id, float radius, float subdivision, float x,
                                 float y, float z);
CX3DNodeBase *Make3DInlineRecord(const char16_t *id, const char16_t *url, float x, float y,
                                 float z);
CX3DNodeBase *Make3DLineSetRecord(const char16_t *id, const char16_t *point, float x, float y,
                                  float z);
CX3DNodeBase *Make3DFaceSetRecord(const char16_t *id, const char16_t *point,
                                  const char16_t *coordIndex, float x, float y, float z);
CX3DNodeBase *Make3DTextRecord(const char16_t *id, const char16_t *text, const char16_t *style,
                               float size, float x, float y, float z);
CX3DNodeBase *Make3DTerrainRecord(const char16_t *id, float size, float subdivision, float x,
                                  float y, float z);

// Frees a record with its children.
void FreeCreationRecord(CSvgNodeBase *record);
void FreeCreationRecord(CX3DNodeBase *record);
// A record that its builder's caller keeps.
struct CreationRecordFree {
  template <typename Node> void operator()(Node *record) const { FreeCreationRecord(record); }
};
template <typename Node> using CreationRecordPtr = std::unique_ptr<Node, CreationRecordFree>;
