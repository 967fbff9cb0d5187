#pragma once
// A drag on a handle of the selection: by the handle found at the press a rotation, a move of
// the rotation centre, a line end, a vertex, an adjust handle or a resize. A resize scales
// about the side opposite the handle, worked out in the handle node's space from the
// geometry every selected object had at the press, and applied to the node and to everything
// inside it, each kind of node writing its own attributes.
#include "sdk/render2d/EditTool.h"

class CDirect2DHandler;
class CQmrEllipse;
class CQmrObject;
class CSvgNodeBase;

class CHandleDragTool : public IEditTool {
public:
  explicit CHandleDragTool(CDirect2DHandler &engine) : m_engine(engine) {}

  // The start of a drag on the engine's hit handle: the point in the handle node's space, and
  // every selected object's tracker box and starting geometry.
  void Press(gfx::Point2F point) override;
  // One step of the drag (final: the release's, whose values stay).
  void Move(gfx::Point2F point, bool final) override;
  void Release(gfx::Point2F point) override;
  // A drag takes no keys.
  void Key(int, KeyPhase) override {}
  // The trackers show the drag; nothing is drawn over them.
  void DrawOverlay(gfx::RenderTarget &) override {}
  // What a drag changed stays: its undo step takes it back.
  void Cancel() override {}

  gfx::Point2F GetHandleStart() const { return m_handleStart; }
  // Keeps the starting geometry of the node and of everything inside it for a drag.
  void SnapshotGroupGeometry(CSvgNodeBase *node);
  // One step of a drag on a resize handle (the hit handle) of the handle node: the delta is
  // the pointer less the handle start, in the handle node's space; node and all inside it are
  // scaled about the side opposite the handle. A step that gives no finite geometry leaves a
  // node as it was.
  void ResizeNode(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node, bool final);

private:
  // Turns the node about its centre by the angle from the last position to the point.
  void RotateNode(gfx::Point2F point, CSvgNodeBase *node, bool final);
  void MoveRotationCentre(gfx::Point2F point, CSvgNodeBase *node, bool final);
  // The last position and the point in the node's own space; false without a way back.
  bool StepInNodeSpace(gfx::Point2F point, CSvgNodeBase *node, gfx::Point2F &last,
                       gfx::Point2F &now);

  // One resize step in the handle node's space: the scale about the anchor and the size
  // change; a side of no extent keeps its coordinates.
  struct ResizeStep {
    gfx::Point2F scale{1, 1};
    gfx::Point2F anchor;
    gfx::Point2F grow;
    bool keepX = false;
    bool keepY = false;
    gfx::Point2F Apply(gfx::Point2F p) const;
  };
  ResizeStep ComputeResizeStep(gfx::Point2F delta, const gfx::RectF &box, float leastExtent) const;
  // Saved view points to the node's space after the step; false when they are not finite.
  // Inside a symbol instance the points shift by the size change instead, in whole units when
  // wholeShift is set.
  bool ResizePoints(const gfx::Point2F *saved, int count, CSvgNodeBase *handleNode,
                    CSvgNodeBase *node, const ResizeStep &step, gfx::Point2F *out,
                    bool wholeShift = false);
  bool ResizeCorners(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node,
                     gfx::Point2F out[4]);
  void ResizeLine(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node, bool final);
  void ResizePolyline(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node);
  void ResizeTrend(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node, bool final);
  void ResizeEllipse(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node, bool final);
  void ResizeEllipseBox(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node,
                        bool final);
  void FitRotatedEllipse(CQmrEllipse &ellipse, const CQmrObject &handleObject, gfx::Point2F delta,
                         bool final);
  void ResizeRect(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node);
  void ResizeText(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node);
  void ResizeImage(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node, bool final);
  void ResizeContour(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node);
  void ResizePath(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node);

  CDirect2DHandler &m_engine;
  // The press point in the handle node's space.
  gfx::Point2F m_handleStart;
  // The least extent of the arc, chord, pie and block-arc presets.
  const int m_nMinimumExtent = 2;
};
