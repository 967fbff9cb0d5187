#pragma once
// Printing a page picture: the page saved as a bitmap file is shown in a print preview, and
// Print sends it to the printer the user chooses. The printed page carries a red border around
// the printable area and the picture fitted into it, centred.
#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/print.h>

#include <optional>

class CQMRView;
class wxPreviewCanvas;

enum : int {
  IDC_PREVIEW_PRINT = 1072,
  IDC_PREVIEW_AREA = 1073,
};

inline constexpr char16_t kTextPrinterInit[] = u"Printer would not initalize";

// Where a picture of the size goes in an area: scaled to fit, keeping its aspect ratio, and
// centred. An empty picture or area gives an empty rectangle.
wxRect FitPicture(const wxSize &picture, const wxRect &area);

// One page: the border and the picture, one logical unit per device pixel.
class CPagePrintout : public wxPrintout {
public:
  // A missing or unreadable file prints the border only.
  explicit CPagePrintout(const CString &imagePath);

  bool HasPage(int page) override { return page == 1; }
  void GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) override;
  bool OnPrintPage(int page) override;

  const wxImage &Image() const { return m_image; }

private:
  wxImage m_image;
};

class CDlgPrintPreView : public wxDialog {
public:
  // imagePath: the bitmap file to show; pageKind: the view's page kind.
  CDlgPrintPreView(wxWindow *parent, const CString &imagePath,
                   std::optional<ProjectFileKind> pageKind = ProjectFileKind::Picture);
  ~CDlgPrintPreView() override;

  wxPrintPreview *Preview() const { return m_preview; }
  wxPreviewCanvas *Canvas() const { return m_canvas; }
  const CString &ImagePath() const { return m_imagePath; }
  // The Print button: the print dialog, then the page; false when nothing was printed.
  bool Print();

private:
  // The zoom that shows the whole page in the canvas.
  void FitZoom();

  CString m_imagePath;
  wxPrintDialogData m_printData;
  wxPrintPreview *m_preview = nullptr;
  wxPreviewCanvas *m_canvas = nullptr;
};

// The print preview of an editor view's page: the page is saved as a temporary bitmap, shown in
// the dialog, run modally, and the bitmap is removed when the dialog closes.
void ShowPagePrintPreview(wxWindow *parent, CQMRView *view,
                          std::optional<ProjectFileKind> pageKind);
// The print dialog's choices for a page picture: the whole of one page, no selection or file.
void SetPictureChoices(wxPrintDialogData &data);
// The print dialog for the picture file, then the picture printed; false when nothing was.
bool PrintPicture(wxWindow *parent, wxPrintDialogData &data, const CString &imagePath);
// Ctrl+P: the page printed as its preview prints it, through the print dialog.
void PrintPage(wxWindow *parent, CQMRView *view);
