#pragma once
// What the properties pane's tests share: the pane fixtures, saved pages read back and the grid
// dumped one line per row.
#include "app/ChoiceTextProperty.h"
#include "app/PropertiesWnd.h"
#include "app/PropertyRowTable.h"
#include "platform/WxText.h"
#include "tests/support/TreePaths.h"

#include "platform/String.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qm::test {

inline const std::string kPaneFixtures = std::string(QM_FIXTURES_DIR) + "/pane/";

inline std::u16string Text(const std::string &utf8) {
  return std::u16string(qm::FromUtf8(utf8));
}

inline std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A saved page is UTF-16 with its byte-order mark: as UTF-8.
inline std::string ReadPage(const std::filesystem::path &path) {
  const std::string bytes = ReadFile(path);
  std::u16string units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8));
  return ToUtf8(CString(units.c_str()));
}

// Whether the choices are the installed font families (which differ between machines).
inline bool IsInstalledFontList(const wxPGChoices &choices) {
  const std::vector<CString> &families = InstalledFontFamilies();
  if (families.empty() || choices.GetCount() != families.size())
    return false;
  for (unsigned i = 0; i < choices.GetCount(); ++i)
    if (FromWx(choices.GetLabel(i)) != families[i])
      return false;
  return true;
}

// One line per row: depth, name, value, choices (the installed fonts as "<fonts>"), flags
// (d disabled, e typed text accepted), description.
inline std::string DumpGrid(wxPropertyGrid &grid) {
  std::string dump;
  for (wxPropertyGridIterator it = grid.GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
    wxPGProperty *row = *it;
    std::string choices;
    if (row->GetChoices().IsOk() && IsInstalledFontList(row->GetChoices()))
      choices = "<fonts>";
    else if (row->GetChoices().IsOk())
      for (unsigned i = 0; i < row->GetChoices().GetCount(); ++i)
        choices += (i > 0 ? "," : "") + row->GetChoices().GetLabel(i).utf8_string();
    std::string flags;
    if (!row->IsEnabled())
      flags += "d";
    if (auto *choice = dynamic_cast<ChoiceTextProperty *>(row); choice && choice->IsEditAllowed())
      flags += "e";
    const std::string value =
        row->IsCategory() ? std::string() : ToUtf8(CPropertiesWnd::ReadRow(row).value);
    dump += std::to_string(CPropertiesWnd::DepthOf(row)) + "|" + row->GetLabel().utf8_string() +
            "|" + value + "|" + choices + "|" + flags + "|" + row->GetHelpString().utf8_string() +
            "\n";
  }
  return dump;
}

// The grid's dump against its reviewed golden; with QM_WRITE_GOLDENS set the golden is written.
inline void ExpectGridAsReviewed(wxPropertyGrid &grid, const std::string &golden) {
  const std::string dump = DumpGrid(grid);
  if (std::getenv("QM_WRITE_GOLDENS") != nullptr)
    std::ofstream(kPaneFixtures + golden, std::ios::binary) << dump;
  EXPECT_EQ(dump, ReadFile(kPaneFixtures + golden)) << golden;
}

// A colour row's value for the grid: that colour, chosen by hand.
inline wxVariant ColourValueOf(const wxColour &colour) {
  wxVariant value;
  value << wxColourPropertyValue(wxPG_COLOUR_CUSTOM, colour);
  return value;
}

// The texts of the message boxes the answerer met, in order.
inline std::vector<std::string> Told(const ScriptedAnswerer &answers) {
  std::vector<std::string> texts;
  for (const ScriptedAnswerer::Message &message : answers.Messages())
    texts.push_back(ToUtf8(message.text));
  return texts;
}

} // namespace qm::test
