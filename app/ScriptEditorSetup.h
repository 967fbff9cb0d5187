#pragma once
// The script editors' shared set-up of their Scintilla control: lexer, keyword sets, styles,
// markers and margin for "lua" and "javascript", the language picture, and the control's text
// as the program's strings.
#include "platform/String.h"

#include <wx/bitmap.h>
#include <wx/colour.h>

class wxStyledTextCtrl;

// A colour given as 0x00BBGGRR.
inline wxColour ColourFromColorRef(unsigned long value) {
  return wxColour(static_cast<unsigned char>(value & 0xFF),
                  static_cast<unsigned char>((value >> 8) & 0xFF),
                  static_cast<unsigned char>((value >> 16) & 0xFF));
}

// Configures the editor for "lua" or "javascript"; false, the editor untouched, for any other
// language.
bool SetUpScriptEditor(wxStyledTextCtrl *editor, const CString &language);
// The 40 by 40 picture that names the language.
wxBitmap ScriptLanguageBitmap(const CString &language);

CString GetScriptEditorText(wxStyledTextCtrl *editor);
void SetScriptEditorText(wxStyledTextCtrl *editor, const CString &text);
