// The frame's part of the contour chart's ribbon: the category of a selected chart filled from
// it, the elevation boxes read back, and the presets previewed while the galleries are browsed.
#include "app/ChartPresets.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MainRibbon.h"
#include "app/ParkedWork.h"
#include "app/QuillmarView.h"
#include "app/RibbonListButton.h"
#include "platform/WxText.h"

#include "platform/StringNumber.h"
#include "sdk/svg/SvgNodePgTrendContour.h"

#include <wx/ribbon/gallery.h>
#include <wx/textctrl.h>

namespace {

// An index of -1, or one past the last item, selects nullptr, which clears the gallery, so a chart
// that matches no preset leaves no item marked from the chart shown before.
void SelectGalleryItem(wxRibbonGallery *gallery, int index) {
  if (gallery == nullptr)
    return;
  gallery->SetSelection(index >= 0 && index < static_cast<int>(gallery->GetCount())
                            ? gallery->GetItem(static_cast<unsigned>(index))
                            : nullptr);
}

// The value is cut toward zero, so 12.9 shows as 12. ChangeValue sends no text event, unlike
// SetValue, so filling the box from a chart is not taken for typing.
void SetElevationBox(wxTextCtrl *box, float value) {
  if (box != nullptr)
    box->ChangeValue(wxString::Format("%d", static_cast<int>(value)));
}

} // namespace

void CMainFrame::ShowContourCategory(CSvgNodeBase *node) {
  CQuillmarView *view = GetActiveEditorView();
  auto *chart = dynamic_cast<CSvgNodePgTrendContour *>(node);
  if (view == nullptr || chart == nullptr)
    return;
  CString shape;
  CString drawType;
  ContourLayout layout{};
  CString palette;
  float minimum = 0;
  float maximum = 0;
  int layoutPreset = -1;
  int palettePreset = -1;
  // All chart reads happen in this one parked section and go into the locals above. The ribbon and
  // the view are filled from those copies afterwards, so no window is touched while the section
  // runs.
  RunWhileWorkerParked([&] {
    shape = chart->Get_draw_shape();
    drawType = chart->Get_DrawType();
    // The layout has a single axis flag, which is set only when both axes are visible.
    layout = {chart->Get_grid_visible(), chart->Get_outline_visible(),
              chart->Get_xaxis_visible() && chart->Get_yaxis_visible(), chart->Get_value_visible()};
    palette = chart->Get_colorElevation();
    minimum = chart->Get_minElevation();
    maximum = chart->Get_maxElevation();
    layoutPreset = FindContourLayoutPreset(*chart);
    palettePreset = FindContourPalettePreset(*chart);
  });
  ribbon::Category category;
  if (shape == CString(u"rect")) {
    view->SetContourShapeCheck(1);
    category = ribbon::kContourRect;
  } else if (shape == CString(u"circle")) {
    view->SetContourShapeCheck(0);
    category = ribbon::kContourCircle;
  } else {
    // Any other shape leaves before the ribbon is touched, so the categories shown stay as they
    // were.
    return;
  }
  if (drawType == CString(u"solid"))
    view->SetDrawTypeCheck(1);
  else if (drawType == CString(u"contour"))
    view->SetDrawTypeCheck(0);
  // A preset index of -1 means the chart's settings match no preset. The view then gets the
  // chart's own layout, and below it the palette text, as the custom choice.
  if (layoutPreset == -1)
    view->SetCustomContourLayout(layout);
  if (palettePreset == -1)
    view->SetCustomPaletteText(palette);
  CMainRibbon &ribbon = *m_pMainRibbon;
  SetElevationBox(ribbon.GetElevationEdit(category, ID_MIN_ELEVATION), minimum);
  SetElevationBox(ribbon.GetElevationEdit(category, ID_MAX_ELEVATION), maximum);
  SelectGalleryItem(ribbon.FindGallery(category, ID_CONTOUR_LAYOUT_GALLERY), layoutPreset);
  SelectGalleryItem(ribbon.FindGallery(category, ID_CONTOUR_STYLE_GALLERY), palettePreset);
  // At most one contour category is shown after these two calls. RibbonElevation and
  // OnRibbonListHighlight depend on that to find the boxes and galleries in use.
  ribbon.ShowCategory(ribbon::kContourRect, category == ribbon::kContourRect);
  ribbon.ShowCategory(ribbon::kContourCircle, category == ribbon::kContourCircle);
  ribbon.ShowCategory(ribbon::kDesign, false);
  ribbon.Realise();
  ribbon.ActivateCategory(category);
  view->UpdateContourDataWindow(node);
}

// Reads the box of whichever contour category is shown, looking at the rectangle first. The result
// is 0 without a ribbon, a shown category or a box.
float CMainFrame::RibbonElevation(int id) const {
  if (m_pMainRibbon == nullptr)
    return 0;
  for (ribbon::Category category : {ribbon::kContourRect, ribbon::kContourCircle})
    if (m_pMainRibbon->IsCategoryShown(category))
      if (wxTextCtrl *box = m_pMainRibbon->GetElevationEdit(category, id))
        return static_cast<float>(qm::ReadFloat(FromWx(box->GetValue())));
  return 0;
}

float CMainFrame::GetRibbonMinElevation() const {
  return RibbonElevation(ID_MIN_ELEVATION);
}

float CMainFrame::GetRibbonMaxElevation() const {
  return RibbonElevation(ID_MAX_ELEVATION);
}

void CMainFrame::OnRibbonListHighlight(wxCommandEvent &event) {
  const int id = event.GetId();
  CQuillmarView *view = GetActiveEditorView();
  if (view == nullptr || m_pMainRibbon == nullptr ||
      (id != ID_CONTOUR_LAYOUT_GALLERY && id != ID_CONTOUR_STYLE_GALLERY))
    return;
  // Leaving the items restores what the gallery of the shown category has selected.
  int index = event.GetInt();
  // With no contour category shown the index stays -1 and is passed on as such.
  if (index == -1)
    for (ribbon::Category category : {ribbon::kContourRect, ribbon::kContourCircle})
      if (m_pMainRibbon->IsCategoryShown(category))
        index = CMainRibbon::SelectedItemOf(m_pMainRibbon->FindGallery(category, id));
  if (id == ID_CONTOUR_LAYOUT_GALLERY)
    view->ApplyContourLayoutPreset(index);
  else
    view->ApplyContourPalettePreset(index);
}
