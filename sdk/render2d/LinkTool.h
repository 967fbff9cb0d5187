#pragma once
// Link drawing with the link tool: the first press starts a transfer line on a symbol
// instance, a pin or another link line; moves stretch an orthogonal rubber segment; later
// presses fix bends or end the line on an object the connection rules accept. The line is the
// engine's node in the making, finished and dropped as every tool's node is.
#include "platform/String.h"
#include "sdk/render2d/EditTool.h"

#include <vector>

class CDirect2DHandler;
class CQmrObject;
class CSvgNodeBase;
class CSvgNodePgLink;
class CSvgNodePoly;

class CLinkTool : public IEditTool {
public:
  explicit CLinkTool(CDirect2DHandler &engine) : m_engine(engine) {}

  // A press starts the link on an instance, pin or link line, or later fixes a bend or ends
  // it on one by the connection rules.
  void Press(gfx::Point2F point) override;
  // Stretches the orthogonal route from the last fixed point.
  void Move(gfx::Point2F point, bool final) override;
  // The release finishes the line as any tool's node (the connecting press has ended it).
  void Release(gfx::Point2F point) override;
  // Escape and Delete drop the line in progress.
  void Key(int key, KeyPhase phase) override;
  void DrawOverlay(gfx::RenderTarget &) override {}
  void Cancel() override;

  // The points text of the line in progress: its fixed points, then the corner (when the
  // cursor is off the axis of last) and the cursor, all truncated to whole units.
  CString BuildLinkRouteText(gfx::Point2F last, gfx::Point2F cursor);
  // The point of the node's box edge nearest the view point, in the space of reference (the
  // page without one); ratios gets its place on the box (0 to 1 on each axis).
  gfx::Point2F GetNearestEdgeAnchor(gfx::Point2F point, CSvgNodeBase *node,
                                    const CQmrObject *reference, gfx::Point2F &ratios);
  // The new line's arrows and pen: the link symbol's pen when the tool names one in the logic
  // library, else a thin dashed black line.
  void ApplyLinkLineStyle(CSvgNodePoly *line);
  // The link is done: the tool goes back to selection and the creation is recorded.
  void FinishLinkCreation();
  // Drops the line in progress and says which two types could not be linked.
  void AbortLinkCreation(const CString &startType, const CString &endType);
  // Glues a new instance to the instance or link line under it when the tool's task module
  // allows it.
  void GlueInstance(CSvgNodeBase *instance);
  // What the link started on: 0 none, 1 symbol instance, 2 pin, 3 link line.
  int GetLinkStartKind() const { return m_nLinkStartKind; }
  const std::vector<gfx::Point2F> &GetLinkPoints() const { return m_linkPoints; }

private:
  void StartLink(gfx::Point2F point);
  void ContinueLink(gfx::Point2F point);
  // Ends the link on the hit node (its end kind given) and completes or drops it; false when
  // the press is to fix a bend instead.
  bool ConnectLink(gfx::Point2F point, CSvgNodeBase *hit, int endKind);
  void CompleteLink(gfx::Point2F point, CSvgNodeBase *hit, int endKind);
  // The corner of the route from last to cursor by the segment's direction.
  gfx::Point2F LinkCorner(gfx::Point2F last, gfx::Point2F cursor) const;
  // The window factory's transfer dialog, run on the UI thread; false (cancel) without one.
  bool ShowTransferDialog(CSvgNodePgLink *link);
  // A pin graphic's centre in view pixels.
  gfx::Point2F PinViewPoint(CSvgNodeBase *graphic);
  // How far along a link line the square around the view point first crosses it.
  float LineCrossingRatio(CSvgNodeBase *line, gfx::Point2F point);

  CDirect2DHandler &m_engine;
  // What the link started on, the direction of the rubber segment (0 undecided, 1 horizontal
  // first, 2 vertical first), its fixed points in the line's space and whether its points
  // text ends with a corner before the cursor.
  int m_nLinkStartKind = 0;
  int m_nLinkOrientation = 0;
  std::vector<gfx::Point2F> m_linkPoints;
  bool m_bLinkCorner = false;
};
