// The creators of new 2D and 3D page objects: each builds the object's record on the calling
// thread and hands it to the worker, which makes the object through the page. A synchronous
// creator keeps its record, waits and frees it; an Async twin gives the record to its request.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/script/CreationRecords.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/x3d/X3DNodeBase.h"

#include <memory>

namespace {

// Runs the creation on the worker with the caller's record and returns the new node; null,
// reported, for an id longer than the API takes.
template <typename Node, typename Page, typename Make>
Node *CreateAndWait(const char16_t *exportName, const char16_t *id, int code, Page *page,
                    Make make) {
  // The request goes to the active project's worker, so the page has to be one of that project's
  // pages.
  CQMRProject *project = GetActiveProject();
  // The null tests come first because the length check takes the project by reference. A missing
  // project or page returns null without a report; a long id also gives one. Only the id is
  // checked here, not the other texts.
  if (project == nullptr || page == nullptr ||
      !qmr::CheckTextLength(*project, exportName, u"id", id))
    return nullptr;
  // make() runs only after the checks, so a refused call builds no record. This pointer owns the
  // record until the function returns.
  const CreationRecordPtr<Node> record(make());
  // The worker gets the record on loan. SendRequest returns once the request is done, and only
  // then is the record freed, so the worker must not keep the pointer.
  return qmr::ResultOf<Node *>(project->SendRequest(code, record.get(), nullptr, nullptr, page));
}

// Make is the type of the caller's lambda, which lets one template serve the creators of every 2D
// shape.
template <typename Make>
CSvgNodeBase *Create2D(const char16_t *exportName, const char16_t *id, CSvgHandler *page,
                       Make make) {
  // Node appears in no parameter and has to be named; Page and Make are deduced. The request code
  // and the node type belong together, as the result is read back as that type.
  return CreateAndWait<CSvgNodeBase>(exportName, id, kRequestCreate, page, make);
}

template <typename Make>
CX3DNodeBase *Create3D(const char16_t *exportName, const char16_t *id, CX3DHandler *page,
                       Make make) {
  // The 3D code goes with the 3D node and page types; the checks and the record's lifetime are the
  // same as for 2D.
  return CreateAndWait<CX3DNodeBase>(exportName, id, kRequest3DCreate, page, make);
}

// The posting twins refuse a long id alike, with the report, and post nothing.
template <typename Make>
void Post2D(const char16_t *exportName, const char16_t *id, CSvgHandler *page, Make make) {
  // Read once, so the project that is checked is also the one that gets the record.
  CQMRProject *project = GetActiveProject();
  // The conditions stop at the first failure, so make() is not called and no record is left
  // without an owner. On success the record goes straight from the builder into the request, and
  // the caller keeps no pointer to it.
  if (project != nullptr && page != nullptr &&
      qmr::CheckTextLength(*project, exportName, u"id", id))
    project->PostCreateRecord(page, make());
}

// Returns nothing, like its 2D twin: the caller learns of a long id through the report alone, and
// of a null page not at all.
template <typename Make>
void Post3D(const char16_t *exportName, const char16_t *id, CX3DHandler *page, Make make) {
  CQMRProject *project = GetActiveProject();
  // The page type decides the call: 3D records go through PostCreate3DRecord, not the 2D function.
  if (project != nullptr && page != nullptr &&
      qmr::CheckTextLength(*project, exportName, u"id", id))
    project->PostCreate3DRecord(page, make());
}

} // namespace

extern "C" {

// Each pair builds its record with one builder, so that both make the same object.

CSvgNodeBase *qmrCreateLine(CSvgHandler *page, const char16_t *id, float x1, float y1, float x2,
                            float y2, float tx, float ty) {
  // Capturing by reference works because the lambda runs before Create2D returns, while the
  // arguments still exist. The export's name is passed so that the length check can report which
  // call was refused.
  return Create2D(u"qmrCreateLine", id, page,
                  [&] { return MakeLineRecord(id, x1, y1, x2, y2, tx, ty); });
}

// Gives back no node; a host that needs the pointer at once has to call the synchronous twin.
void qmrCreateLineAsync(CSvgHandler *page, const char16_t *id, float x1, float y1, float x2,
                        float y2, float tx, float ty) {
  // The lambda runs inside Post2D on the calling thread, so the captured references are not used
  // after this function returns, even though the object is made later.
  Post2D(u"qmrCreateLineAsync", id, page,
         [&] { return MakeLineRecord(id, x1, y1, x2, y2, tx, ty); });
}

// The points travel as one text and are not examined here; only the id's length is.
CSvgNodeBase *qmrCreatePolyline(CSvgHandler *page, const char16_t *id, const char16_t *points,
                                float tx, float ty) {
  return Create2D(u"qmrCreatePolyline", id, page,
                  [&] { return MakePolylineRecord(id, points, tx, ty); });
}

void qmrCreatePolylineAsync(CSvgHandler *page, const char16_t *id, const char16_t *points, float tx,
                            float ty) {
  // Passes its own name with the Async ending, so a report tells the two exports apart.
  Post2D(u"qmrCreatePolylineAsync", id, page,
         [&] { return MakePolylineRecord(id, points, tx, ty); });
}

// Takes the same arguments as the polyline; the builder alone makes the difference, so a copied
// body with the wrong builder would still compile.
CSvgNodeBase *qmrCreatePolygon(CSvgHandler *page, const char16_t *id, const char16_t *points,
                               float tx, float ty) {
  return Create2D(u"qmrCreatePolygon", id, page,
                  [&] { return MakePolygonRecord(id, points, tx, ty); });
}

void qmrCreatePolygonAsync(CSvgHandler *page, const char16_t *id, const char16_t *points, float tx,
                           float ty) {
  Post2D(u"qmrCreatePolygonAsync", id, page, [&] { return MakePolygonRecord(id, points, tx, ty); });
}

// The radius comes before the centre: 5, 10, 20 means radius 5 around 10,20.
CSvgNodeBase *qmrCreateCircle(CSvgHandler *page, const char16_t *id, float r, float cx, float cy,
                              float tx, float ty) {
  return Create2D(u"qmrCreateCircle", id, page,
                  [&] { return MakeCircleRecord(id, r, cx, cy, tx, ty); });
}

void qmrCreateCircleAsync(CSvgHandler *page, const char16_t *id, float r, float cx, float cy,
                          float tx, float ty) {
  Post2D(u"qmrCreateCircleAsync", id, page,
         [&] { return MakeCircleRecord(id, r, cx, cy, tx, ty); });
}

// Both radii come before the centre, as with the circle: 8, 4, 10, 20 means radii 8 and 4 around
// 10,20.
CSvgNodeBase *qmrCreateEllipse(CSvgHandler *page, const char16_t *id, float rx, float ry, float cx,
                               float cy, float tx, float ty) {
  return Create2D(u"qmrCreateEllipse", id, page,
                  [&] { return MakeEllipseRecord(id, rx, ry, cx, cy, tx, ty); });
}

void qmrCreateEllipseAsync(CSvgHandler *page, const char16_t *id, float rx, float ry, float cx,
                           float cy, float tx, float ty) {
  Post2D(u"qmrCreateEllipseAsync", id, page,
         [&] { return MakeEllipseRecord(id, rx, ry, cx, cy, tx, ty); });
}

// Position first, then size, the reverse of the circle and ellipse. All are floats, so the
// compiler does not notice a mix-up.
CSvgNodeBase *qmrCreateRect(CSvgHandler *page, const char16_t *id, float x, float y, float width,
                            float height, float tx, float ty) {
  return Create2D(u"qmrCreateRect", id, page,
                  [&] { return MakeRectRecord(id, x, y, width, height, tx, ty); });
}

void qmrCreateRectAsync(CSvgHandler *page, const char16_t *id, float x, float y, float width,
                        float height, float tx, float ty) {
  Post2D(u"qmrCreateRectAsync", id, page,
         [&] { return MakeRectRecord(id, x, y, width, height, tx, ty); });
}

// dx and dy stand where the rectangle has its width and height; they are handed on as offsets, not
// as a size.
CSvgNodeBase *qmrCreateText(CSvgHandler *page, const char16_t *id, float x, float y, float dx,
                            float dy, const char16_t *text, float tx, float ty) {
  return Create2D(u"qmrCreateText", id, page,
                  [&] { return MakeTextRecord(id, x, y, dx, dy, text, tx, ty); });
}

void qmrCreateTextAsync(CSvgHandler *page, const char16_t *id, float x, float y, float dx, float dy,
                        const char16_t *text, float tx, float ty) {
  Post2D(u"qmrCreateTextAsync", id, page,
         [&] { return MakeTextRecord(id, x, y, dx, dy, text, tx, ty); });
}

// Has the rectangle's position and size, with the text placed between them and tx, ty.
CSvgNodeBase *qmrCreateEditbox(CSvgHandler *page, const char16_t *id, float x, float y, float width,
                               float height, const char16_t *text, float tx, float ty) {
  return Create2D(u"qmrCreateEditbox", id, page,
                  [&] { return MakeEditboxRecord(id, x, y, width, height, text, tx, ty); });
}

void qmrCreateEditboxAsync(CSvgHandler *page, const char16_t *id, float x, float y, float width,
                           float height, const char16_t *text, float tx, float ty) {
  Post2D(u"qmrCreateEditboxAsync", id, page,
         [&] { return MakeEditboxRecord(id, x, y, width, height, text, tx, ty); });
}

// The argument types match the edit box exactly, but the text here is the image's source. Only the
// builder keeps the two apart.
CSvgNodeBase *qmrCreateImage(CSvgHandler *page, const char16_t *id, float x, float y, float width,
                             float height, const char16_t *source, float tx, float ty) {
  return Create2D(u"qmrCreateImage", id, page,
                  [&] { return MakeImageRecord(id, x, y, width, height, source, tx, ty); });
}

void qmrCreateImageAsync(CSvgHandler *page, const char16_t *id, float x, float y, float width,
                         float height, const char16_t *source, float tx, float ty) {
  Post2D(u"qmrCreateImageAsync", id, page,
         [&] { return MakeImageRecord(id, x, y, width, height, source, tx, ty); });
}

// Shares the rectangle's argument list; MakeTrendRecord is what makes the object a trend.
CSvgNodeBase *qmrCreateTrend(CSvgHandler *page, const char16_t *id, float x, float y, float width,
                             float height, float tx, float ty) {
  return Create2D(u"qmrCreateTrend", id, page,
                  [&] { return MakeTrendRecord(id, x, y, width, height, tx, ty); });
}

void qmrCreateTrendAsync(CSvgHandler *page, const char16_t *id, float x, float y, float width,
                         float height, float tx, float ty) {
  Post2D(u"qmrCreateTrendAsync", id, page,
         [&] { return MakeTrendRecord(id, x, y, width, height, tx, ty); });
}

// The whole outline is in the text d, so there are no coordinates besides tx and ty. The text goes
// to the builder as it came.
CSvgNodeBase *qmrCreatePath(CSvgHandler *page, const char16_t *id, const char16_t *d, float tx,
                            float ty) {
  return Create2D(u"qmrCreatePath", id, page, [&] { return MakePathRecord(id, d, tx, ty); });
}

void qmrCreatePathAsync(CSvgHandler *page, const char16_t *id, const char16_t *d, float tx,
                        float ty) {
  Post2D(u"qmrCreatePathAsync", id, page, [&] { return MakePathRecord(id, d, tx, ty); });
}

// href and type are neighbouring texts of the same type: swapping them compiles, so their order
// must match here and in MakeUseRecord.
CSvgNodeBase *qmrCreateUse(CSvgHandler *page, const char16_t *id, float x, float y,
                           const char16_t *href, const char16_t *type, float tx, float ty) {
  return Create2D(u"qmrCreateUse", id, page,
                  [&] { return MakeUseRecord(id, x, y, href, type, tx, ty); });
}

void qmrCreateUseAsync(CSvgHandler *page, const char16_t *id, float x, float y,
                       const char16_t *href, const char16_t *type, float tx, float ty) {
  // Hands on the arguments in the same order as the synchronous twin; a change to the builder's
  // parameters has to be made in both.
  Post2D(u"qmrCreateUseAsync", id, page,
         [&] { return MakeUseRecord(id, x, y, href, type, tx, ty); });
}

// From here on the pages are CX3DHandler and the calls go through Create3D or Post3D. The position
// is x, y, z at the end, in place of tx, ty.
CX3DNodeBase *qmrCreate3DLineSet(CX3DHandler *page, const char16_t *id, const char16_t *point,
                                 float x, float y, float z) {
  return Create3D(u"qmrCreate3DLineSet", id, page,
                  [&] { return Make3DLineSetRecord(id, point, x, y, z); });
}

void qmrCreate3DLineSetAsync(CX3DHandler *page, const char16_t *id, const char16_t *point, float x,
                             float y, float z) {
  Post3D(u"qmrCreate3DLineSetAsync", id, page,
         [&] { return Make3DLineSetRecord(id, point, x, y, z); });
}

// Two texts follow the id, first the points and then the indices. Their types are equal, so only
// the order tells them apart.
CX3DNodeBase *qmrCreate3DFaceSet(CX3DHandler *page, const char16_t *id, const char16_t *point,
                                 const char16_t *coordIndex, float x, float y, float z) {
  return Create3D(u"qmrCreate3DFaceSet", id, page,
                  [&] { return Make3DFaceSetRecord(id, point, coordIndex, x, y, z); });
}

void qmrCreate3DFaceSetAsync(CX3DHandler *page, const char16_t *id, const char16_t *point,
                             const char16_t *coordIndex, float x, float y, float z) {
  Post3D(u"qmrCreate3DFaceSetAsync", id, page,
         [&] { return Make3DFaceSetRecord(id, point, coordIndex, x, y, z); });
}

// Height comes before radius, while the cone takes its radius first: 2, 1 is a cylinder of height
// 2 and radius 1.
CX3DNodeBase *qmrCreate3DCylinder(CX3DHandler *page, const char16_t *id, float height, float radius,
                                  float subdivision, float x, float y, float z) {
  return Create3D(u"qmrCreate3DCylinder", id, page,
                  [&] { return Make3DCylinderRecord(id, height, radius, subdivision, x, y, z); });
}

void qmrCreate3DCylinderAsync(CX3DHandler *page, const char16_t *id, float height, float radius,
                              float subdivision, float x, float y, float z) {
  Post3D(u"qmrCreate3DCylinderAsync", id, page,
         [&] { return Make3DCylinderRecord(id, height, radius, subdivision, x, y, z); });
}

// Subdivision is a float like the radius before it, so swapped values would pass unnoticed.
CX3DNodeBase *qmrCreate3DSphere(CX3DHandler *page, const char16_t *id, float radius,
                                float subdivision, float x, float y, float z) {
  return Create3D(u"qmrCreate3DSphere", id, page,
                  [&] { return Make3DSphereRecord(id, radius, subdivision, x, y, z); });
}

void qmrCreate3DSphereAsync(CX3DHandler *page, const char16_t *id, float radius, float subdivision,
                            float x, float y, float z) {
  Post3D(u"qmrCreate3DSphereAsync", id, page,
         [&] { return Make3DSphereRecord(id, radius, subdivision, x, y, z); });
}

// Radius first, then height, unlike the cylinder: 2, 1 is a cone of bottom radius 2 and height 1.
CX3DNodeBase *qmrCreate3DCone(CX3DHandler *page, const char16_t *id, float bottomRadius,
                              float height, float subdivision, float x, float y, float z) {
  return Create3D(u"qmrCreate3DCone", id, page,
                  [&] { return Make3DConeRecord(id, bottomRadius, height, subdivision, x, y, z); });
}

void qmrCreate3DConeAsync(CX3DHandler *page, const char16_t *id, float bottomRadius, float height,
                          float subdivision, float x, float y, float z) {
  Post3D(u"qmrCreate3DConeAsync", id, page,
         [&] { return Make3DConeRecord(id, bottomRadius, height, subdivision, x, y, z); });
}

// One size is all the record gets, so this call cannot ask for different edge lengths.
CX3DNodeBase *qmrCreate3DBox(CX3DHandler *page, const char16_t *id, float size, float x, float y,
                             float z) {
  return Create3D(u"qmrCreate3DBox", id, page, [&] { return Make3DBoxRecord(id, size, x, y, z); });
}

void qmrCreate3DBoxAsync(CX3DHandler *page, const char16_t *id, float size, float x, float y,
                         float z) {
  Post3D(u"qmrCreate3DBoxAsync", id, page, [&] { return Make3DBoxRecord(id, size, x, y, z); });
}

// The content comes before the style, both as texts, and the size follows as a float ahead of the
// position.
CX3DNodeBase *qmrCreate3DText(CX3DHandler *page, const char16_t *id, const char16_t *string,
                              const char16_t *style, float size, float x, float y, float z) {
  return Create3D(u"qmrCreate3DText", id, page,
                  [&] { return Make3DTextRecord(id, string, style, size, x, y, z); });
}

void qmrCreate3DTextAsync(CX3DHandler *page, const char16_t *id, const char16_t *string,
                          const char16_t *style, float size, float x, float y, float z) {
  Post3D(u"qmrCreate3DTextAsync", id, page,
         [&] { return Make3DTextRecord(id, string, style, size, x, y, z); });
}

// Only the url is handed over here; nothing is opened on the calling thread by this function
// itself.
CX3DNodeBase *qmrCreate3DInline(CX3DHandler *page, const char16_t *id, const char16_t *url, float x,
                                float y, float z) {
  return Create3D(u"qmrCreate3DInline", id, page,
                  [&] { return Make3DInlineRecord(id, url, x, y, z); });
}

void qmrCreate3DInlineAsync(CX3DHandler *page, const char16_t *id, const char16_t *url, float x,
                            float y, float z) {
  Post3D(u"qmrCreate3DInlineAsync", id, page, [&] { return Make3DInlineRecord(id, url, x, y, z); });
}

// Shares the sphere's argument types, with size in the place of the radius; the builder decides
// which object is made.
CX3DNodeBase *qmrCreate3DTerrain(CX3DHandler *page, const char16_t *id, float size,
                                 float subdivision, float x, float y, float z) {
  return Create3D(u"qmrCreate3DTerrain", id, page,
                  [&] { return Make3DTerrainRecord(id, size, subdivision, x, y, z); });
}

void qmrCreate3DTerrainAsync(CX3DHandler *page, const char16_t *id, float size, float subdivision,
                             float x, float y, float z) {
  // As in the other posting twins, the record is complete before the request is queued, so the
  // worker reads nothing from this function's parameters.
  Post3D(u"qmrCreate3DTerrainAsync", id, page,
         [&] { return Make3DTerrainRecord(id, size, subdivision, x, y, z); });
}

} // extern "C"
