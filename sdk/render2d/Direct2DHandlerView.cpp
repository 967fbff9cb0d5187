// The view transform of the engine: wheel zoom about the pointer, middle-button pan, the
// zoom setter, and pointer positions taken back into page and object space.
#include "platform/StringNumber.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <cmath>

// Returns 0 only without a document. In operation mode the wheel is first reported as a mouse
// event, and it zooms only if m_bRuntimePanWheel is set.
int CDirect2DHandler::OnMouseWheel(std::int16_t delta, int x, int y) {
  if (m_pSvgHandler == nullptr)
    return 0;
  // Stored before the event below is fired, and also when an edit box takes the wheel.
  if (!m_bEditOperationMode && m_pProject != nullptr)
    m_pProject->SetMouseWheelDelta(float(delta));
  // An edit box being typed into scrolls in both modes, and nothing zooms.
  if (m_bTextEditing && m_pEditedText != nullptr &&
      m_pEditedText->Get_pg_type() == DEF_NODE_PG_EDITBOX)
    if (auto *box = dynamic_cast<CQmrText *>(FindRenderObject(m_pEditedText))) {
      box->OnMouseWheel(delta);
      return 1;
    }
  if (!m_bEditOperationMode) {
    CSvgNodeBase *hovered = GetHoveredNode();
    // With nothing under the pointer the event goes to the root.
    FireMouseEvent(11, hovered != nullptr ? hovered : m_pSvgHandler->GetRootObject(), true);
    if (!m_bRuntimePanWheel)
      return 1;
  }
  const float c = float(x);
  const float d = float(y);
  const float oldX = m_fZoomX;
  const float oldY = m_fZoomY;
  // Only the sign of delta matters, not its size; 0 zooms out.
  const float factor = delta <= 0 ? 0.9f : 1.1f;
  const float zoom = oldX * factor;
  if (!(oldX > 0) || !(oldY > 0) || !std::isfinite(zoom) || !(zoom > 0))
    return 1; // no pan formula divides by a zero zoom
  m_fZoomX = m_fZoomY = zoom;
  // Keeps the page point under the pointer in place. With pan 10, pointer 110 and zoom 2 going to
  // 2.2, that point is 50; the new pan is (10 - 110) / 2 * 2.2 + 110 = 0, and 50 * 2.2 is 110
  // again. The old zoom is needed here, hence the copies taken above.
  m_fPanX = (m_fPanX - c) / oldX * zoom + c;
  m_fPanY = (m_fPanY - d) / oldY * zoom + d;
  PublishView();
  return 1;
}

// Clears the left drag as well, since PanStep does nothing while one is on.
void CDirect2DHandler::BeginPan(int x, int y) {
  if (m_pSvgHandler == nullptr)
    return;
  m_lastPoint = {float(x), float(y)};
  m_bPanActive = m_bEditOperationMode || m_bRuntimePanWheel;
  m_bLeftDrag = false;
}

bool CDirect2DHandler::PanStep(int x, int y) {
  if (!m_bPanActive || m_bLeftDrag)
    return false;
  m_fPanX += float(x) - m_lastPoint.x;
  m_fPanY += float(y) - m_lastPoint.y;
  PublishView();
  // Moves the reference on, so the next step adds just its own distance; otherwise earlier
  // movement would be added again.
  m_lastPoint = {float(x), float(y)};
  Render();
  return true;
}

// Sets both axes and leaves the pan alone, unlike the wheel. A refused value changes nothing and
// is reported to the project, if there is one.
bool CDirect2DHandler::SetZoomScale(float zoom) {
  if (!std::isfinite(zoom) || zoom <= 0) {
    if (m_pProject != nullptr)
      m_pProject->ReportMessage(CString(u"error : zoom scale ") + qm::DoubleToText(zoom) +
                                    CString(u" refused; it must be a finite number above 0."),
                                CString());
    return false;
  }
  m_fZoomX = m_fZoomY = zoom;
  PublishView();
  return true;
}

// Scroll position is the negated pan: position 30 gives pan -30. The other axis keeps its pan.
void CDirect2DHandler::ScrollTo(bool horizontal, float position) {
  if (!std::isfinite(position))
    return;
  if (horizontal)
    SetPan(-position, m_fPanY);
  else
    SetPan(m_fPanX, -position);
}

// The root's view box takes part only while no component is being drawn.
gfx::Matrix3x2 CDirect2DHandler::ContentTransform() const {
  if (m_pComponentRoot == nullptr && m_pSvgHandler != nullptr)
    if (const auto *svg = NodeCast<CSvgNodeSvg>(m_pSvgHandler->GetRootObject()))
      return svg->ViewBoxTransform() * m_viewTransform;
  return m_viewTransform;
}

gfx::Point2F CDirect2DHandler::ViewToPage(gfx::Point2F viewPoint) const {
  return ViewToPage(ContentTransform(), viewPoint);
}

// Takes the matrix by value because Invert works in place. A matrix without an inverse gives the
// origin, which callers cannot tell from a real hit there.
gfx::Point2F CDirect2DHandler::ViewToPage(gfx::Matrix3x2 view, gfx::Point2F viewPoint) {
  return view.Invert() ? view.TransformPoint(viewPoint) : gfx::Point2F{0, 0};
}

gfx::Point2F CDirect2DHandler::ViewToLocal(gfx::Point2F viewPoint, const CQmrObject &object) const {
  gfx::Matrix3x2 inverse = object.renderTransform;
  return inverse.Invert() ? inverse.TransformPoint(viewPoint) : gfx::Point2F{0, 0};
}
