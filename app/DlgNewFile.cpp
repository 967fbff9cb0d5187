#include "app/DlgNewFile.h"

#include "app/DialogArt.h"
#include "platform/WxText.h"

#include "platform/Ui.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <iterator>

namespace {

// One row per file type; the row's index is the type number.
struct FileType {
  const char *listText, *label, *description, *defaultName;
};
constexpr FileType kFileTypes[] = {
    {"Picture File", "Picture File", "화면을 작도하기 위한 파일을 생성합니다.", "P_NoTitle.svg"},
    {"Hmi Library File", "Hmi Library File",
     "화면 작도에 사용되는 디스플레이용 라이브러리 파일을 생성합니다.", "H_NoTitle.svg"},
    {"Logic Library File", "Logic Library File", "로직에 사용되는 라이브러리 파일을 생성합니다.",
     "L_NoTitle.svg"},
    {"Style File", "Style File", "그래픽 스타일 정의 파일을 생성합니다.", "S_NoTitle.qmrr"},
    {"Global Define File", "Global File", "전역변수 및 데이터 구조체를 정의하는 파일을 생성합니다.",
     "G_NoTitle.svg"},
};
// Without a project only the picture and library kinds can be made.
constexpr int kTypesWithoutProject = 3;

} // namespace

CDlgNewFile::CDlgNewFile(wxWindow *parent, Mode mode)
    : wxDialog(parent, 312, "New File", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_nMode(mode), m_pIcons(qm::app::NewFileTypeIcons()) {
  SetBackgroundColour(qm::app::DialogBackdropColour());
  // One row per type down the left side, each with its 32-pixel picture: the toolkit's icon
  // view lays the items out side by side instead, cutting off all but the first two.
  m_pTypeList = new wxListCtrl(this, kIdTypeList, wxDefaultPosition, wxSize(220, 260),
                               wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
  m_pTypeList->SetImageList(m_pIcons.get(), wxIMAGE_LIST_SMALL);
  m_pTypeList->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, 200);
  m_pTypeLabel = new wxStaticText(this, kIdTypeLabel, wxString());
  m_pDescription =
      new wxStaticText(this, kIdDescription, wxString(), wxDefaultPosition, wxSize(260, 60));
  auto *fileNameLabel = new wxStaticText(this, kIdFileNameLabel, "Filename");
  m_pFileName = new wxTextCtrl(this, kIdFileName, wxString(), wxDefaultPosition, wxSize(260, -1));
  m_pOK = new wxButton(this, wxID_OK, "OPEN");
  // Return in the file name box presses the OK button once it is enabled.
  m_pOK->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");

  auto *typeRow = new wxBoxSizer(wxHORIZONTAL);
  typeRow->Add(new wxStaticText(this, wxID_ANY, "Type: "));
  typeRow->Add(m_pTypeLabel, 1);
  auto *right = new wxBoxSizer(wxVERTICAL);
  right->Add(typeRow, 0, wxEXPAND | wxBOTTOM, 6);
  right->Add(m_pDescription, 1, wxEXPAND | wxBOTTOM, 6);
  right->Add(fileNameLabel, 0, wxBOTTOM, 2);
  right->Add(m_pFileName, 0, wxEXPAND | wxBOTTOM, 6);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(m_pOK);
  buttons->Add(cancel, 0, wxLEFT, 6);
  right->Add(buttons, 0, wxEXPAND);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_pTypeList, 0, wxEXPAND | wxALL, 8);
  row->Add(right, 1, wxEXPAND | wxALL, 8);
  SetSizerAndFit(row);

  const int count =
      m_nMode == Mode::ProjectOpen ? int(std::size(kFileTypes)) : kTypesWithoutProject;
  for (int type = 0; type < count; ++type)
    m_pTypeList->InsertItem(type, wxString::FromUTF8(kFileTypes[type].listText), type);
  if (m_nMode == Mode::ProjectOpen) {
    m_pOK->SetLabel("Create");
    m_pOK->Disable();
  } else {
    fileNameLabel->Hide();
    m_pFileName->Hide();
  }
  m_pFileName->SetFocus();

  m_pTypeList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent &) { OnTypeChanged(); });
  m_pTypeList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent &) { OnTypeChanged(); });
  m_pFileName->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { OnFileNameEdited(); });
  m_pOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
}

CDlgNewFile::~CDlgNewFile() {
  m_pTypeList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

int CDlgNewFile::SelectedItem() const {
  return int(m_pTypeList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CDlgNewFile::OnTypeChanged() {
  const int type = SelectedItem();
  if (type >= 0 && type < int(std::size(kFileTypes))) {
    const FileType &row = kFileTypes[type];
    m_pTypeLabel->SetLabel(wxString::FromUTF8(row.label));
    m_pDescription->SetLabel(wxString::FromUTF8(row.description));
    if (m_nMode == Mode::ProjectOpen)
      m_strFileName = qm::FromUtf8(row.defaultName);
  }
  m_pFileName->ChangeValue(ToWx(m_strFileName));
  // The proposed name is a name the user may take as it stands.
  if (m_nMode == Mode::ProjectOpen)
    m_pOK->Enable(!m_strFileName.IsEmpty());
  if (m_nMode == Mode::ProjectOpen && type >= 0) {
    // The proposed name is offered selected in the name box, so what the user types replaces
    // it instead of being appended to it. After the list's own handling of the click, which
    // would take the focus back.
    CallAfter([this] {
      m_pFileName->SetFocus();
      m_pFileName->SelectAll();
    });
  }
}

void CDlgNewFile::OnFileNameEdited() {
  if (m_nMode != Mode::ProjectOpen)
    return;
  m_strFileName = FromWx(m_pFileName->GetValue());
  m_pOK->Enable(!m_strFileName.IsEmpty());
}

void CDlgNewFile::OnOK() {
  // The rows stand in the kinds' order.
  m_nSelectedType = ProjectFileKindOf(SelectedItem());
  if (!m_nSelectedType) {
    qm::MessageBox(u"선택된 파일 타입이 없습니다.", CString(), qm::MB_OK);
    return;
  }
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
