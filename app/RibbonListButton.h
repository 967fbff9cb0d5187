#pragma once
// CRibbonListButton: the ribbon's line list. Its drop-down is a one-column menu whose items are
// pictures cut from a strip with their labels beside them, followed by the button's own menu
// entries. Picking an item sends the button's command (wxEVT_MENU) with the item's index in
// GetInt(); moving over the items sends wxEVT_RIBBON_LIST_HIGHLIGHT with the index, and -1 when
// the highlight ends.
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxDC;
class wxPopupTransientWindow;
class wxWindow;

wxDECLARE_EVENT(wxEVT_RIBBON_LIST_HIGHLIGHT, wxCommandEvent);

class CRibbonListButton {
public:
  // text is "label\nkey tip"; the image width argument is not used: items are 96 wide.
  CRibbonListButton(int id, const wxString &text, int smallImage, int largeImage,
                    int bitmapResource, int imageWidth, const wxArrayString &labels);

  int GetId() const { return m_id; }
  wxString GetLabel() const { return m_text.BeforeFirst('\n'); }
  wxString GetKeyTip() const { return m_text.AfterFirst('\n'); }
  int GetSmallImage() const { return m_smallImage; }
  int GetLargeImage() const { return m_largeImage; }
  int GetBitmapResource() const { return m_bitmapResource; }
  size_t GetCount() const { return m_labels.size(); }
  const wxArrayString &GetLabels() const { return m_labels; }

  // An entry of the button's own menu below the items ("More Lines..."), sending its command.
  void AddSubItem(int id, const wxString &label, int smallImage);
  struct SubItem {
    int id;
    wxString label;
    int smallImage;
  };
  const std::vector<SubItem> &GetSubItems() const { return m_subItems; }

  // Removes the items with their labels and forgets the measured label size.
  void RemoveAll();
  // Takes the other's images, labels, margins, text placement and measured size.
  void CopyFrom(const CRibbonListButton &other);

  bool IsTextBeside() const { return m_textBeside; }
  void SetTextBeside(bool beside) { m_textBeside = beside; }

  // Measures the labels with the window's font while the largest label size is still 0 by 0.
  void MeasureLabels(wxWindow *ribbon);
  wxSize GetLargestLabel() const { return m_largestLabel; }
  wxSize GetImageSize() const { return wxSize(kImageWidth, m_imageHeight); }
  // The size of one item, from the size the gallery gives it (its image size).
  wxSize GetItemSize(wxSize base) const;
  wxSize GetItemSize() const { return GetItemSize(GetImageSize()); }
  // Draws item index into rect; a valid text colour is used for the label.
  void DrawItem(wxDC &dc, wxRect rect, int index, bool highlighted, const wxColour &text,
                bool noMargins = false) const;

  // Measures, then opens the drop-down at the screen point; its commands and highlights go to
  // target. The popup deletes itself when dismissed.
  wxPopupTransientWindow *ShowDropDown(wxWindow *owner, wxPoint screen, wxEvtHandler *target);

  static constexpr int kImageWidth = 96;

private:
  int m_id;
  wxString m_text;
  int m_smallImage, m_largeImage, m_bitmapResource;
  std::vector<wxBitmap> m_images;
  int m_imageHeight = 13;
  wxArrayString m_labels;
  std::vector<SubItem> m_subItems;
  int m_leftMargin = 2, m_rightMargin = 2;
  bool m_textBeside = true;
  wxSize m_largestLabel{0, 0};
};
