#pragma once
// The move of the selection in edit mode, by a drag or by the arrow keys. A press that grabs
// no handle keeps where every selected node starts; each step of the drag moves the nodes by
// the pointer's offset from the press, through what was found once for the selection (a
// chart's selected part moves instead of the chart; a link line moves whole when both its
// ends move, else it leaves the selection and follows them); the release makes the
// translations stay. An arrow key hands a move by one unit to the owner view, one arrow at a
// time: its first press opens the view's undo record, its release moves and closes it.
#include "platform/gfx/Matrix.h"
#include "sdk/render2d/EditTool.h"

#include <cstdint>
#include <optional>
#include <vector>

class CDirect2DHandler;
class CQmrTrend;
class CSvgNodeBase;
class CSvgNodeGbase;

class CSelectionMoveTool : public IEditTool {
public:
  explicit CSelectionMoveTool(CDirect2DHandler &engine) : m_engine(engine) {}

  // Keeps every selected node's translation and its way back into its parent; the moves
  // found for an earlier press go.
  void Press(gfx::Point2F point) override;
  // Every moved node by the pointer's offset from the press; translation flags set only by
  // the final step.
  void Move(gfx::Point2F point, bool final) override;
  // Any release in edit mode: the translations of the selection (of the group whose handle
  // was pressed, when it was a group's) are marked present; after a real move the selected
  // instances and pins re-route their links.
  void Release(gfx::Point2F point) override;
  // An arrow key's first press and its release go to the owner view; the release re-routes
  // the selection's links. Its repeats do nothing.
  void Key(int key, KeyPhase phase) override;
  // The trackers show the move.
  void DrawOverlay(gfx::RenderTarget &) override {}
  // What a move changed stays: its undo step takes it back.
  void Cancel() override {}

  static bool IsArrowKey(int key);
  // An arrow key went down: Press for the first one, Repeat while it is held, none while
  // another arrow is held.
  std::optional<KeyPhase> ArrowDown(int key);
  // An arrow key came up; false when it was not held down.
  bool ArrowUp(int key);
  // The line objects of the selected links follow whether both ends are selected.
  void RefreshLinks();
  // Before a move: link lines whose two ends are selected move whole, those with one end
  // selected leave the selection.
  void PrepareLinks();

private:
  // What a move step does to one node, found once for the selection, the press and the map
  // it was made from: a step of a large selection would otherwise look every node's render
  // object up again and reach into each one.
  struct NodeMove {
    CSvgNodeGbase *node;
    CQmrTrend *trend;        // the chart whose selected part moves instead, if any
    CSvgNodeBase *linked;    // the instance or pin whose links follow, if any
    gfx::Matrix3x2 toParent; // from the view into the node's parent, as at the press
    gfx::Point2F from;       // the press point there
    gfx::Point2F start;      // the translation at the press
    bool text;               // stays put while typed into
  };
  const std::vector<NodeMove> &Moves();

  CDirect2DHandler &m_engine;
  // The moves and the selected link lines, and the selection, map version and group they
  // were made for; a press empties them.
  std::vector<NodeMove> m_moves;
  std::vector<CSvgNodeBase *> m_linkLines;
  std::vector<CSvgNodeBase *> m_movesFrom;
  std::uint64_t m_nMovesVersion = 0;
  CSvgNodeBase *m_pMovesGroup = nullptr;
  // The released state of Left, Up, Right and Down.
  bool m_arrowReleased[4] = {true, true, true, true};
};
