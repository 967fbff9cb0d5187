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
#include "sdk/render2d/EditTool.h"
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/render2d/TextTyping.h"
#include "sdk/render2d/ToolCreation.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CBandTool;
class CCreateTool;
class CHandleDragTool;
class CLinkTool;
class CPageHistory;
class CRenderProjectServices;
class CScrollBarDragTool;
class CSelectionMoveTool;
class CSvgHandler;
class CSvgNodeBase;
class CSvgNodePgLink;

// EndDraw's result when the device was lost (D2DERR_RECREATE_TARGET); the frame handles it
// (the target and every render object are made again) and then answers 0.
inline constexpr int kRecreateTargetResult = int(0x8899000Cu);

class CDirect2DHandler final : public IDirect2DHandler, public IRenderHost {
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
  CRenderProjectServices *GetProject() const override { return m_pProject; }
  // Attaches a page (null: nothing to draw, with a warning); the render objects go.
  void SetSvgHandler(CSvgHandler *handler);
  CSvgHandler *GetSvgHandler() const override { return m_pSvgHandler; }
  // Whether the attached page is a drawing that follows SVG's drawing rules.
  bool DrawsBySvgRules() const override;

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
  // Masks and markers of a drawing by SVG's rules (Direct2DHandlerReferences.cpp). Draws the
  // node through the mask its "mask" names, then true; false, nothing drawn, for a node
  // without one.
  bool RenderMasked(const gfx::Matrix3x2 &parentTransform, CSvgNodeBase *node, CSvgNodeBase *top,
                    CSvgNodeBase *container, gfx::RenderTarget *onTarget);
  // The markers of a path, line, polyline or polygon just drawn, at its vertices.
  void DrawMarkers(CSvgNodeBase *node, gfx::RenderTarget *onTarget);
  // The children of a marker, mask or pattern under that transform; false when the element
  // is being drawn already (it refers to itself), then nothing is drawn.
  bool DrawReferencedContent(CSvgNodeBase *element, const gfx::Matrix3x2 &transform,
                             gfx::RenderTarget *onTarget) override;
  // The render objects below node that hold from hold to instead.
  void ReturnTarget(CSvgNodeBase *node, gfx::RenderTarget *from, gfx::RenderTarget *to);
  void DrawGlueLines(CSvgNodeBase *instance, const gfx::Matrix3x2 &parentTransform);
  void ReleaseRenderObjects();
  CString GetSelectToolItem() const;
  CString GetSelectToolSource() const;
  void ResetTool();

  // The render-object map.
  // The node's render object; null for none (a message box for a node kind that has none).
  CQmrObject *GetRenderObj(CSvgNodeBase *node) override;
  // The same lookup without the message, for callers that may ask about any node.
  CQmrObject *FindRenderObject(CSvgNodeBase *node) const override;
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

  // The drawing tools (CCreateTool, CLinkTool). The press hands itself to the project's
  // tool at the view point; moves go to it while it makes its node (final sets the present
  // flags of what they write).
  void BeginCreateObject(gfx::Point2F point);
  void UpdateCreateObject(gfx::Point2F point, bool final);
  // The tool of a drawing-tool number.
  IEditTool &ToolFor(int number);
  CSvgNodeBase *GetCreatingNode() const { return m_creation.node; }
  bool GetCreationInProgress() const { return m_creation.inProgress; }
  // What the link tool's line started on: 0 none, 1 symbol instance, 2 pin, 3 link line; and
  // its fixed points.
  int GetLinkStartKind() const;
  const std::vector<gfx::Point2F> &GetLinkPoints() const;

  // The editor keys: Escape and Delete end or drop a creation, else Escape clears the
  // selection, Delete (released) and the arrows go to the owner view.
  void HandleKeyCommand(int key, KeyPhase phase);
  // Keys go to the text edited in place first; an arrow acts only while no other is held.
  void OnKeyDown(int key) override;
  void OnKeyUp(int key) override;
  // A typed character (a UTF-16 unit, or a code above 0xFFFF) into the one selected text or
  // box edited in place; a number box takes digits only.
  void OnChar(int code) override { m_typing.OnChar(code); }
  void OnImeComposition(std::int32_t code, std::int32_t flags) override {
    m_typing.OnImeComposition(code, flags);
  }
  void SetCompositionState(int state) override { m_typing.SetCompositionState(state); }
  int GetCompositionState() const override { return m_typing.GetCompositionState(); }
  // Typed text at the caret (insert) into the first selected text or box; a blank, tab or
  // line break ends the word, committing the edit as one undo step.
  void InsertEditText(const CString &text, bool insert) { m_typing.InsertEditText(text, insert); }
  // The caret and editing keys of the text edited in place; false when none is.
  bool OnTextEditKey(int key) { return m_typing.OnEditKey(key); }
  bool GetTypingRun() const { return m_typing.IsRunOpen(); }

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
  // The transform of the page's top-level content: the view's, after the page's own viewBox
  // mapping where the page has one (a drawing from another tool), so that what the pointer
  // places lands where the page draws it.
  gfx::Matrix3x2 ContentTransform() const;
  gfx::Point2F ViewToPage(gfx::Point2F viewPoint) const;
  static gfx::Point2F ViewToPage(gfx::Matrix3x2 view, gfx::Point2F viewPoint);
  gfx::Point2F ViewToLocal(gfx::Point2F viewPoint, const CQmrObject &object) const;

  // Direct setters of the view facade and the C API.
  void SetEditOperationMode(bool editing) { m_bEditOperationMode = editing; }
  bool GetEditOperationMode() const override { return m_bEditOperationMode; }
  void SetComponentMode(bool on) { m_bComponentMode = on; }
  bool GetComponentMode() const override { return m_bComponentMode; }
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
  const gfx::Factory &GetFactory() const override { return *m_pFactory; }
  const gfx::TextFactory &GetWriteFactory() const override { return *m_pWriteFactory; }
  // The current target: the export target during an export, else the window's (null before
  // the first frame).
  gfx::RenderTarget *GetRenderTarget() const override;
  gfx::WindowRenderTarget *GetWindowRenderTarget() const { return m_pRenderTarget.get(); }
  // The hidden-object brush of the current target.
  const gfx::Brush *GetHiddenBrush() const override {
    return m_bExporting ? m_pExportHiddenBrush.get() : m_pHiddenBrush.get();
  }
  // The light-grey placeholder brush of hidden polygons and polylines.
  gfx::SolidColorBrush *GetLightBrush() const override { return m_pLightBrush.get(); }
  // The selected nodes, in selection order.
  std::vector<CSvgNodeBase *> &GetSelection() { return m_selection; }
  const std::vector<CSvgNodeBase *> &GetSelection() const override { return m_selection; }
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

  // Handle drags (CHandleDragTool): the start of one on the hit handle, its start point in
  // the handle node's space, the starting geometry of a node for it, and one resize step.
  void BeginHandleDrag(gfx::Point2F point);
  gfx::Point2F GetHandleStart() const;
  void SnapshotGroupGeometry(CSvgNodeBase *node);
  void ResizeNode(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node, bool final);
  // One step of a drag of the selection in edit mode: by the hit handle a rotation, a centre,
  // a line end, a resize, or (no handle) a move from the press.
  void DragSelection(gfx::Point2F point, bool final);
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
  void ClearBand();
  // The mouse flags of the pointer request being handled (Shift is 4).
  void SetInputFlags(int flags) override { m_nInputFlags = flags; }
  int GetInputFlags() const { return m_nInputFlags; }
  // The node being created by a tool; a hit test skips it.
  void SetCreatingNode(CSvgNodeBase *node) { m_creation.node = node; }
  CSvgNodeBase *GetShownGroup() const { return m_pShownGroup; }
  CSvgNodeBase *GetInnerGroup() const { return m_pInnerGroup; }
  bool GetDrilled() const { return m_bDrilled; }
  bool GetTextEditing() const override { return m_bTextEditing; }
  CSvgNodeBase *GetEditedText() const override { return m_pEditedText; }
  // Starts in-place editing of a text or edit box (null ends it).
  void SetEditedText(CSvgNodeBase *node) {
    m_pEditedText = node;
    m_bTextEditing = node != nullptr;
  }
  // Shows or hides the caret at once; the blink clock starts again.
  void SetBlinkFlag(bool on) { m_typing.SetBlink(on); }
  // One undo step from the text kept at the last commit to the node's text, which is kept next.
  void CommitTextEdit(CSvgNodeBase *node) override { m_typing.CommitEdit(node); }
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
  // What the active drawing tool and the selection band draw over the trackers.
  void DrawRubberBand();
  // The vertex handles of a polyline or polygon object at half the handle size.
  void DrawVertexHandles(CQmrObject *object);
  int GetLastTrackerCount() const { return m_nLastTrackerCount; }
  // Selected block instances in operation mode: the highlight instead of a tracker.
  void UpdateInstanceBounds(CSvgNodeBase *node);
  // Empties the selection and forgets the pointer action's handle, text and point editing.
  void ResetRenderEditState();
  float GetZoomX() const override { return m_fZoomX; }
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
  int GetHitHandle() const override { return m_nHitHandle; }
  // The handle found under the pointer at the last button down (-1 none) and its node.
  void SetHitHandle(CSvgNodeBase *node, int handle) override {
    m_pHandleNode = node;
    m_nHitHandle = node != nullptr ? handle : -1;
  }
  CSvgNodeBase *GetHandleNode() const override { return m_pHandleNode; }
  bool GetBlinkFlag() const override { return m_typing.GetBlink(); }
  int GetLastResult() const { return m_nLastResult; }
  float GetHandleSize() const { return m_fHandleSize; }
  bool IsComponentEdit() const { return m_bComponentEdit; }
  CSvgNodeBase *GetComponentRoot() const { return m_pComponentRoot; }

private:
  // The tools reach the page, the selection and the view through the engine's own state.
  friend class CBandTool;
  friend class CCreateTool;
  friend class CHandleDragTool;
  friend class CLinkTool;
  friend class CScrollBarDragTool;
  friend class CSelectionMoveTool;
  friend class CTextTyping;

  void ReleaseDeviceResources();
  void MakeTools();
  // Hands the zoom and pan over to the other threads, after each change.
  void PublishView();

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
  bool m_bComponentEdit = false;
  bool m_bComponentMode = false;
  bool m_bPinPlacement = false;
  CSvgNodeBase *m_pScaledInstance = nullptr;
  std::vector<CSvgNodeBase *> m_instanceStack;
  // The masks, markers and patterns being drawn, inner last; the node whose mask is applied
  // around the drawing of it that follows.
  std::vector<CSvgNodeBase *> m_referencesDrawn;
  CSvgNodeBase *m_pMaskApplied = nullptr;
  // The target a pattern's tile is drawn on while it is, which the render objects take.
  gfx::RenderTarget *m_pTileTarget = nullptr;
  CSvgNodeBase *m_pPointEditPolyline = nullptr;
  bool m_bTextEditing = false;
  CSvgNodeBase *m_pEditedText = nullptr;
  int m_nHoverState = -1;
  CSvgNodeBase *m_pHoveredNode = nullptr;
  CSvgNodeBase *m_pHoveredInstance = nullptr;
  bool m_bHoverThroughInstance = false;
  // Selection and hit-test state.
  int m_nInputFlags = 0;
  CSvgNodeBase *m_pLastHitNode = nullptr;
  CSvgNodeBase *m_pHitPart = nullptr;
  bool m_bDrilled = false;
  bool m_bHandleOnGroup = false;
  int m_nLastTrackerCount = 0;
  int m_nCursorKind = 0;
  // Operation-mode pointer state: set only around the hit tests of the button presses, so
  // that hovering never starts an edit box's input.
  bool m_bHitForOperation = false;
  bool m_bLeftButtonDown = false;
  CSvgNodeBase *m_pPressedNode = nullptr;
  CSvgNodeBase *m_pClickTarget = nullptr;
  gfx::Point2F m_downPoint;
  bool m_bSelectionMoved = false;
  bool m_bModifyOpen = false;
  std::vector<CSvgNodeBase *> m_modifyTargets;
  // The active drawing tool's number, the tools and their table by number, and the node the
  // active tool is making.
  int m_nCurrentTool = DrawingTool::kSelect;
  std::unique_ptr<CCreateTool> m_pCreateTool;
  std::unique_ptr<CLinkTool> m_pLinkTool;
  // The selection tool's band.
  std::unique_ptr<CBandTool> m_pBandTool;
  // The drag on a handle of the selection.
  std::unique_ptr<CHandleDragTool> m_pHandleDragTool;
  // The press on an edit box's scroll bar and the drag of its thumb.
  std::unique_ptr<CScrollBarDragTool> m_pScrollBarTool;
  // The move of the selection by a drag or the arrow keys.
  std::unique_ptr<CSelectionMoveTool> m_pMoveTool;
  std::map<int, IEditTool *> m_tools;
  ToolCreation m_creation;
  // Export: the bitmap target and its hidden brush, current while m_bExporting is set.
  std::unique_ptr<gfx::ImageRenderTarget> m_pExportTarget;
  std::unique_ptr<gfx::BitmapBrush> m_pExportHiddenBrush;
  std::unique_ptr<gfx::Bitmap> m_pExportHiddenBitmap;
  bool m_bExporting = false;
  IDrawScrollView *m_pOwnerView = nullptr;
  // Typing into the text edited in place, the input method's composition and the caret's
  // blink.
  CTextTyping m_typing{*this};

  bool ShiftDown() const { return (m_nInputFlags & 4) != 0; }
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
  // A lone selected curved arrow outside a group shows and answers only its adjust handles.
  bool ShowsOnlyAdjustHandles(CSvgNodeBase *node) const;

  CSvgNodeBase *HitTestForOperation(gfx::Point2F point, bool pressing);
  // The edit-mode branches of the left button; a press answers false when it leaves the
  // press to a drawing tool.
  bool EditPress(gfx::Point2F point);
  // A release that ends a tool's creation: default size for a click, the create record, the
  // new node selected.
  void FinishToolCreation(gfx::Point2F point);
  // The release of a pin placement: the new pin selected and recorded, placement over.
  void FinishPinPlacement();
  // Records the create event of the node on the page's history.
  void RecordCreation(CSvgNodeBase *node);
  // Render object made and the node drawn once, so that it has its transform.
  bool MakeAndDrawOnce(CSvgNodeBase *node);
  // Begins a frame on the target: cleared with the colour around the page, the view
  // transform rebuilt from the zoom and pan and set.
  void BeginPageFrame(gfx::RenderTarget &rt);
  // The page (or the edited symbol) under the view transform onto the target, without the
  // trackers.
  void DrawPageTree(gfx::RenderTarget *onTarget);
  bool PasteImage(const qm::ClipboardImage &image);
  bool PasteText(const CString &text);
  void EditMove(gfx::Point2F point);
  void EditRelease(gfx::Point2F point);
  // A press's text input goes on only in the selected text or box where it started.
  void KeepTextInputOf(CSvgNodeBase *selected);
  void ResetHover();
  void NotifySelectionDone();
  template <typename Test>
  // takeLocked: a locked shape is a candidate too (a click while editing, to unlock it).
  CSvgNodeBase *FindSelectable(CSvgNodeBase *root, bool runtimeRules, bool record, bool takeLocked,
                               Test &&test);
};

// Whether some ancestor of the node is a symbol instance.
bool IsInsideSymbolInstance(const CSvgNodeBase *node);
// Whether the node is a link line: the line whose first child is its link.
bool IsLinkLine(CSvgNodeBase *node);
