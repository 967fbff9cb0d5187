/*
 * Decides which font family names to offer and whether fontconfig can draw a given one. The list
 * starts from wxWidgets' face names, gains Arial when the fontconfig check accepts it, and is kept
 * for the life of the process. That check lets fontconfig substitute and match, then looks for the
 * matched family among the strongly bound names of the substituted pattern.
 */
#include "app/FontFamilies.h"

#include <fontconfig/fontconfig.h>
#include <wx/fontenum.h>

#include <memory>

namespace {

struct PatternFree {
  void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// The family named in the pattern's list of families with a strong binding: the asked family
// and the stand-ins fontconfig's configuration binds in its place.
bool IsStrongFamily(FcPattern *pattern, const FcChar8 *family) {
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch;
       ++i)
    if (value.type == FcTypeString && binding == FcValueBindingStrong &&
        FcStrCmpIgnoreCase(value.u.s, family) == 0)
      return true;
  return false;
}

} // namespace

bool FontconfigResolvesFamily(const wxString &family) {
  if (!FcInit())
    return false;
  Pattern pattern(FcPatternCreate());
  const wxScopedCharBuffer name = family.utf8_str();
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.data()));
  // Edits the pattern in place, adding the configured families with their bindings, so the
  // strength test below must read this pattern and not the match.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8 *matched = nullptr;
  return match != nullptr &&
         FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) == FcResultMatch &&
         IsStrongFamily(pattern.get(), matched);
}

const wxArrayString &FontFamilyNames() {
  static const wxArrayString families = [] {
    wxArrayString names = wxFontEnumerator::GetFacenames();
    if (names.Index("Arial", false) == wxNOT_FOUND && FontconfigResolvesFamily("Arial"))
      names.Add("Arial");
    names.Sort();
    // Sorting has put equal names side by side, so comparing with the last kept one is enough: A,
    // A, B becomes A, B.
    wxArrayString once;
    for (const wxString &name : names)
      if (once.empty() || once.back() != name)
        once.Add(name);
    return once;
  }();
  return families;
}
