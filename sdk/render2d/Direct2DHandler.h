#pragma once
// The render engine of one 2D page view: draws a page (or one symbol of it) frame by frame
// into an off-screen window target that the view blits, through one render object per
// drawable node, made lazily and kept between frames. It runs on the caller's thread (the
// project worker, or the window in widget mode) and takes no lock; the few direct setters
// write single fields.
#include "platform/Clipboard.h"
#include "platform/String.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Factory.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/StrokeStyle.h"
#include "platform/gfx/TextFactory.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/QmrObject.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CPageHistory;
class CRenderProjectServices;
class CQmrEllipse;
class CQmrText;
class CQmrTrend;
class CSvgHandler;
class CSvgNodeBase;
class CSvgNodeGbase;
class CSvgNodePgLink;
class CSvgNodePoly;

// EndDraw's result when the device was lost (D2DERR_RECREATE_TARGET); the frame handles it
// (the target and every render object are made again) and then answers 0.
inline constexpr int kRecreateTargetResult = int(0x8899000Cu);

class CDirect2DHandler : public IDirect2DHandler {
public:
  // An engine for a view of the client size, in view pixels.
  CDirect2DHandler(std::uint32_t width, std::uint32_t height);
  ~CDirect2DHandler() override;
  CDirect2DHandler(const CDirect2DHandler &) = delete;
  CDirect2DHandler &operator=(const CDirect2DHandler &) = delete;

  void Initialize();
  // New client size; scaled by the view's DPI factor. Nothing without a target or for a zero
  // side. In component mode with a component shown, fits it with a 40 % margin.
  void Resize(std::uint32_t width, std::uint32_t height);
  // Screen resolution / 96, set by the view (1 by default).
  void SetDpiFactor(double factor) { m_dDpiFactor = factor; }
  void SetProject(CRenderProjectServices *project) { m_pProject = project; }
  // The window that shows the engine's page (null: none): a pasted image is made through it,
  // the arrow keys move its selection and Delete posts its deletion.
  void SetOwnerView(IDrawScrollView *view) { m_pOwnerView = view; }
  CRenderProjectServices *GetProject() const { return m_pProject; }
  // Attaches a page (null: nothing to draw, with a warning); the render objects go.
  void SetSvgHandler(CSvgHandler *handler);
  CSvgHandler *GetSvgHandler() const { return m_pSvgHandler; }
  // Whether the attached page is a drawing that follows SVG's drawing rules.
  bool DrawsBySvgRules() const;

  // One frame: 1 without a page, 0 on success (also after a lost device, which makes the
  // target and the render objects again), negative on failure.
  int Render() override;
  int CreateDeviceResources();
  void RenderTree(const gfx::Matrix3x2 &parentTransform, CSvgNodeBase *node, CSvgNodeBase *top,
                  CSvgNodeBase *container, gfx::RenderTarget *onTarget);
  bool CreateRenderObject(CSvgNodeBase *node);
  gfx::Matrix3x2 RenderNode(const gfx::Matrix3x2 &parentTransform, CSvgNodeBase *node,
                            CSvgNodeBase *top, CSvgNodeBase *container,
                            gfx::RenderTarget *onTarget);
  void DrawPageBackground(CSvgNodeBase *root, gfx::RenderTarget *onTarget);
  void DrawGlueLines(CSvgNodeBase *instance, const gfx::Matrix3x2 &parentTransform);
  void ReleaseRenderObjects();
  CString GetSelectToolItem() const;
  CString GetSelectToolSource() const;
  void ResetTool();

  // The render-object map.
  // The node's render object; null for none (a message box for a node kind that has none).
  CQmrObject *GetRenderObj(CSvgNodeBase *node);
  // The same lookup without the message, for callers that may ask about any node.
  CQmrObject *FindRenderObject(CSvgNodeBase *node) const;
  void AddRenderObject(CSvgNodeBase *node, std::unique_ptr<CQmrObject> object);
  void SetRenderObjectReset();
  void SyncRenderObjects();
  std::size_t GetRenderObjectCount() const { return m_mapRenderObjects.size(); }
  void CollectGroupNodes(CSvgNodeBase *owner, CSvgNodeBase *node);
  gfx::RectF GetNodeBounds(CSvgNodeBase *node);
  gfx::RectF GetDrawingBounds() const;
  // Shows one symbol of the page's defs alone; false (the page shown again) when none.
  bool SetDrawComponent(const CString &symbolName);
  void UpdateInstanceMirror();
  void DrawInstanceBounds(CSvgNodeBase *instance);
  // The hidden-object brush of the export target while exporting, else of the window target.
  void CreateHiddenBrush();
  // Deletes the node's render object (with parts: those of its drawable descendants too, a
  // message box for each one missing); false when the node has none.
  bool DeleteRenderObject(CSvgNodeBase *node, bool withParts) override;
  // A group's or instance's box as four corners (clockwise from the top left), else the
  // render object's own corners; all zero without a render object.
  std::array<gfx::Point2F, 4> GetNodeCorners(CSvgNodeBase *node);
  // Every render object lets go of what it made on the current target.
  void ReleaseAllRenderResources();

  // Aligns (modes 0 to 5) or spaces evenly (6, 7) the selected drawable nodes by their drawn
  // extents, writing their translations; too few selected nodes or another mode do nothing.
  void SetSelectAlign(int mode) override;

  // Draws the page off screen at the client size and writes it as PNG when the format is
  // "png", else as BMP (whatever the extension); false, reported, with no file left behind,
  // when it cannot.
  bool SaveImageToFile(const CString &path, const CString &format) override;
  // The clipboard's image (as a BMP in the project's resource folder) or text onto the page;
  // false when it holds neither or the image cannot be read.
  bool PasteFromClipboard() override;

  // Creation with a drawing tool. The press makes the node of the project's tool at the view
  // point; moves size it (final sets the present flags of what they write).
  void BeginCreateObject(gfx::Point2F point);
  void UpdateCreateObject(gfx::Point2F point, bool final);
  void CreatePathObject(int kind, gfx::Point2F pagePoint);
  void BuildDrawnPathData(int kind, gfx::Point2F start, gfx::Point2F size, bool final);
  CSvgNodeBase *GetCreatingNode() const { return m_pCreatingNode; }
  bool GetCreationInProgress() const { return m_bCreationInProgress; }
  // Link drawing with the link tool. A press starts the link on an instance, pin or link line,
  // or later fixes a bend or ends it on one by the connection rules; moves stretch the
  // orthogonal route from the last fixed point.
  void LinkPress(gfx::Point2F point);
  void UpdateLinkRoute(gfx::Point2F point);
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
  // What this engine's link started on: 0 none, 1 symbol instance, 2 pin, 3 link line.
  int GetLinkStartKind() const { return m_nLinkStartKind; }
  const std::vector<gfx::Point2F> &GetLinkPoints() const { return m_linkPoints; }
  // Glues a new instance to the instance or link line under it when the tool's task module
  // allows it.
  void GlueInstance(CSvgNodeBase *instance);

  // The editor keys: Escape and Delete end or drop a creation, else Escape clears the
  // selection, Delete (released) and the arrows go to the owner view. mode 0 repeat, 1 first
  // press, 2 release.
  void HandleKeyCommand(int key, int mode);
  // Keys go to the text edited in place first; an arrow acts only while no other is held.
  void OnKeyDown(int key) override;
  void OnKeyUp(int key) override;
  // A typed character (a UTF-16 unit, or a code above 0xFFFF) into the one selected text or
  // box edited in place; a number box takes digits only.
  void OnChar(int code) override;
  void OnImeComposition(std::int32_t code, std::int32_t flags) override;
  void SetCompositionState(int state) override { m_nImeState = state; }
  int GetCompositionState() const override { return m_nImeState; }
  // Typed text at the caret (insert) into the first selected text or box; a blank, tab or
  // line break ends the word, committing the edit as one undo step.
  void InsertEditText(const CString &text, bool insert);
  // The caret and editing keys of the text edited in place; false when none is.
  bool OnTextEditKey(int key);
  bool GetTypingRun() const { return m_bTypingRun; }

  // View transform, zoom and pan.
  int OnMouseWheel(std::int16_t delta, int x, int y);
  void BeginPan(int x, int y);
  void EndPan() { m_bPanActive = false; }
  // The pan of a pointer move while the middle button is down and no left drag runs; false
  // when there is none.
  bool PanStep(int x, int y);
  // The pointer moved: pans while the middle button is down; in operation mode it also
  // hovers and moves over the page's nodes, firing their script events.
  void OnMouseMove(int x, int y) override;
  // Both zooms; a zoom of 0, below 0 or not finite is refused and reported (false).
  bool SetZoomScale(float zoom);
  gfx::Point2F ViewToPage(gfx::Point2F viewPoint) const;
  static gfx::Point2F ViewToPage(gfx::Matrix3x2 view, gfx::Point2F viewPoint);
  gfx::Point2F ViewToLocal(gfx::Point2F viewPoint, const CQmrObject &object) const;

  // Direct setters of the view facade and the C API.
  void SetEditOperationMode(bool editing) { m_bEditOperationMode = editing; }
  bool GetEditOperationMode() const { return m_bEditOperationMode; }
  void SetComponentMode(bool on) { m_bComponentMode = on; }
  bool GetComponentMode() const { return m_bComponentMode; }
  // Pin placement: the next press places a pin (in a symbol only), its release selects it.
  void SetPinPlacement(bool on) { m_bPinPlacement = on; }
  bool GetPinPlacement() const { return m_bPinPlacement; }
  void SetSelConnectionPin(bool on) override { m_bPinPlacement = on; }
  bool GetSelConnectionPin() const override { return m_bPinPlacement; }
  // A pin with its circle under the edited symbol at the view point, the circle being created;
  // on a page a message, and placement ends.
  void PlacePin(gfx::Point2F point);
  void SetRuntimePanWheel(bool on) { m_bRuntimePanWheel = on; }
  bool GetRuntimePanWheel() const { return m_bRuntimePanWheel; }
  // What the view's window sets outside editing: the edit operation mode, the colour around
  // the page, the runtime pan-and-wheel flag, the pan, and an empty pass that hands the last
  // frame to the front buffer again.
  void SetEditMode(bool editing) override { m_bEditOperationMode = editing; }
  void SetBackgroundColor(float red, float green, float blue) override;
  void SetDefaultWheelControl(bool on) override { m_bRuntimePanWheel = on; }
  void SetCenter(float x, float y) override { SetPan(x, y); }
  void DrawEmptyPass() override;
  // The front buffer that every target of the engine hands its frames to (the window's);
  // set before the first frame.
  void SetFrontBuffer(std::shared_ptr<gfx::FrontBuffer> buffer);

  // What the render objects read.
  const gfx::Factory &GetFactory() const { return *m_pFactory; }
  const gfx::TextFactory &GetWriteFactory() const { return *m_pWriteFactory; }
  // The current target: the export target during an export, else the window's (null before
  // the first frame).
  gfx::RenderTarget *GetRenderTarget() const;
  gfx::WindowRenderTarget *GetWindowRenderTarget() const { return m_pRenderTarget.get(); }
  // The hidden-object brush of the current target.
  const gfx::Brush *GetHiddenBrush() const {
    return m_bExporting ? m_pExportHiddenBrush.get() : m_pHiddenBrush.get();
  }
  // The light-grey placeholder brush of hidden polygons and polylines.
  gfx::SolidColorBrush *GetLightBrush() const { return m_pLightBrush.get(); }
  // The selected nodes, in selection order.
  std::vector<CSvgNodeBase *> &GetSelection() { return m_selection; }
  std::vector<CSvgNodeBase *> GetSelectList() const override { return m_selection; }
  // A non-empty list replaces the selection, in order: a pin stands for its graphic (first
  // child), a trend part for its chart; null entries are skipped. The link lines of the
  // selection are refreshed either way.
  void SelectNodeList(const std::vector<CSvgNodeBase *> &nodes) override;

  // Hit tests (points in view pixels). The root of a search is the edited symbol while one
  // is edited, else the page's root node.
  CSvgNodeBase *GetSearchRoot() const;
  // Whether the point hits the node's own geometry. Hitting a text or edit box starts or ends
  // its in-place editing as the press on it would.
  bool HitTestObject(gfx::Point2F point, CSvgNodeBase *node);
  // False only when the point lies outside everything the point test of the node can hit: the
  // cheap test before the exact one.
  bool MayHitObject(gfx::Point2F point, CSvgNodeBase *node);
  // Whether the geometry (view space) meets the node's geometry, or for a group or instance
  // that of its first drawable part.
  bool GeometryIntersects(const gfx::Geometry &geometry, CSvgNodeBase *node);
  // Sets found, when still null, to the first drawable node of the subtree other than a group
  // or an instance.
  void FindFirstGraphic(CSvgNodeBase *node, CSvgNodeBase *&found) const;
  // The last drawable node in document order that the point hits, ignoring visibility, locks
  // and instances; null for none.
  CSvgNodeBase *FindNodeAt(gfx::Point2F point, CSvgNodeBase *root);
  // The topmost selectable node under the point (an instance for its parts, recording the
  // part); sets the last hit node and the hit part. With runtimeRules the rules of operation
  // mode apply whatever the mode.
  CSvgNodeBase *HitTestSelectable(gfx::Point2F point, CSvgNodeBase *root);
  CSvgNodeBase *HitTestSelectable(gfx::Point2F point, CSvgNodeBase *root, bool runtimeRules);
  // The same rules for the node that meets a view rectangle; nothing recorded.
  CSvgNodeBase *FindNodeInRect(const gfx::RectF &rect, CSvgNodeBase *root);
  CSvgNodeBase *GetHitNode() const override { return m_pLastHitNode; }
  CSvgNodeBase *GetHitPart() const { return m_pHitPart; }
  // The handle of one node's tracker under the point, -1 for none.
  int HitTestHandle(gfx::Point2F point, CSvgNodeBase *node);
  // The handle under the point for a selected node: its line ends or vertices, else the
  // trackers of the shown group, the inner group and the node; false when none.
  bool HitTestHandles(gfx::Point2F point, CSvgNodeBase *node);
  int FindSelectionHandle(gfx::Point2F point, CSvgNodeBase *node);
  int FindNodeHandle(gfx::Point2F point, CSvgNodeBase *node);
  bool IsHandleOnGroup() const { return m_bHandleOnGroup; }

  // Handle drags. The start of one: the point in the handle node's space, and every selected
  // object's tracker box and starting geometry.
  void BeginHandleDrag(gfx::Point2F point);
  gfx::Point2F GetHandleStart() const { return m_handleStart; }
  // Keeps the starting geometry of the node and of everything inside it for a drag.
  void SnapshotGroupGeometry(CSvgNodeBase *node);
  // One step of a drag on a resize handle (the hit handle) of the handle node: the delta is
  // the pointer less the handle start, in the handle node's space; node and all inside it are
  // scaled about the side opposite the handle. A step that gives no finite geometry leaves a
  // node as it was.
  void ResizeNode(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node, bool final);
  // One step of a drag of the selection in edit mode: by the hit handle a rotation, a centre,
  // a line end, a resize, or (no handle) a move from the press.
  void DragSelection(gfx::Point2F point, bool final);
  // The move of every moved node from the press point; translation flags set only by the
  // final step.
  void MoveSelection(gfx::Point2F point, bool final);
  // Turns the node about its centre by the angle from the last position to the point.
  void RotateNode(gfx::Point2F point, CSvgNodeBase *node, bool final);
  void MoveRotationCentre(gfx::Point2F point, CSvgNodeBase *node, bool final);
  // Set between the first real movement of a drag and the release, which bracket one undo
  // step over the selection's edit targets.
  bool GetModifyOpen() const { return m_bModifyOpen; }
  void OpenModifyEvent();
  void CloseModifyEvent();

  // Selection.
  void ClearSelection();
  void SetSelectAll() override;
  bool SetSelectObject(const CString &id) override;
  void SelectObjectListClear() override { ClearSelection(); }
  void AddSelectObject(CSvgNodeBase *node) override;
  bool GetLocalPosition(int x, int y, float &px, float &py) const override;
  // The selection rules of a press with the selection tool: a handle of a selected node keeps
  // the selection (true: a handle drag starts); else a click inside the selection keeps it,
  // and any other click selects the top node of the hit, added with Shift.
  // The edit-mode rules of a double click: each one selects a group level deeper.
  void DrillOnDoubleClick(gfx::Point2F point);
  bool SelectOnPress(gfx::Point2F point);
  // Whether a click stays within the current selection (Shift removes what it hits).
  bool SelectAtPoint(gfx::Point2F point);
  // Selects the top nodes lying wholly inside the band (Shift toggles them off).
  void SelectByBand();
  void OnLButtonDblClk(int x, int y) override;
  void OnRButtonDown(int x, int y) override;
  // The left button. In operation mode a press and a release fire the script events of the
  // node under the pointer (and a release its click); in edit mode the selection tool selects
  // and drags.
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  // Operation mode: updates the hover, press and hand-cursor state for the event code, then
  // runs the node's handler of that code (an instance's through its symbol) and bubbles it to
  // the ancestors. Nothing in edit mode or for no node.
  void FireMouseEvent(int code, CSvgNodeBase *node, bool throughInstance);
  CSvgNodeBase *GetHoveredNode() const { return m_nHoverState == 1 ? m_pHoveredNode : nullptr; }
  CSvgNodeBase *GetPressedNode() const { return m_pPressedNode; }
  CSvgNodeBase *GetClickTarget() const { return m_pClickTarget; }
  bool GetLeftDrag() const { return m_bLeftDrag; }
  void SetPointEditMode(CSvgNodeBase *node, bool on);
  bool IsPointEditPolyline(CSvgNodeBase *node) const;
  // Re-routes the link lines ending on the node (a pin, a symbol instance or a link line) and
  // its descendants: each line's end moves to where its link attaches; not nested, the lines
  // ending on a moved line follow too. Lines that move whole or are hidden stay.
  void UpdateAttachedLinks(CSvgNodeBase *node, bool final, bool nested);
  // After a key or a drag moved the selection: the selected instances and pins re-route their
  // links from a fresh frame.
  void RerouteSelectionLinks();
  // Before a selection drag: link lines whose two ends are selected move whole, those with
  // one end selected leave the selection.
  void PrepareLinkSelectionForMove();
  // The line objects of the selected links follow whether both ends are selected.
  void RefreshSelectionLinks();
  // The selection band from start to end, view pixels, armed and shown.
  void SetBand(gfx::Point2F start, gfx::Point2F end);
  void ClearBand() { m_bBandArmed = m_bBandShown = false; }
  // The mouse flags of the pointer request being handled (Shift is 4).
  void SetInputFlags(int flags) override { m_nInputFlags = flags; }
  int GetInputFlags() const { return m_nInputFlags; }
  // The node being created by a tool; a hit test skips it.
  void SetCreatingNode(CSvgNodeBase *node) { m_pCreatingNode = node; }
  CSvgNodeBase *GetShownGroup() const { return m_pShownGroup; }
  CSvgNodeBase *GetInnerGroup() const { return m_pInnerGroup; }
  bool GetDrilled() const { return m_bDrilled; }
  bool GetTextEditing() const override { return m_bTextEditing; }
  CSvgNodeBase *GetEditedText() const { return m_pEditedText; }
  // Starts in-place editing of a text or edit box (null ends it).
  void SetEditedText(CSvgNodeBase *node) {
    m_pEditedText = node;
    m_bTextEditing = node != nullptr;
  }
  // Shows or hides the caret at once; the blink clock starts again.
  void SetBlinkFlag(bool on);
  // One undo step from the text kept at the last commit to the node's text, which is kept next.
  void CommitTextEdit(CSvgNodeBase *node);
  // The edited text's selection [start, end) and its copy or cut; 0 and nothing without one.
  int GetTextSelectionStart() const override;
  int GetTextSelectionEnd() const override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  // The cursor the window shows: 1 arrow, 2 hand, 3 size-all, 4 cross (0 none yet).
  int GetCursorKind() const override { return m_nCursorKind; }
  void UpdateEditCursor(gfx::Point2F point);

  // Trackers, drawn by every frame.
  void DrawSelectionTrackers();
  void DrawNodeTracker(CSvgNodeBase *node, bool selected, bool several);
  // Grows box (the reference's local space) over the drawable nodes of the subtree and
  // registers them as the reference's group members; the count plus the nodes counted.
  int ComputeBounds(CSvgNodeBase *reference, CSvgNodeBase *node, gfx::RectF &box, int count);
  void DrawRubberBand();
  // The vertex handles of a polyline or polygon object at half the handle size.
  void DrawVertexHandles(CQmrObject *object);
  int GetLastTrackerCount() const { return m_nLastTrackerCount; }
  // Selected block instances in operation mode: the highlight instead of a tracker.
  void UpdateInstanceBounds(CSvgNodeBase *node);
  // Empties the selection and forgets the pointer action's handle, text and point editing.
  void ResetRenderEditState();
  float GetZoomX() const { return m_fZoomX; }
  float GetZoomY() const { return m_fZoomY; }
  float GetPanX() const { return m_fPanX; }
  float GetPanY() const { return m_fPanY; }
  void SetPan(float x, float y) {
    m_fPanX = x;
    m_fPanY = y;
    PublishView();
  }
  ViewExtent GetViewExtent() const override;
  void ScrollTo(bool horizontal, float position) override;
  const gfx::Matrix3x2 &GetViewTransform() const { return m_viewTransform; }
  int GetHitHandle() const { return m_nHitHandle; }
  // The handle found under the pointer at the last button down (-1 none) and its node.
  void SetHitHandle(CSvgNodeBase *node, int handle) {
    m_pHandleNode = node;
    m_nHitHandle = node != nullptr ? handle : -1;
  }
  CSvgNodeBase *GetHandleNode() const { return m_pHandleNode; }
  bool GetBlinkFlag() const { return m_bBlink; }
  int GetLastResult() const { return m_nLastResult; }
  float GetHandleSize() const { return m_fHandleSize; }
  bool IsComponentEdit() const { return m_bComponentEdit; }
  CSvgNodeBase *GetComponentRoot() const { return m_pComponentRoot; }

private:
  void ReleaseDeviceResources();
  // Hands the zoom and pan over to the other threads, after each change.
  void PublishView();

  // Blink clock.
  std::int64_t m_nBlinkStart = 0;
  std::int64_t m_nBlinkNow = 0;
  std::int64_t m_nBlinkElapsed = 0;
  bool m_bBlink = false;
  // Owners.
  CRenderProjectServices *m_pProject = nullptr;
  bool m_bRuntimePanWheel = false;
  float m_fBackground[3] = {0.25f, 0.25f, 0.25f};
  bool m_bRendering = false;
  std::uint32_t m_nClientWidth;
  std::uint32_t m_nClientHeight;
  double m_dDpiFactor = 1.0;
  int m_nLastResult = 0;
  std::unique_ptr<gfx::Factory> m_pFactory;
  std::unique_ptr<gfx::TextFactory> m_pWriteFactory;
  std::unique_ptr<gfx::WindowRenderTarget> m_pRenderTarget;
  std::shared_ptr<gfx::FrontBuffer> m_pFrontBuffer;
  CSvgHandler *m_pSvgHandler = nullptr;
  gfx::Matrix3x2 m_viewTransform;
  float m_fZoomX = 1.0f;
  float m_fZoomY = 1.0f;
  float m_fPanX = 0.0f;
  float m_fPanY = 0.0f;
  // The copy of the zoom, pan and sizes that other threads read; each frame on the window's
  // target writes it whole.
  mutable std::mutex m_extentMutex;
  ViewExtent m_shownExtent;
  bool m_bLeftDrag = false;
  bool m_bPanActive = false;
  gfx::Point2F m_lastPoint;
  std::unique_ptr<gfx::SolidColorBrush> m_pTrackerBrush;
  std::unique_ptr<gfx::SolidColorBrush> m_pPageFillBrush;
  std::unique_ptr<gfx::SolidColorBrush> m_pBandBrush;
  std::unique_ptr<gfx::SolidColorBrush> m_pPageBorderBrush;
  std::unique_ptr<gfx::StrokeStyle> m_pPageBorderStyle;
  std::unique_ptr<gfx::BitmapBrush> m_pHiddenBrush;
  std::unique_ptr<gfx::Bitmap> m_pHiddenBitmap;
  std::unique_ptr<gfx::SolidColorBrush> m_pLightBrush;
  float m_fHandleSize = 10.0f;
  bool m_bEditOperationMode = true;
  std::vector<CSvgNodeBase *> m_selection;
  CSvgNodeBase *m_pShownGroup = nullptr;
  CSvgNodeBase *m_pInnerGroup = nullptr;
  CSvgNodeBase *m_pHandleNode = nullptr;
  int m_nHitHandle = -1;
  CSvgNodeBase *m_pComponentRoot = nullptr;
  std::map<CSvgNodeBase *, std::unique_ptr<CQmrObject>> m_mapRenderObjects;
  // Counts the changes of the map, by which lists of its objects know they still hold.
  std::uint64_t m_nRenderObjectsVersion = 0;
  // What a move step does to one node, found once for the selection, the press and the map
  // it was made from: a step of a large selection would otherwise look every node's render
  // object up again and reach into each one.
  struct SelectionMove {
    CSvgNodeGbase *node;
    CQmrTrend *trend;        // the chart whose selected part moves instead, if any
    CSvgNodeBase *linked;    // the instance or pin whose links follow, if any
    gfx::Matrix3x2 toParent; // from the view into the node's parent, as at the press
    gfx::Point2F from;       // the press point there
    gfx::Point2F start;      // the translation at the press
    bool text;               // stays put while typed into
  };
  // The moves and the selected link lines, and the selection, map version and group they
  // were made for; a press that takes the drag state anew empties them.
  const std::vector<SelectionMove> &SelectionMoves();
  std::vector<SelectionMove> m_selectionMoves;
  std::vector<CSvgNodeBase *> m_selectionLinkLines;
  std::vector<CSvgNodeBase *> m_selectionMovesFrom;
  std::uint64_t m_nSelectionMovesVersion = 0;
  CSvgNodeBase *m_pSelectionMovesGroup = nullptr;
  bool m_bComponentEdit = false;
  bool m_bComponentMode = false;
  bool m_bPinPlacement = false;
  CSvgNodeBase *m_pScaledInstance = nullptr;
  std::vector<CSvgNodeBase *> m_instanceStack;
  CSvgNodeBase *m_pPointEditPolyline = nullptr;
  bool m_bTextEditing = false;
  CSvgNodeBase *m_pEditedText = nullptr;
  // The edit box whose scroll bar the left button pressed, and the bar whose thumb it holds
  // (its orientation, 0 for an arrow or page area); null while no bar is pressed.
  CSvgNodeBase *m_pScrollBarBox = nullptr;
  int m_nScrollBarDragged = 0;
  // Set while an edit-mode press runs its hit tests: only they act on a scroll bar.
  bool m_bEditPressing = false;
  int m_nHoverState = -1;
  CSvgNodeBase *m_pHoveredNode = nullptr;
  CSvgNodeBase *m_pHoveredInstance = nullptr;
  bool m_bHoverThroughInstance = false;
  // Selection and hit-test state.
  int m_nInputFlags = 0;
  CSvgNodeBase *m_pLastHitNode = nullptr;
  CSvgNodeBase *m_pHitPart = nullptr;
  CSvgNodeBase *m_pCreatingNode = nullptr;
  bool m_bDrilled = false;
  bool m_bHandleOnGroup = false;
  int m_nLastTrackerCount = 0;
  bool m_bBandArmed = false;
  bool m_bBandShown = false;
  gfx::Point2F m_bandStart;
  gfx::Point2F m_bandEnd;
  int m_nCursorKind = 0;
  // Operation-mode pointer state: set only around the hit tests of the button presses, so
  // that hovering never starts an edit box's input.
  bool m_bHitForOperation = false;
  bool m_bLeftButtonDown = false;
  CSvgNodeBase *m_pPressedNode = nullptr;
  CSvgNodeBase *m_pClickTarget = nullptr;
  // Handle drags: the start in the handle node's space; the least extent of arcs.
  gfx::Point2F m_handleStart;
  gfx::Point2F m_downPoint;
  bool m_bSelectionMoved = false;
  bool m_bModifyOpen = false;
  std::vector<CSvgNodeBase *> m_modifyTargets;
  const int m_nMinimumExtent = 2;
  // Creation by tool: the least extent of a new object, the multi-press state of polylines,
  // polygons and links, whether the press handed itself to a tool, and whether the new node's
  // creation is still to be recorded.
  const int m_nMinimumObjectSize = 10;
  bool m_bCreationInProgress = false;
  bool m_bCreatingWithTool = false;
  bool m_bCreateUnrecorded = false;
  int m_nCurrentTool = DrawingTool::kSelect;
  gfx::Point2F m_createPoint;
  // The link in progress: what it started on, the direction of the rubber segment (0
  // undecided, 1 horizontal first, 2 vertical first), its fixed points in the line's space and
  // whether its points text ends with a corner before the cursor.
  int m_nLinkStartKind = 0;
  int m_nLinkOrientation = 0;
  std::vector<gfx::Point2F> m_linkPoints;
  bool m_bLinkCorner = false;
  // Export: the bitmap target and its hidden brush, current while m_bExporting is set.
  std::unique_ptr<gfx::ImageRenderTarget> m_pExportTarget;
  std::unique_ptr<gfx::BitmapBrush> m_pExportHiddenBrush;
  std::unique_ptr<gfx::Bitmap> m_pExportHiddenBitmap;
  bool m_bExporting = false;
  IDrawScrollView *m_pOwnerView = nullptr;
  // Typing: an uncommitted run, the composition state (-1 idle, 0 started, 1 composing
  // character shown, 2 result inserted while idle), a high surrogate waiting for its low half,
  // and the released state of Left, Up, Right and Down.
  bool m_bTypingRun = false;
  int m_nImeState = -1;
  std::int32_t m_nPendingHighSurrogate = 0;
  bool m_arrowReleased[4] = {true, true, true, true};

  bool ShiftDown() const { return (m_nInputFlags & 4) != 0; }
  // The text or box that typing goes into: the one selected node while it is edited in place
  // and takes input; else null.
  CSvgNodeBase *TypingTarget() const;
  CQmrText *TextObjectOf(CSvgNodeBase *node) const;
  // Where the link attaches to the node (view pixels) and whether that is the line's start;
  // false when the node has nothing drawn to attach to.
  bool AttachedEnd(CSvgNodeBase *node, const CSvgNodePgLink &link, gfx::Point2F &end, bool &start);
  // The undo history of the attached page; null without one.
  CPageHistory *PageHistory() const;
  void NotifySelection();
  CSvgNodeBase *TopOf(CSvgNodeBase *node) const;
  bool IsSelected(CSvgNodeBase *node) const;
  void Unselect(CSvgNodeBase *node);
  bool HitTestObjectAs(gfx::Point2F point, CSvgNodeBase *node, bool runtimeRules);
  // An edit box's scroll bars under a press: a thumb starts its drag, an arrow or page area
  // steps the bar. False when the point is on neither bar.
  bool PressScrollBars(gfx::Point2F point, CSvgNodeBase *node, CQmrObject &object);
  // The held thumb follows the pointer's offset from the press.
  void DragScrollBar(gfx::Point2F point);
  // A lone selected curved arrow outside a group shows and answers only its adjust handles.
  bool ShowsOnlyAdjustHandles(CSvgNodeBase *node) const;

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
  CSvgNodeBase *HitTestForOperation(gfx::Point2F point, bool pressing);
  // The edit-mode branches of the left button; a press answers false when it leaves the
  // press to a drawing tool.
  bool EditPress(gfx::Point2F point);
  // A release that ends a tool's creation: default size for a click, the create record, the
  // new node selected.
  void FinishToolCreation(gfx::Point2F point);
  // The release of a pin placement: the new pin selected and recorded, placement over.
  void FinishPinPlacement();
  // Ends the polyline or polygon in progress without its rubber point: recorded and returned
  // when two points or more remain, else deleted (null).
  CSvgNodeBase *EndMultiPressShape();
  // A polyline or polygon being drawn (no link line) ends as Escape ends it: the tool reset
  // and the kept shape selected. False when none is being drawn.
  bool FinishPolyInProgress();
  void EndPolyInProgress();
  // Drops the node under creation with its subtree and resets the tool.
  void DropCreatingNode();
  // Records the create event of the node on the page's history.
  void RecordCreation(CSvgNodeBase *node);
  // Render object made and the node drawn once, so that it has its transform.
  bool MakeAndDrawOnce(CSvgNodeBase *node);
  // Places an instance under creation so that the middle of what its symbol draws lies at the
  // page point, whatever offset the drawing has inside its symbol.
  void PlaceInstanceAt(CSvgNodeBase *use, gfx::Point2F pagePoint);
  // Begins a frame on the target: cleared with the colour around the page, the view
  // transform rebuilt from the zoom and pan and set.
  void BeginPageFrame(gfx::RenderTarget &rt);
  // The page (or the edited symbol) under the view transform onto the target, without the
  // trackers.
  void DrawPageTree(gfx::RenderTarget *onTarget);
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
  bool PasteImage(const qm::ClipboardImage &image);
  bool PasteText(const CString &text);
  void EditMove(gfx::Point2F point);
  void EditRelease(gfx::Point2F point);
  // A press's text input goes on only in the selected text or box where it started.
  void KeepTextInputOf(CSvgNodeBase *selected);
  // The last position and the point in the node's own space; false without a way back.
  bool StepInNodeSpace(gfx::Point2F point, CSvgNodeBase *node, gfx::Point2F &last,
                       gfx::Point2F &now);
  void ResetHover();
  void NotifySelectionDone();
  template <typename Test>
  // takeLocked: a locked shape is a candidate too (a click while editing, to unlock it).
  CSvgNodeBase *FindSelectable(CSvgNodeBase *root, bool runtimeRules, bool record, bool takeLocked,
                               Test &&test);
};

// Whether some ancestor of the node is a symbol instance.
bool IsInsideSymbolInstance(const CSvgNodeBase *node);
