/*
 * Configures a Scintilla control for one of two script languages, draws a badge picture for the
 * language and converts the control's text. FindLanguage picks a row of kLanguages; the set-up and
 * the picture both take what differs between the languages from that row, and shared colours, font
 * and markers come from constants. An unknown language stops the set-up before its first call on
 * the control, whereas the picture still comes back, plain white.
 */
#include "app/ScriptEditorSetup.h"

#include "platform/WxText.h"

#include <wx/dcmemory.h>
#include <wx/stc/stc.h>

namespace {

// Scintilla splits a keyword list at white space. The adjacent literals join into one string, so
// each line but the last ends in a space; without it "then" and "true" would merge into "thentrue"
// and neither would be coloured.
constexpr const char *kLuaKeywords =
    "and break do else elseif end false for function if in local nil not or repeat return then "
    "true until while";
// Library functions are listed with their table, as in string.format, because the Lua lexer
// matches a dotted name as one word.
constexpr const char *kLuaLibrary =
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
    "table.getn table.foreachi table.foreach _LUA_VERSION";
constexpr const char *kJavaScriptKeywords =
    "abstract boolean break byte case catch char class const continue debugger default delete do "
    "double else enum export extends final finally float for function goto if implements import "
    "in instanceof int interface long native new package private protected public return short "
    "static super switch synchronized this throw throws transient try typeof var void volatile "
    "while with";
constexpr const char *kJavaScriptWords =
    "Array Date eval function hasOwnProperty Infinity isFinite isNaN isPrototypeOf length Math "
    "NaN name Number Object prototype String toString undefined valueOf getClass java JavaArray "
    "javaClass JavaObject JavaPackage alert all anchor anchors area assign blur button checkbox "
    "clearInterval clearTimeout clientInformation close closed confirm constructor crypto "
    "decodeURI decodeURIComponent defaultStatus document element elements embed embeds encodeURI "
    "encodeURIComponent escape event fileUpload focus form forms frame innerHeight innerWidth "
    "layer layers link location mimeTypes navigate navigator frames frameRate hidden history "
    "image images offscreenBuffering open opener option outerHeight outerWidth packages "
    "pageXOffset pageYOffset parent parseFloat parseInt password pkcs11 plugin prompt "
    "propertyIsEnum radio reset screenX screenY scroll secure select self setInterval setTimeout "
    "status submit taint text textarea top unescape untaint window onblur onclick onerror "
    "onfocus onkeydown onkeypress onkeyup onmouseover onload onmouseup onmousedown onsubmit "
    "actualEncoding config doctype documentElement documentURI encoding formatOutput "
    "implementation preserveWhiteSpace recover resolveExternals standalone strictErrorChecking "
    "substituteEntities validateOnParse version xmlEncoding xmlStandalone xmlVersion __construct "
    "createAttribute createAttributeNS createCDATASection createComment createDocumentFragment "
    "createElement createElementNS createEntityReference createProcessingInstruction "
    "createTextNode getElementById getElementsByTagName getElementsByTagNameNS importNode load "
    "loadHTML loadHTMLFile loadXML normalizeDocument registerNodeClass relaxNGValidate "
    "relaxNGValidateSource save saveHTML saveHTMLFile saveXML schemaValidate "
    "schemaValidateSource validate xinclude appendChild C14N C14NFile cloneNode getNodePath "
    "hasAttributes hasChildNodes insertBefore isDefaultNamespace isSameNode isSupported "
    "lookupNamespaceURI lookupPrefix normalize removeChild replaceChild ";

// One language's column of the set-up.
struct LanguageSetup {
  // The key that FindLanguage compares with the caller's string.
  const char16_t *language;
  int lexer;
  const char *keywords;
  const char *words;
  bool literalStringStyle; // style 8 coloured as a string
  int wordStyle;           // the style of keyword set 1
  const char *badge;       // the text of the language picture
  // Held as 0x00BBGGRR like the other colours here: 0x0080C0 is red 192, green 128, blue 0, an
  // orange, and 0x800000 is a dark blue.
  unsigned long badgeColour;
};

// A further row needs a lexer that numbers its styles 1 to 7 as these two do, since the set-up
// colours those without looking at the row.
constexpr LanguageSetup kLanguages[] = {
    {u"lua", wxSTC_LEX_LUA, kLuaKeywords, kLuaLibrary, true, 13, "Lua", 0x800000},
    {u"javascript", wxSTC_LEX_CPP, kJavaScriptKeywords, kJavaScriptWords, false, 16, "JS",
     0x0080C0},
};

// Red is the lowest byte, the reverse of web notation: 0x808000 is teal, 0xFF0000 is blue and
// 0x008080 is olive.
constexpr unsigned long kCommentColour = 0x808000;
constexpr unsigned long kNumberColour = 0xFF0000;
constexpr unsigned long kKeywordColour = 0xA04E22;
constexpr unsigned long kStringColour = 0x008080;
constexpr unsigned long kWordColour = 0xCA7135;
constexpr int kDefaultFontSize = 10;
constexpr const char *kFontName = "Verdana";

// The result points into the constant table, so it stays valid for the whole run and is not to be
// freed; null means no row matches.
const LanguageSetup *FindLanguage(const CString &language) {
  for (const LanguageSetup &row : kLanguages)
    if (language == row.language)
      return &row;
  return nullptr;
}

// Marker number, symbol and back colour, defined after the language part.
struct MarkerRow {
  int marker;
  int symbol;
  unsigned long back;
};
// Yellow arrow, blue rounded rectangle and red arrow. Where a line carries several markers
// Scintilla draws higher numbers on top, so 3 covers 2 and 2 covers 1; the order of the rows has
// no effect on that.
constexpr MarkerRow kMarkers[] = {
    {3, wxSTC_MARK_ARROW, 0x00FFFF},
    {1, wxSTC_MARK_ROUNDRECT, 0xFF0000},
    {2, wxSTC_MARK_ARROW, 0x0000FF},
};
constexpr int kMarginWidth = 18;

} // namespace

bool SetUpScriptEditor(wxStyledTextCtrl *editor, const CString &language) {
  const LanguageSetup *row = FindLanguage(language);
  if (row == nullptr)
    return false;
  // The style numbers used below get their meaning from the lexer. Both lexers agree on comments
  // (1 to 3), numbers (4), keywords (5) and strings (6 and 7), so only style 8 and the second
  // keyword style depend on the row.
  editor->SetLexer(row->lexer);
  editor->StyleSetFaceName(wxSTC_STYLE_DEFAULT, kFontName);
  editor->StyleSetSize(wxSTC_STYLE_DEFAULT, kDefaultFontSize);
  // Words of set 0 are shown in style 5 and words of set 1 in the row's wordStyle, so swapping the
  // two lists would swap their colours.
  editor->SetKeyWords(0, row->keywords);
  editor->SetKeyWords(1, row->words);
  for (int style : {1, 2, 3})
    editor->StyleSetForeground(style, ColourFromColorRef(kCommentColour));
  editor->StyleSetForeground(4, ColourFromColorRef(kNumberColour));
  editor->StyleSetForeground(5, ColourFromColorRef(kKeywordColour));
  for (int style : {6, 7})
    editor->StyleSetForeground(style, ColourFromColorRef(kStringColour));
  // Style 8 is the long bracketed string in the Lua lexer, but something other than a string in
  // the C++ lexer that serves JavaScript.
  if (row->literalStringStyle)
    editor->StyleSetForeground(8, ColourFromColorRef(kStringColour));
  editor->StyleSetForeground(row->wordStyle, ColourFromColorRef(kWordColour));
  // Setting the default style does not pass its font on to the other styles, so the keyword style
  // is given face and size itself before it is made bold.
  editor->StyleSetFaceName(5, kFontName);
  editor->StyleSetSize(5, kDefaultFontSize);
  editor->StyleSetBold(5, true);

  // The end position -1 means the end of the document: text already in the control is styled again
  // with the new lexer and keywords.
  editor->Colourise(0, -1);
  for (const MarkerRow &marker : kMarkers) {
    editor->MarkerDefine(marker.marker, marker.symbol);
    editor->MarkerSetBackground(marker.marker, ColourFromColorRef(marker.back));
  }
  // Scintilla's margin 1 shows non-folding markers by default, which is where the three defined
  // above appear.
  editor->SetMarginWidth(1, kMarginWidth);
  return true;
}

wxBitmap ScriptLanguageBitmap(const CString &language) {
  constexpr int kSize = 40;
  wxBitmap bitmap(kSize, kSize);
  wxMemoryDC dc(bitmap);
  const LanguageSetup *row = FindLanguage(language);
  // A new bitmap's pixels are undefined, so the whole area is painted white first; for an unknown
  // language this is the entire picture.
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  if (row != nullptr) {
    dc.SetBrush(wxBrush(ColourFromColorRef(row->badgeColour)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Inset by 2 pixels on each side, the badge measures 36 by 36 with corners of radius 6.
    dc.DrawRoundedRectangle(2, 2, kSize - 4, kSize - 4, 6);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFontInfo(11).Bold());
    // Measured after SetFont, because the extent depends on the selected font. A text of 24 by 16
    // is drawn at (8, 12), the middle of the 40 by 40 square.
    const wxSize extent = dc.GetTextExtent(row->badge);
    dc.DrawText(row->badge, (kSize - extent.x) / 2, (kSize - extent.y) / 2);
  }
  // The bitmap must be released from the device context before it is handed out; wxWidgets does
  // not allow other use of a bitmap while it is selected.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// FromWx here and ToWx in the setter are the only conversions, so callers deal in CString alone.
// Both functions handle the whole document, not the selection.
CString GetScriptEditorText(wxStyledTextCtrl *editor) {
  return FromWx(editor->GetText());
}

void SetScriptEditorText(wxStyledTextCtrl *editor, const CString &text) {
  editor->SetText(ToWx(text));
}
