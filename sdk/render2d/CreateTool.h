#pragma once
// Creation with a drawing tool: the press makes the node of the active tool at the pointer,
// moves size it, the release finishes it; a polyline or polygon takes a point per press until
// a key or another tool ends it. The node in the making is the engine's shared ToolCreation.
#include "sdk/render2d/EditTool.h"

class CDirect2DHandler;
class CSvgNodeBase;

class CCreateTool : public IEditTool {
public:
  explicit CCreateTool(CDirect2DHandler &engine) : m_engine(engine) {}

  // The press makes the node of the engine's tool at the view point (or adds a point to the
  // polyline or polygon in progress).
  void Press(gfx::Point2F point) override;
  // Sizes the node from the pointer (final sets the present flags of what it writes).
  void Move(gfx::Point2F point, bool final) override;
  // Ends the creation: default size for a click, the create record, the new node selected.
  void Release(gfx::Point2F point) override;
  // Escape ends a polyline or polygon in progress (drops an instance being placed); Delete
  // drops the node in the making.
  void Key(int key, KeyPhase phase) override;
  void DrawOverlay(gfx::RenderTarget &) override {}
  // Drops the node under creation with its subtree and resets the tool.
  void Cancel() override;

  // The path of a path or preset tool at the page point.
  void CreatePathObject(int kind, gfx::Point2F pagePoint);
  // The drawn preset's path data from its start and size in the path's space.
  void BuildDrawnPathData(int kind, gfx::Point2F start, gfx::Point2F size, bool final);
  // Ends the polyline or polygon in progress without its rubber point: recorded and returned
  // when two points or more remain, else deleted (null).
  CSvgNodeBase *EndMultiPressShape();
  // A polyline or polygon being drawn (no link line) ends as Escape ends it: the tool reset
  // and the kept shape selected. False when none is being drawn.
  bool FinishPolyInProgress();

private:
  // A further press of a polyline or polygon: a point where it went down.
  void AddPolyPoint(gfx::Point2F point);
  // The node of the tool at the page point (null when the page could not make it), whether
  // it is typed into at once and whether it takes further presses; false for a number that
  // makes no node here.
  bool MakeNode(int tool, gfx::Point2F at, CSvgNodeBase *&made, bool &textEditing,
                bool &multiPress);
  void EndPolyInProgress();
  // Places an instance under creation so that the middle of what its symbol draws lies at the
  // page point, whatever offset the drawing has inside its symbol.
  void PlaceInstanceAt(CSvgNodeBase *use, gfx::Point2F pagePoint);
  // A trend is placed whole by its press: its first series made, selected and recorded.
  void PlaceTrend(CSvgNodeBase *made);

  CDirect2DHandler &m_engine;
  // The least extent of a new object.
  const int m_nMinimumObjectSize = 10;
};
