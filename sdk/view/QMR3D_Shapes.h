#pragma once
// The drawing objects of the X3D geometry nodes: box, cone, cylinder, sphere, line set and
// indexed face set. Each draws its node in its local frame (z up); nothing for a null node.
#include "sdk/view/QMR3D_Base.h"

class QM_EXPORT CQMR3D_Box : public CQMR3D_Base {
public:
  CQMR3D_Box();
  // Six quads with their outward normals, spanning half the node's size each way.
  void Draw() override;
  // The six faces of the box of half extents a, b, c with their outward normals.
  static void DrawFaces(float a, float b, float c);
  // The twelve edges of the box of half extents a, b, c, in green.
  static void DrawBoxOutline(float a, float b, float c);
};

class QM_EXPORT CQMR3D_Cone : public CQMR3D_Base {
public:
  CQMR3D_Cone();
  // Side triangles and the two end polygons, centred on the origin along z.
  void Draw() override;
};

class QM_EXPORT CQMR3D_Cylinder : public CQMR3D_Base {
public:
  CQMR3D_Cylinder();
  // The side, top and bottom its node asks for; selected, the whole outline.
  void Draw() override;
};

class QM_EXPORT CQMR3D_Sphere : public CQMR3D_Base {
public:
  CQMR3D_Sphere();
  // Latitude bands of triangles from pole to pole along z.
  void Draw() override;
};

class QM_EXPORT CQMR3D_LineSet : public CQMR3D_Base {
public:
  CQMR3D_LineSet();
  // One line strip through all points of the node's Coordinate.
  void Draw() override;
};

class QM_EXPORT CQMR3D_IndexedFaceSet : public CQMR3D_Base {
public:
  CQMR3D_IndexedFaceSet();
  // One triangle fan per face of coordIndex (each run ended by -1) over the Coordinate's
  // points; a face naming a point the Coordinate does not have is not drawn.
  void Draw() override;
};

// The angular step in whole degrees for a subdivision (cut to at most 100 parts); 0 when the
// subdivision gives a step below one degree, which draws nothing.
int AngularStep(float subdivision, float limit);
