#pragma once
// The document of one editor window. It holds no page data (the page lives in the library): it
// decides from the frame's open request which page its view shows and how the view gets it,
// keeps the names the window title is built from, and routes the file commands to its view.
#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"

#include <wx/docview.h>

class CQuillmarView;
class IEditorViewHost;
class IRibbonHost;

// What the next new document is to show; filled by the frame's open commands and read when the
// document is made. It is not reset after use: a bare new-document command repeats it.
// How the next document gets its page.
enum class OpenMode {
  CreateNamed,  // creates the named file
  NewUntitled,  // a new untitled page
  ShowExisting, // shows an existing file
};

struct OpenRequest {
  ProjectFileKind kind = ProjectFileKind::Picture;
  CString fileName;
  CString symbolName;
  OpenMode mode = OpenMode::CreateNamed;
  int is3D = 0;
};

// The window title of a page: "file", "file(symbol)", with "*" when modified.
CString FormatPageTitle(const CString &fileName, const CString &symbolName, bool modified);

class CQuillmarDoc : public wxDocument {
public:
  CQuillmarDoc() = default;

  bool OnNewDocument() override;
  bool OnOpenDocument(const wxString &path) override;
  // The view's save under the given path; false when it failed (the title keeps its mark).
  bool OnSaveDocument(const wxString &path) override;
  // Asks through the program's message service, so a test can answer it.
  bool OnSaveModified() override;
  // Save As (57604): a file chooser for the page's kind of file, opened at the page in the
  // project folder; the page is then saved under the chosen path. The title stays. (The
  // framework's own save-as, which a save of an untitled document asks for, stays as it is.)
  bool SaveAsFromMenu();

  void SetPageTitle(const CString &fileName, const CString &symbolName, bool modified);
  void UpdateTitle(bool modified);
  const CString &GetPageFileName() const { return m_strPageFileName; }
  const CString &GetSymbolName() const { return m_strSymbolName; }

  CQuillmarView *GetEditorView() const;

  // Prepares the view for a request: false when the request cannot be shown in a view.
  bool PrepareView(const OpenRequest &request, CQuillmarView &view);

protected:
  // The library reads and writes the page file itself.
  bool DoOpenDocument(const wxString &) override { return true; }

private:
  CString m_strPageFileName;
  CString m_strSymbolName;
  // The user chose to close without saving: the page's changes stay in the loaded page.
  bool m_bChangesKept = false;

  wxDECLARE_DYNAMIC_CLASS(CQuillmarDoc);
};

// The program's document manager: untitled documents are named Quillmar1, Quillmar2, ...
// The frame that shows its views hands it what the views ask of that frame (borrowed; the
// frame takes them back as it goes).
class CQuillmarDocManager : public wxDocManager {
public:
  CQuillmarDocManager();
  wxString MakeNewDocumentName() override;

  void SetHosts(IEditorViewHost *viewHost, IRibbonHost *ribbonHost) {
    m_pViewHost = viewHost;
    m_pRibbonHost = ribbonHost;
  }
  // The hosts of the process's document manager, null when it is none of this class or no
  // frame shows its views. (The library's callbacks into a view carry no view.)
  static IEditorViewHost *ViewHost();
  static IRibbonHost *RibbonHost();

private:
  // The process's document manager when it is of this class, or null.
  static CQuillmarDocManager *ProcessManager();

  IEditorViewHost *m_pViewHost = nullptr;
  IRibbonHost *m_pRibbonHost = nullptr;
};
