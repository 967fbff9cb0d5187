#pragma once
// The font families the program offers, in the ribbon's font box and in every font-family row
// of the properties pane: one list for both.
#include <wx/arrstr.h>

// The toolkit's font families, each once, sorted by name and never cut short, with "Arial"
// among them when fontconfig draws it with a face of that name or of a family it binds in its
// place (a metric-compatible stand-in). Looked up on the first call.
const wxArrayString &FontFamilyNames();

// Whether fontconfig's best match for the family is that family or one it binds as strongly,
// not a generic fallback.
bool FontconfigResolvesFamily(const wxString &family);
