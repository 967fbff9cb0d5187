/*
 * Prints a page picture, or shows it in a preview first. WithPagePicture saves the view to a
 * temporary bitmap, passes the path to the dialog or straight to PrintPicture, then deletes the
 * file, so both must be finished with it when they return. Preview and printer both draw through
 * CPagePrintout, which reads the bitmap once at construction and fits it inside a border on page
 * 1. The dialog keeps the path too, because its Print button builds a new printout from the file.
 */
#include "app/DlgPrintPreView.h"

#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>

#include <algorithm>
#include <functional>

namespace {

const wxColour kBorder(255, 0, 0);
constexpr int kBorderWidth = 3;

} // namespace

wxRect FitPicture(const wxSize &picture, const wxRect &area) {
  if (picture.x <= 0 || picture.y <= 0 || area.width <= 0 || area.height <= 0)
    return wxRect();
  // When the area is relatively taller than the picture, the width sets the scale, otherwise the
  // height does. A 200x50 picture in 300x300 compares 1 with 0.25, so the scale is 300 / 200 = 1.5
  // and the result is 300x75 at y = 150 - 37 = 113.
  const double scale =
      static_cast<double>(area.height) / area.width >= static_cast<double>(picture.y) / picture.x
          ? static_cast<double>(area.width) / picture.x
          : static_cast<double>(area.height) / picture.y;
  // Truncation can bring a very thin picture to zero: 1000x1 in 100x100 scales by 0.1 and gets
  // height 0, which OnPrintPage checks for.
  const int width = static_cast<int>(picture.x * scale);
  const int height = static_cast<int>(picture.y * scale);
  return wxRect(area.x + area.width / 2 - width / 2, area.y + area.height / 2 - height / 2, width,
                height);
}

CPagePrintout::CPagePrintout(const CString &imagePath)
    : wxPrintout("CDC::StartDoc() Code Fragment") {
  const std::string path = qm::NativePath(imagePath).string();
  if (!imagePath.IsEmpty() && qm::FileExists(imagePath)) {
    // An unreadable file leaves nothing to draw; wx would log it in a box of its own.
    wxLogNull quiet;
    // No type is given, so wx recognises the format from the content; the temporary file is
    // created without a bmp extension.
    m_image.LoadFile(wxString::FromUTF8(path));
  }
}

void CPagePrintout::GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) {
  *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

bool CPagePrintout::OnPrintPage(int page) {
  wxDC *dc = GetDC();
  if (dc == nullptr || page != 1)
    return false;
  // Comes before the page is measured, because GetLogicalPageRect answers in the mapping set here.
  MapScreenSizeToDevice();
  const wxRect area = GetLogicalPageRect();
  dc->SetPen(wxPen(kBorder, kBorderWidth));
  dc->SetBrush(*wxTRANSPARENT_BRUSH);
  dc->DrawRectangle(wxRect(0, 0, area.width, area.height));
  // The border alone still counts as a printed page; returning false would cancel the job.
  if (!m_image.IsOk())
    return true;
  const wxRect place = FitPicture(m_image.GetSize(), wxRect(0, 0, area.width, area.height));
  if (place.IsEmpty())
    return true;
  const wxImage scaled = place.GetSize() == m_image.GetSize()
                             ? m_image
                             : m_image.Scale(place.width, place.height, wxIMAGE_QUALITY_NORMAL);
  dc->DrawBitmap(wxBitmap(scaled), place.GetPosition());
  return true;
}

CDlgPrintPreView::CDlgPrintPreView(wxWindow *parent, const CString &imagePath,
                                   std::optional<ProjectFileKind>)
    : wxDialog(parent, wxID_ANY, "Print Preview"), m_imagePath(imagePath) {
  SetPictureChoices(m_printData);
  auto *print = new wxButton(this, IDC_PREVIEW_PRINT, "Print");
  // The preview takes ownership of the printout. The null second argument gives it none for
  // printing, which goes through Print() instead.
  m_preview = new wxPrintPreview(new CPagePrintout(imagePath), nullptr, &m_printData);
  auto *top = new wxBoxSizer(wxVERTICAL);
  top->Add(print, 0, wxALL, 6);
  if (m_preview->IsOk()) {
    m_canvas = new wxPreviewCanvas(m_preview, this);
    m_canvas->SetId(IDC_PREVIEW_AREA);
    m_canvas->SetBackgroundColour(*wxBLACK);
    m_preview->SetCanvas(m_canvas);
    top->Add(m_canvas, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  }
  SetSizer(top);
  SetSize(ConvertDialogToPixels(wxSize(457, 266)));
  Layout();
  // The zoom is worked out from the canvas's client size, so this has to follow Layout.
  if (m_canvas != nullptr) {
    FitZoom();
    m_canvas->Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
      event.Skip();
      FitZoom();
    });
  }
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { Print(); }, IDC_PREVIEW_PRINT);
  // Escape acts as the close box: the window has no Cancel button for the dialog's own Escape
  // handling to press.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
      Close();
    else
      event.Skip();
  });
}

// The preview goes first, while the canvas still exists: the canvas is a child window that the
// wxDialog base destroys later.
CDlgPrintPreView::~CDlgPrintPreView() {
  if (m_preview != nullptr)
    m_preview->SetCanvas(nullptr);
  delete m_preview;
}

void CDlgPrintPreView::FitZoom() {
  int widthMm = 0, heightMm = 0;
  m_preview->GetPrintout()->GetPageSizeMM(&widthMm, &heightMm);
  const wxSize area = m_canvas->GetClientSize();
  const wxSize ppi = m_canvas->GetDPI();
  if (widthMm <= 0 || heightMm <= 0 || area.x <= 0 || area.y <= 0 || ppi.x <= 0 || ppi.y <= 0)
    return;
  // The page's size on screen at 100 %, with room for the canvas's margins around it.
  const double width = widthMm / 25.4 * ppi.x, height = heightMm / 25.4 * ppi.y;
  // A4 at 96 ppi is about 794x1123 pixels. In a 600x400 canvas the height decides, 400 / 1123 =
  // 0.356, and the factor 0.9 and truncation make the zoom 32.
  const double zoom = 100.0 * std::min(area.x / width, area.y / height) * 0.9;
  m_preview->SetZoom(std::clamp(static_cast<int>(zoom), 10, 200));
}

bool CDlgPrintPreView::Print() {
  return PrintPicture(this, m_printData, m_imagePath);
}

bool PrintPicture(wxWindow *parent, wxPrintDialogData &data, const CString &imagePath) {
  wxPrinter printer(&data);
  CPagePrintout printout(imagePath);
  if (printer.Print(parent, &printout, true))
    return true;
  // Cancelling the print dialog also makes Print return false, but only a printer error gets a
  // message.
  if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
    qm::MessageBox(kTextPrinterInit, CString(), qm::MB_OK);
  return false;
}

namespace {

// The page saved as a bitmap in a fresh temporary file (not into the project), handed to use,
// and removed after it.
void WithPagePicture(CQMRView *view, const std::function<void(const CString &)> &use) {
  if (CString(qmrGetProjectPath()).IsEmpty()) {
    qm::MessageBox(u"프로젝트 패스가 지정되지 않았습니다.");
    return;
  }
  const wxString temporary = wxFileName::CreateTempFileName("qm_preview");
  if (temporary.IsEmpty())
    return;
  const CString path = FromWx(temporary);
  // CreateTempFileName has already created the file, empty. If no readable picture ends up in it,
  // the printout shows just the border.
  qmrSaveImageToFile(view, path, u"bmp");
  use(path);
  wxRemoveFile(temporary);
}

} // namespace

void SetPictureChoices(wxPrintDialogData &data) {
  data.EnablePageNumbers(false);
  data.EnableSelection(false);
  data.EnablePrintToFile(false);
  data.SetAllPages(true);
}

void ShowPagePrintPreview(wxWindow *parent, CQMRView *view,
                          std::optional<ProjectFileKind> pageKind) {
  WithPagePicture(view, [&](const CString &path) {
    CDlgPrintPreView dialog(parent, path, pageKind);
    dialog.ShowModal();
  });
}

void PrintPage(wxWindow *parent, CQMRView *view) {
  WithPagePicture(view, [&](const CString &path) {
    wxPrintDialogData data;
    SetPictureChoices(data);
    PrintPicture(parent, data, path);
  });
}
