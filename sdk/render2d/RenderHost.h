#pragma once
// What a render object asks of the engine that owns it: the factories and the current target
// it draws on, the shared brushes, the view's zoom and modes, the page, the other render
// objects, and the few pieces of editing state that its tracker, handles and caret follow.
// The render engine implements it; render objects include this header, not the engine's, so
// that they do not depend on the engine's gestures and state.
#include "platform/gfx/Brush.h"
#include "platform/gfx/Factory.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/TextFactory.h"

#include <vector>

class CRenderProjectServices;
class CQmrObject;
class CSvgHandler;
class CSvgNodeBase;

namespace gfx = qm::gfx;

class IRenderHost {
public:
  // Drawing resources.
  virtual const gfx::Factory &GetFactory() const = 0;
  virtual const gfx::TextFactory &GetWriteFactory() const = 0;
  // The current target: the export target during an export, else the window's (null before
  // the first frame).
  virtual gfx::RenderTarget *GetRenderTarget() const = 0;
  // The hidden-object brush of the current target.
  virtual const gfx::Brush *GetHiddenBrush() const = 0;
  // The light-grey placeholder brush of hidden polygons and polylines.
  virtual gfx::SolidColorBrush *GetLightBrush() const = 0;

  // The view and its modes.
  virtual float GetZoomX() const = 0;
  virtual bool GetEditOperationMode() const = 0;
  virtual bool GetComponentMode() const = 0;
  // Whether the attached page is a drawing that follows SVG's drawing rules.
  virtual bool DrawsBySvgRules() const = 0;
  // Draws the children of a marker, mask or pattern element of such a drawing under that
  // transform onto the target; false, nothing drawn, when the element is being drawn already.
  virtual bool DrawReferencedContent(CSvgNodeBase *element, const gfx::Matrix3x2 &transform,
                                     gfx::RenderTarget *onTarget) = 0;

  // The page, its project and the render objects of its other nodes.
  virtual CRenderProjectServices *GetProject() const = 0;
  virtual CSvgHandler *GetSvgHandler() const = 0;
  // The node's render object; null for none (a message box for a node kind that has none).
  virtual CQmrObject *GetRenderObj(CSvgNodeBase *node) = 0;
  // The same lookup without the message, for callers that may ask about any node.
  virtual CQmrObject *FindRenderObject(CSvgNodeBase *node) const = 0;

  // Editing state: the selection in selection order, the handle found under the pointer at the
  // last button down (-1 none) and its node, the text edited in place and the caret's blink.
  virtual const std::vector<CSvgNodeBase *> &GetSelection() const = 0;
  virtual int GetHitHandle() const = 0;
  virtual void SetHitHandle(CSvgNodeBase *node, int handle) = 0;
  virtual CSvgNodeBase *GetHandleNode() const = 0;
  virtual bool GetTextEditing() const = 0;
  virtual CSvgNodeBase *GetEditedText() const = 0;
  // One undo step from the text kept at the last commit to the node's text, which is kept next.
  virtual void CommitTextEdit(CSvgNodeBase *node) = 0;
  virtual bool GetBlinkFlag() const = 0;

protected:
  ~IRenderHost() = default;
};
