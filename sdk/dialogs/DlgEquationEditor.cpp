/*
 * Runs a Lua function typed into a dialog as a script on an external page of the project. The
 * constructor builds the controls, and OnInitDialog must follow it to style the editor, fill in
 * the template and create the page that calculations need. Each calculation copies the editor's
 * text, then installs and calls it on the worker. The page pointer is the shared state: while it
 * is null, calculating and dropping the page do nothing. The equation text and the editor's text
 * are separate, so typing or loading changes the first only at the next calculation. A wrapper
 * class owns the dialog, shows it on request and takes it down in a fixed order.
 */
#include "sdk/dialogs/DlgEquationEditor.h"

#include "platform/Utf.h"
#include "platform/WxText.h"
#include "sdk/dialogs/DrawnImages.h"
#include "sdk/dialogs/HeldTasks.h"
#include "sdk/dialogs/HostWindow.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/varix/VarixList.h"
#include "sdk/varix/VarixScriptCall.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// Both sizes are in dialog units, which the constructor converts to pixels, so the window follows
// the size of the dialog font.
constexpr int kWidthDialogUnits = 497;
constexpr int kHeightDialogUnits = 251;
// The page is created and deleted by this name, so both calls must keep using the same one.
constexpr const char16_t *kPageName = u"EquationPage";

// Keywords are separated by spaces. The adjacent literals join into one string, so each piece but
// the last must end in a space, or two words would fuse into one.
constexpr const char *kLuaKeywords = "and break do else elseif end false for function if in "
                                     "local nil not or repeat return then true until while";
// Library members are listed with their table, as in "math.abs", the same form that SetUpEditor
// gives the varix names.
constexpr const char *kLuaNames =
    "_G _VERSION assert collectgarbage dofile error getfenv getmetatable ipairs load loadfile "
    "loadstring module next pairs pcall print rawequal rawget rawset require select setfenv "
    "setmetatable tonumber tostring type unpack xpcall gcinfo newproxy coroutine.create "
    "coroutine.resume coroutine.running coroutine.status coroutine.wrap coroutine.yield "
    "debug.debug debug.getfenv debug.gethook debug.getinfo debug.getlocal debug.getmetatable "
    "debug.getregistry debug.getupvalue debug.setfenv debug.sethook debug.setlocal "
    "debug.setmetatable debug.setupvalue debug.traceback io.close io.flush io.input io.lines "
    "io.open io.output io.popen io.read io.stderr io.stdin io.stdout io.tmpfile io.type io.write "
    "math.abs math.acos math.asin math.atan math.atan2 math.ceil math.cos math.cosh math.deg "
    "math.exp math.floor math.fmod math.frexp math.huge math.ldexp math.log math.log10 math.max "
    "math.min math.modf math.pi math.pow math.rad math.random math.randomseed math.sin math.sinh "
    "math.sqrt math.tan math.tanh math.mod os.clock os.date os.difftime os.execute os.exit "
    "os.getenv os.remove os.rename os.setlocale os.time os.tmpname package.cpath package.loaded "
    "package.loaders package.loadlib package.path package.preload package.seeall package.config "
    "string.byte string.char string.dump string.find string.format string.gmatch string.gsub "
    "string.len string.lower string.match string.rep string.reverse string.sub string.upper "
    "string.gfind table.concat table.insert table.maxn table.remove table.sort table.setn "
    "table.getn table.foreachi table.foreach";
// Names without their "varix." prefix, which SetUpEditor adds. The list affects highlighting
// alone: an entry here does not make a function available to scripts.
constexpr const char *kVarixNames[] = {"new",
                                       "Name",
                                       "GetVarix",
                                       "GetElement",
                                       "GetShape",
                                       "GetDim",
                                       "GetDimElement",
                                       "Answer",
                                       "DebugString",
                                       "GetFlat",
                                       "SetFlat",
                                       "GetValue",
                                       "SetValue",
                                       "RemoveAll",
                                       "Remove",
                                       "Plot",
                                       "Stem",
                                       "Histogram",
                                       "Contour",
                                       "Scatter",
                                       "Table",
                                       "Reshape",
                                       "Add",
                                       "Sum",
                                       "Max",
                                       "Min",
                                       "Mean",
                                       "Abs",
                                       "Acos",
                                       "Acosh",
                                       "Acot",
                                       "Acoth",
                                       "Asin",
                                       "Asinh",
                                       "Atan",
                                       "Atanh",
                                       "Cos",
                                       "Cosh",
                                       "Cot",
                                       "Coth",
                                       "Csc",
                                       "Csch",
                                       "Degree",
                                       "Radian",
                                       "Exp",
                                       "Even",
                                       "Odd",
                                       "Fact",
                                       "FactDouble",
                                       "Floor",
                                       "Ceiling",
                                       "LCM",
                                       "GCD",
                                       "Ln",
                                       "Log10",
                                       "Det",
                                       "Inverse",
                                       "Mul",
                                       "MatMul",
                                       "Transpose",
                                       "Int",
                                       "Mod",
                                       "Round",
                                       "Unit",
                                       "Pow",
                                       "Product",
                                       "Rand",
                                       "Sign",
                                       "SumIf",
                                       "Sin",
                                       "Sinh",
                                       "Sqrt",
                                       "Square",
                                       "Sub",
                                       "SquareSub",
                                       "SubSquare",
                                       "Tan",
                                       "Tanh",
                                       "Div",
                                       "Reci",
                                       "Gamma",
                                       "Lgamma",
                                       "GammaLn",
                                       "AveDev",
                                       "Average",
                                       "AverageIf",
                                       "BetaDist",
                                       "BetaInv",
                                       "BinomDist",
                                       "BinomDistRange",
                                       "BinomInv",
                                       "ChisqDist",
                                       "ChisqDistRt",
                                       "ChisqInv",
                                       "ChisqRtInv",
                                       "ChisqTest",
                                       "ConfidenceNorm",
                                       "ConfidenceT",
                                       "Correl",
                                       "Count",
                                       "CovarianceP",
                                       "CovarianceS",
                                       "Devsq",
                                       "ExponDist",
                                       "FDist",
                                       "FDistRt",
                                       "FInv",
                                       "FRtInv",
                                       "FTest",
                                       "Fisher",
                                       "Forecast",
                                       "Frequency",
                                       "GammaDist",
                                       "GammaInv",
                                       "Gauss",
                                       "GeoMean",
                                       "Growth",
                                       "HarMean",
                                       "HypGeomDist",
                                       "Intercept",
                                       "Kurt",
                                       "Large",
                                       "Linest",
                                       "Logest",
                                       "LogNormalDist",
                                       "LogNormalInv",
                                       "Median",
                                       "MaxIf",
                                       "Mode",
                                       "NegBinomDist",
                                       "NormalDist",
                                       "NormalInv",
                                       "NormalSDist",
                                       "NormalSInv",
                                       "Pearson",
                                       "Percentile",
                                       "PercentRank",
                                       "Permut",
                                       "Phi",
                                       "PoissonDist",
                                       "Quartile",
                                       "RankEq",
                                       "RankAvg",
                                       "Sort",
                                       "Rsq",
                                       "Skew",
                                       "SkewP",
                                       "Slope",
                                       "Small",
                                       "Standardize",
                                       "StdevP",
                                       "StdevS",
                                       "Steyx",
                                       "TDist",
                                       "TDist2T",
                                       "TDistRt",
                                       "TInv",
                                       "T2TInv",
                                       "TTest",
                                       "Trend",
                                       "TrimMean",
                                       "VarP",
                                       "VarS",
                                       "WeibullDist",
                                       "ZTest"};

// The path the user chose in a file chooser of the editor's files; empty when cancelled.
wxString ChooseLuaFile(wxWindow *parent, long style) {
  // The style decides whether the dialog opens or saves; the filter and the default extension are
  // the same for both.
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, wxEmptyString, "lua", "lua(*.lua)|*.lua",
                      style);
  if (dialog.ShowModal() != wxID_OK)
    return wxString();
  return dialog.GetPath();
}

} // namespace

// The function must be called MathEquation, because OnCalculation calls it by that name. As it
// stands, the sample takes the cosine of ten values from 0.1 to 1.0, then prints, plots and
// tabulates the result.
const char *const CDlgEquationEditor::kTemplate =
    "function MathEquation()\n"
    "\t--TODO Add your lua script code here\n"
    " \tlocal varix_x = varix.new(\"{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}\")\n"
    " \tlocal varix_y = varix.Cos(varix_x)\n"
    "\n"
    " \tvarix.DebugString(varix_y)\n"
    " \tvarix.Plot(varix_x, varix_y)\n"
    " \tvarix.Table(varix_y)\n"
    " end";

// Creates the controls and their handlers but no page, so until OnInitDialog has run a calculation
// returns at once.
CDlgEquationEditor::CDlgEquationEditor(CQMRProject *project, wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Equation Editor", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX),
      m_pProject(project) {
  // The size is set before the size handler is bound. LayoutFor uses the editor, the Calculation
  // button and the link without null checks, so the handler must not run until all three exist.
  SetSize(ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));
  const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  // Dialog units can scale differently across and down, so 20 by 20 units need not be square in
  // pixels. The drawing takes the shorter side to fit inside the control.
  const wxSize picture = size(20, 20);
  new wxStaticBitmap(this, kIdPicture, EquationPicture(std::min(picture.x, picture.y)), at(13, 7),
                     picture);
  new wxStaticText(this, wxID_ANY, "Equation editor", at(47, 15), size(50, 8));
  auto *load = new wxButton(this, kIdLoad, "Load", at(140, 11), size(50, 14));
  auto *save = new wxButton(this, kIdSave, "Save", at(197, 11), size(50, 14));
  const CString address =
      m_pProject != nullptr ? CString(qmrGetConfiguration(u"EquationHelpURL")) : CString();
  // wxHyperlinkCtrl takes its label as the URL when it is given none, so a missing address is
  // replaced by about:blank instead of an empty string.
  m_pHelp = new wxHyperlinkCtrl(this, kIdHelp, "Online help",
                                address.IsEmpty() ? wxString("about:blank") : ToWx(address),
                                at(430, 7), size(60, 14));
  // Without an address the link leads nowhere.
  m_pHelp->Enable(!address.IsEmpty());
  auto *calculation = new wxButton(this, kIdCalculation, "Calculation", at(21, 219), size(50, 14));
  // As the default button, Calculation also answers Enter when the focused control does not use
  // the key itself.
  calculation->SetDefault();
  m_pCalculation = calculation;
  // No position or size is given here, because LayoutFor places the editor.
  m_pEditor = new wxStyledTextCtrl(this, wxID_ANY);
  load->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnLoad(); });
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnSave(); });
  calculation->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnCalculation(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    // Skipping lets the dialog's own size handling run as well as this layout.
    event.Skip();
    LayoutFor(GetClientSize().x);
  });
  // The close box and Escape hide the window.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
    // Hiding keeps the text and the page, so a later Show brings back the same session. A close
    // that cannot be vetoed is passed on to the default handling instead.
    if (event.CanVeto())
      Hide();
    else
      event.Skip();
  });
  // Escape acts as the close box: the window has no Cancel button for the dialog's own Escape
  // handling to press, and the script control would take the key for itself.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
    // Close sends the close event handled above, so Escape hides the window too. Escape with a
    // modifier, like any other key, goes on to the focused control.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
      Close();
    else
      event.Skip();
  });
}

// Covers a dialog destroyed without its wrapper. If the page was already dropped, the pointer is
// null and the call does nothing.
CDlgEquationEditor::~CDlgEquationEditor() {
  OnDestroyPage();
}

void CDlgEquationEditor::SetUpEditor() {
  wxStyledTextCtrl &e = *m_pEditor;
  e.SetLexer(wxSTC_LEX_LUA);
  const wxFont font(wxFontInfo(10).FaceName("Verdana"));
  e.StyleSetFont(wxSTC_STYLE_DEFAULT, font);
  // Copies the default style, with the font just set, to every other style. It must come before
  // the bold font and the colours below, which it would otherwise wipe out.
  e.StyleClearAll();
  e.StyleSetFont(wxSTC_LUA_WORD, wxFont(wxFontInfo(10).FaceName("Verdana").Bold()));
  // Word set 0 is drawn in the WORD style and set 1, filled below, in WORD2, so language keywords
  // and library names get different looks.
  e.SetKeyWords(0, kLuaKeywords);
  wxString names = kLuaNames;
  // Each name is appended with a leading space, so "Cos" adds " varix.Cos" and stays apart from
  // the entry before it.
  for (const char *name : kVarixNames)
    names << " varix." << name;
  names << " _LUA_VERSION";
  e.SetKeyWords(1, names);
  for (int style : {wxSTC_LUA_COMMENT, wxSTC_LUA_COMMENTLINE, wxSTC_LUA_COMMENTDOC})
    e.StyleSetForeground(style, wxColour(0, 128, 128));
  e.StyleSetForeground(wxSTC_LUA_NUMBER, wxColour(0, 0, 255));
  e.StyleSetForeground(wxSTC_LUA_WORD, wxColour(34, 78, 160));
  for (int style : {wxSTC_LUA_STRING, wxSTC_LUA_CHARACTER, wxSTC_LUA_LITERALSTRING})
    e.StyleSetForeground(style, wxColour(128, 128, 0));
  e.StyleSetForeground(wxSTC_LUA_WORD2, wxColour(53, 113, 202));
}

// The editor is styled and filled before the page is requested, so the text is there even if no
// page can be made.
void CDlgEquationEditor::OnInitDialog() {
  SetUpEditor();
  SetEquationText(CString(qm::Utf8ToUtf16(kTemplate)));
  LayoutFor(GetClientSize().x);
  qmr::RunOnWorker(m_pProject, [&] {
    // The handler may give no page. The pointer then stays null, which turns off calculation and
    // leaves OnDestroyPage nothing to delete.
    CSvgHandler *page = m_pProject->GetExternalPageHandler().NewPageFile(kPageName);
    if (page != nullptr)
      page->SetExternalSvgflag(true);
    m_pPage = page;
  });
}

// May be called repeatedly: the first call deletes the page and clears the pointer, and later ones
// return here.
void CDlgEquationEditor::OnDestroyPage() {
  if (m_pPage == nullptr)
    return;
  qmr::RunOnWorker(m_pProject,
                   [&] { m_pProject->GetExternalPageHandler().DeletePageFile(kPageName); });
  // Cleared because the page is gone; OnCalculation tests this pointer before using it.
  m_pPage = nullptr;
}

// Text typed or loaded afterwards does not reach m_szEquation until OnCalculation copies it.
void CDlgEquationEditor::SetEquationText(const CString &text) {
  CString trimmed = text;
  trimmed.Trim();
  m_szEquation = trimmed;
  m_pEditor->SetText(ToWx(trimmed));
}

// Called once at the start and again on every size change. It overrides the positions the
// constructor gave the Calculation button and the link.
void CDlgEquationEditor::LayoutFor(int width) {
  const wxSize client = GetClientSize();
  // Keeps 60 pixels above the editor for the top row and 50 below for the button. A client height
  // of 400 gives an editor of 290 and a button at 360; below 110 the height is held at 0 instead
  // of going negative.
  const int height = std::max(0, client.y - 60 - 50);
  m_pEditor->SetSize(0, 60, width, height);
  m_pCalculation->Move(50, 60 + height + 10);
  // Keeps the link's left edge 100 pixels from the right border, so it follows the window's width.
  m_pHelp->Move(width - 100, 20);
  Refresh();
  Update();
}

void CDlgEquationEditor::OnCalculation() {
  if (m_pPage == nullptr)
    return;
  // The tasks hold still while the equation reads and writes the values, and go on as they
  // were afterwards.
  const CHeldTasks held;
  // Taken as typed, without the trimming that SetEquationText does. It is read here, before the
  // work is handed over, so the worker does not touch the control.
  m_szEquation = FromWx(m_pEditor->GetText());
  // The task captures this local by reference, so RunOnWorker must finish the task before it
  // returns. The held tasks also last until the end of this method, past that call.
  const CString equation = m_szEquation;
  // The worker's scripts use the values and the page: both change there.
  qmr::RunOnWorker(m_pProject, [&] {
    // There may be no active list, and then there is nothing to clear. Clearing comes before the
    // script runs, so its new values are kept.
    if (CVarixList *values = ActiveVarixList(false))
      values->ClearVarixList();
    CSvgNodeBase *root = m_pPage->GetRootObject();
    // The text is stored on the root first, and the call below then runs the function it defines.
    // Reversing the two would run the call before the new text is in place.
    m_pPage->SetEventScript(root, u"MathEquation", equation.GetString(), u"text/lua");
    m_pPage->ExecuteFunction(root, u"MathEquation()");
  });
}

void CDlgEquationEditor::OnLoad() {
  const wxString path = ChooseLuaFile(this, wxFD_OPEN);
  if (!path.empty())
    LoadFile(path);
}

void CDlgEquationEditor::OnSave() {
  const wxString path = ChooseLuaFile(this, wxFD_SAVE);
  if (!path.empty())
    SaveFile(path);
}

// Returns false before touching the editor if the file cannot be opened. A successful load
// replaces the whole text but leaves m_szEquation as it was.
bool CDlgEquationEditor::LoadFile(const wxString &path) {
  std::ifstream in(std::string(path.utf8_str()), std::ios::binary);
  if (!in)
    return false;
  std::string text, line;
  while (std::getline(in, line)) {
    // The file is read in binary mode, so the carriage return of a CRLF ending is still there and
    // is removed here. The text "a\r\nb" becomes "a\nb\n": the last line gains a line feed even if
    // the file had none.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    text += line + "\n";
  }
  m_pEditor->SetText(wxString::FromUTF8(text));
  return true;
}

// Writes the editor's current text, which may be newer than m_szEquation.
bool CDlgEquationEditor::SaveFile(const wxString &path) {
  std::ofstream out(std::string(path.utf8_str()), std::ios::binary | std::ios::trunc);
  if (!out)
    return false;
  std::string text(m_pEditor->GetText().utf8_str());
  std::string written;
  // Drops a carriage return only when a line feed follows, so "a\r\nb\rc" is written as "a\nb\rc".
  // The bounds test keeps a final carriage return from reading past the end.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
      written += text[i];
  out << written;
  // Flushing here lets a failure to write buffered data show in the result; left to the stream's
  // destructor, it would go unnoticed.
  return bool(out.flush());
}

// Finishes the two-step setup, so the dialog has its text and has requested its page before the
// first Show.
CEquationEditorWindow::CEquationEditorWindow(CQMRProject *project, void *parent)
    : m_pDialog(new CDlgEquationEditor(project, LiveWindow(parent))) {
  m_pDialog->OnInitDialog();
}

// The page is dropped first, while the project is still in use here. wxWidgets may delete a
// top-level window some time after Destroy, and the dialog's destructor then finds no page and
// leaves the project alone.
CEquationEditorWindow::~CEquationEditorWindow() {
  m_pDialog->OnDestroyPage();
  m_pDialog->Hide();
  m_pDialog->Destroy();
}

// Shows a window hidden by its close box again with its text intact; Raise brings forward one that
// is already open behind others.
void CEquationEditorWindow::Show() {
  m_pDialog->Show();
  m_pDialog->Raise();
}
