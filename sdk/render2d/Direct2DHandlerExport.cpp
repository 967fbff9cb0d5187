// What leaves or enters the page view besides the window: the page written as an image file,
// and the clipboard's image or text pasted onto the page.
#include "platform/File.h"
#include "platform/Ui.h"
#include "platform/gfx/Bitmap.h"
#include "sdk/core/ObjectId.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// A pasted text keeps this many units, its end marked by the dots.
constexpr int kPastedTextLimit = 2047;
const char16_t kCutMark[] = u".....";
constexpr int kCutMarkLength = 5;

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

// The text cut to the limit with the dots at its end; a surrogate pair at the cut stays whole.
CString CutPastedText(const CString &text) {
  if (text.GetLength() <= kPastedTextLimit)
    return text;
  int keep = kPastedTextLimit - kCutMarkLength;
  if (IsHighSurrogate(text[keep - 1]))
    ++keep;
  return text.Left(keep) + CString(kCutMark);
}

} // namespace

bool CDirect2DHandler::SaveImageToFile(const CString &path, const CString &format) {
  const auto fail = [this, &path](const char16_t *why) {
    CString text;
    text.Format(u"error : %s (%s)", why, path.GetString());
    if (m_pProject != nullptr)
      m_pProject->ReportMessage(text, CString());
    return false;
  };
  if (m_pSvgHandler == nullptr || path.GetLength() == 0)
    return fail(u"There is no page to save as an image.");
  const gfx::SizeU size{std::max<std::uint32_t>(1, m_nClientWidth),
                        std::max<std::uint32_t>(1, m_nClientHeight)};
  if (m_pFactory->CreateImageRenderTarget(size, m_pExportTarget) != gfx::Result::Ok)
    return fail(u"The image could not be drawn.");
  m_bExporting = true;
  CreateHiddenBrush();
  gfx::RenderTarget &rt = *m_pExportTarget;
  BeginPageFrame(rt);
  // The objects' brushes and stroke styles belong to no target: they draw the export as they
  // are and stay for the window's next frame.
  DrawPageTree(&rt);
  rt.SetTransform(gfx::Matrix3x2());
  const gfx::Result drawn = rt.EndDraw();
  m_nLastResult = drawn == gfx::Result::Ok ? 0 : -1;
  m_bExporting = false;
  std::unique_ptr<gfx::Bitmap> bitmap;
  bool written = drawn == gfx::Result::Ok && m_pExportTarget->GetBitmap(bitmap) == gfx::Result::Ok;
  // Written beside the target and renamed over it, so that a failure leaves no partial file.
  const CString partial = path + u".partial";
  std::string error;
  const std::string native = qm::NativePath(partial).string();
  const bool png = format.CompareNoCase(u"png") == 0;
  written = written &&
            (png ? bitmap->SaveAsPng(native) : bitmap->SaveAsBmp(native)) == gfx::Result::Ok &&
            qm::ReplaceFile(partial, path, error);
  std::error_code ignored;
  std::filesystem::remove(qm::NativePath(partial), ignored);
  bitmap = nullptr;
  m_pExportHiddenBrush = nullptr;
  m_pExportHiddenBitmap = nullptr;
  m_pExportTarget = nullptr;
  if (!written)
    return fail(u"The image file could not be written.");
  return true;
}

bool CDirect2DHandler::PasteFromClipboard() {
  if (m_pSvgHandler == nullptr)
    return false;
  qm::ClipboardImage image;
  switch (qm::GetClipboardImage(image)) {
  case qm::ClipboardImageRead::Ok:
    return PasteImage(image);
  case qm::ClipboardImageRead::Empty:
    qm::MessageBox(u"hDIB Empty", CString(), qm::MB_OK);
    return false;
  case qm::ClipboardImageRead::Unreadable:
    qm::MessageBox(u"lptrData Empty", CString(), qm::MB_OK);
    return false;
  case qm::ClipboardImageRead::None:
    break;
  }
  std::string utf8;
  if (!qm::GetClipboardText(utf8) || utf8.empty())
    return false;
  return PasteText(qm::FromUtf8(utf8));
}

bool CDirect2DHandler::PasteImage(const qm::ClipboardImage &image) {
  const CString folder = m_pProject != nullptr ? m_pProject->GetProjectPath() : CString();
  if (folder.GetLength() == 0 || m_pOwnerView == nullptr)
    return false;
  const CString name = CString(u"resource\\") + MakeUniqueObjectId() + u".bmp";
  std::unique_ptr<gfx::Bitmap> bitmap;
  if (!qm::MakeFolderPath(folder + u"resource\\") ||
      gfx::Bitmap::CreateFromPixels(image.width, image.height, image.pixels.data(), image.width * 4,
                                    bitmap) != gfx::Result::Ok ||
      bitmap->SaveAsBmp(qm::NativePath(folder + name).string()) != gfx::Result::Ok) {
    m_pProject->ReportMessage(CString(u"error : The pasted image could not be written (") + folder +
                                  name + u")",
                              CString());
    return false;
  }
  m_pOwnerView->CreateImage(CString(u"\\") + name);
  return true;
}

bool CDirect2DHandler::PasteText(const CString &text) {
  if (m_bTextEditing && m_pEditedText != nullptr) {
    // Into the text being typed: over its selection, at its caret, as one undo step.
    auto *typed = dynamic_cast<CQmrText *>(FindRenderObject(m_pEditedText));
    if (typed == nullptr || !typed->PasteString(text))
      return false;
    Render();
    return true;
  }
  CSvgNodeText *node = m_pSvgHandler->CreateText(
      nullptr, u"", 0, 0, 0, 0, CutPastedText(text).GetString(), 100, 100, 0, nullptr, 20, nullptr,
      0, 0, 0, nullptr, 1, nullptr, 1, 512, 8192, nullptr);
  if (node == nullptr)
    return false;
  RecordCreation(node);
  if (CreateRenderObject(node)) {
    m_bTextEditing = true;
    m_pEditedText = node;
    RenderNode(ContentTransform(), node, nullptr, nullptr, GetRenderTarget());
  }
  m_creation.unrecorded = false;
  m_creation.node = nullptr;
  return true;
}
