/*
 * Tests the system configuration at three levels: the text helpers alone, the dialog on given
 * values, and the whole command from the frame's menu event to the stored keys. The command tests
 * store settings first, then send the event while ConfigAnswer stands in for the user, and finally
 * read the library and the frame's time mode back. Message boxes raised on the way must be listed
 * as expectations after the dialog's own, because they appear while it is being answered.
 */
#include "app/CommandIds.h"
#include "app/ExplorerFixture.h"

#include "app/DlgSystemConfig.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>

namespace qm::test {
namespace {

TEST(SystemConfigText, FlagsAreTrueInAnyCaseWithBlanksAround) {
  // Blanks, tabs and line ends are trimmed only at the ends, so "t rue" is no flag, and the whole
  // word has to match, so neither is "truer".
  const std::pair<const char16_t *, int> cases[] = {
      {u"true", 1}, {u"True", 1}, {u" TRUE ", 1}, {u"\ttrue\r\n", 1}, {u"yes", 0},
      {u"1", 0},    {u"", 0},     {u"truer", 0},  {u"t rue", 0}};
  for (const auto &[text, flag] : cases)
    EXPECT_EQ(ConfigFlag(text), flag) << ToUtf8(text);
}

TEST(SystemConfigText, AddressesNeedFourPartsOfOneByteEach) {
  struct Case {
    const char16_t *text;
    IpParse result;
    std::array<int, 4> fields;
  };
  // Covers both separators, a skipped empty part, both ends of the byte range and a wrong number
  // of parts. Five parts are OutOfRange although each would fit a byte.
  const Case cases[] = {
      {u"10.0.0.1", IpParse::Ok, {10, 0, 0, 1}},
      {u"192 168 1 20", IpParse::Ok, {192, 168, 1, 20}},
      {u"1..2.3.4", IpParse::Ok, {1, 2, 3, 4}},
      {u"255.255.255.255", IpParse::Ok, {255, 255, 255, 255}},
      {u"10.0.1", IpParse::Missing, {}},
      {u"", IpParse::Missing, {}},
      {u"1.2.3.300", IpParse::OutOfRange, {}},
      {u"1.2.3.-1", IpParse::OutOfRange, {}},
      {u"1.2.3.4.5", IpParse::OutOfRange, {}},
  };
  for (const Case &c : cases) {
    std::array<int, 4> fields{};
    EXPECT_EQ(ParseIpAddress(c.text, fields), c.result) << ToUtf8(c.text);
    // The fields are compared only on Ok, since a failed parse may have stored the parts before
    // the faulty one.
    if (c.result == IpParse::Ok) {
      EXPECT_EQ(fields, c.fields) << ToUtf8(c.text);
    }
  }
}

TEST(SystemConfigText, TheNineKeysAreWrittenInOrder) {
  SystemConfigValues values;
  values.webIp = u"1.2.3.4";
  // A port is free text, so "80x" has to pass through unchanged. The flags left at 0 must still be
  // written, as "false".
  values.webPort = u"80x";
  values.webUse = 1;
  values.linkIp = u"5.6.7.8";
  values.linkPort = u"9000";
  values.linkStartup = 1;
  values.timeMode = u"System Time";
  std::string written;
  for (const auto &[key, value] : SystemConfigWrites(values))
    written += ToUtf8(key) + "=" + ToUtf8(value) + ";";
  EXPECT_EQ(written, "WebServerIP=1.2.3.4;WebServerPort=80x;WebServerUse=true;"
                     "WebServerStartup=false;qmrServerIP=5.6.7.8;qmrServerPort=9000;"
                     "qmrServerUse=false;qmrServerStartup=true;TimeMode=System Time;");
}

// Answers the configuration dialog: runs its initialisation (the hook shows no window), lets
// the test look and edit, then presses Accept or Cancel.
class ConfigAnswer : public wxExpectModalBase<CDlgSystemConfig, ConfigAnswer> {
public:
  using Edit = std::function<void(CDlgSystemConfig &)>;
  ConfigAnswer(Edit edit, int button) : m_edit(std::move(edit)), m_button(button) {}

protected:
  // Called by the wx modal hook in place of the modal loop; what it returns is what ShowModal
  // gives to RunSystemConfigCommand.
  int OnInvoked(CDlgSystemConfig *dialog) const override {
    // Has to come before the edit: the controls are empty until initialisation, and it would
    // overwrite anything set earlier. A faulty stored address raises its message box here.
    dialog->InitDialog();
    m_edit(*dialog);
    // Cancel needs no button press, as the returned id alone makes the command stop before
    // writing.
    if (m_button == wxID_CANCEL)
      return wxID_CANCEL;
    wxCommandEvent accept(wxEVT_BUTTON, wxID_OK);
    accept.SetEventObject(dialog->FindWindow(wxID_OK));
    // The event is processed at once and climbs from the button to the dialog, where OnAccept is
    // bound.
    dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(accept);
    // The hook runs no modal loop, so OnAccept takes its SetReturnCode branch. After a refused
    // Accept the code is not wxID_OK, and the command treats that like a cancel.
    return dialog->GetReturnCode();
  }
  wxString GetDefaultDescription() const override { return "system configuration"; }

private:
  Edit m_edit;
  int m_button;
};

TEST(SystemConfigDialog, AKindThatIsNoItemLeavesTheDatabaseBoxUnselectedAndKept) {
  // Three known kinds without an entry in the box, one that matches after lower-casing, and one
  // unknown kind that falls back to SQLite.
  const std::pair<const char16_t *, const char *> cases[] = {{u"MSSql", ""},
                                                             {u"oracle", ""},
                                                             {u"MongoDB", ""},
                                                             {u"SQLITE", "SQLite"},
                                                             {u"other", "SQLite"}};
  for (const auto &[kind, selected] : cases) {
    SystemConfigValues values;
    values.dbKind = kind;
    CDlgSystemConfig dialog(nullptr, values);
    dialog.InitDialog();
    EXPECT_EQ(dialog.DbBox()->GetStringSelection().utf8_string(), selected) << ToUtf8(kind);
    wxCommandEvent accept(wxEVT_BUTTON, wxID_OK);
    dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(accept);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    // With nothing selected the kind keeps its original spelling, "oracle" for instance; with a
    // selection it takes the item's text, so "SQLITE" becomes "SQLite".
    EXPECT_EQ(ToUtf8(dialog.Values().dbKind), *selected == 0 ? ToUtf8(kind) : selected);
  }
}

class SystemConfigRoad : public ExplorerFixture {
protected:
  void Store(const char16_t *key, const char16_t *value) {
    // Checked at once, so that a later mismatch can't come from a setting that was refused during
    // preparation.
    ASSERT_TRUE(qmrSetConfiguration(key, value)) << ToUtf8(key);
  }
  std::string Stored(const char16_t *key) { return ToUtf8(CString(qmrGetConfiguration(key))); }
  // The command as the ribbon sends it.
  void Command() {
    // Processed synchronously, so the dialog has been answered and the keys written when this
    // returns.
    wxCommandEvent event(wxEVT_MENU, ID_SYSTEM_CONFIG);
    event.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(event);
  }
};

TEST_F(SystemConfigRoad, OpensOnTheStoredValuesAndAcceptWritesEveryKeyBack) {
  qmrSetProjectName(u"Plant");
  Store(u"DB", u"sqlite");
  Store(u"WebServerUse", u" TRUE ");
  Store(u"WebServerStartup", u"yes");
  Store(u"qmrServerUse", u"True");
  Store(u"qmrServerStartup", u"1");
  // Three parts only: opening this address reports missing data, which is the message box expected
  // at the end of the dialog call.
  Store(u"WebServerIP", u"10.0.1");
  Store(u"WebServerPort", u"8080");
  Store(u"qmrServerIP", u"192.168.0.7");
  Store(u"qmrServerPort", u"abc");
  SystemConfigValues seen;
  // The configuration dialog is expected first although the message box closes earlier: the box
  // appears inside the dialog's initialisation, when the first expectation is already in use.
  wxTEST_DIALOG(Command(),
                ConfigAnswer(
                    [&](CDlgSystemConfig &dialog) {
                      // Copied before the edits, so it holds what the dialog was opened with.
                      seen = dialog.Values();
                      EXPECT_EQ(dialog.DbBox()->GetStringSelection(), "SQLite");
                      EXPECT_EQ(dialog.TimeBox()->GetStringSelection(), "Simulation Time");
                      EXPECT_TRUE(dialog.Check(IDC_CONFIG_WEB_USE)->GetValue());
                      EXPECT_FALSE(dialog.Check(IDC_CONFIG_WEB_STARTUP)->GetValue());
                      EXPECT_TRUE(dialog.Check(IDC_CONFIG_QMR_USE)->GetValue());
                      EXPECT_FALSE(dialog.Check(IDC_CONFIG_QMR_STARTUP)->GetValue());
                      // The short web address leaves its fields empty, the link's are filled.
                      EXPECT_FALSE(dialog.WebAddress()->IsFilled());
                      EXPECT_EQ(dialog.WebAddress()->Field(0)->GetValue(), "");
                      EXPECT_TRUE(dialog.LinkAddress()->IsFilled());
                      EXPECT_EQ(dialog.LinkAddress()->Field(3)->GetValue(), "7");
                      EXPECT_EQ(dialog.Text(IDC_CONFIG_QMR_PORT)->GetValue(), "abc");
                      dialog.Text(IDC_CONFIG_PROJECT)->SetValue("Plant 2");
                      // SetValue sends a text event, unlike ChangeValue, so this counts as typing.
                      // The last field goes from 7 to 9 and the other three keep their parts.
                      dialog.LinkAddress()->Field(3)->SetValue("9");
                      dialog.Check(IDC_CONFIG_QMR_STARTUP)->SetValue(true);
                    },
                    wxID_OK),
                ExpectMessageBox("error : missed ip data.", wxID_OK));
  EXPECT_EQ(ToUtf8(seen.projectName), "Plant");
  EXPECT_EQ(ToUtf8(CString(qmrGetProjectName())), "Plant 2");
  EXPECT_EQ(Stored(u"DB"), "sqlite") << "the database kind is never written";
  EXPECT_EQ(Stored(u"WebServerIP"), "10.0.1") << "an unfilled address keeps its text";
  EXPECT_EQ(Stored(u"WebServerPort"), "8080");
  EXPECT_EQ(Stored(u"WebServerUse"), "true");
  // The stored "yes" was read as 0, so it comes back normalised to "false".
  EXPECT_EQ(Stored(u"WebServerStartup"), "false");
  EXPECT_EQ(Stored(u"qmrServerIP"), "192.168.0.9");
  EXPECT_EQ(Stored(u"qmrServerPort"), "abc");
  EXPECT_EQ(Stored(u"qmrServerUse"), "true");
  EXPECT_EQ(Stored(u"qmrServerStartup"), "true");
  // This test stores no time mode; the box starts on "Simulation Time" and Accept writes what is
  // selected.
  EXPECT_EQ(Stored(u"TimeMode"), "Simulation Time");
  EXPECT_EQ(ToUtf8(Frame().GetTimeMode()), "Simulation Time");
}

TEST_F(SystemConfigRoad, APartAboveAByteIsReportedAndNeitherCutNorAccepted) {
  // The last part, 300, is above 255, while the web address is sound: each is opened separately,
  // so one fault must not keep the other from filling.
  Store(u"qmrServerIP", u"10.0.0.300");
  Store(u"WebServerIP", u"127.0.0.1");
  wxTEST_DIALOG(Command(),
                ConfigAnswer(
                    [&](CDlgSystemConfig &dialog) {
                      EXPECT_FALSE(dialog.LinkAddress()->IsFilled());
                      EXPECT_TRUE(dialog.WebAddress()->IsFilled());
                    },
                    wxID_OK),
                ExpectMessageBox("error : ip data out of range.", wxID_OK));
  EXPECT_EQ(Stored(u"qmrServerIP"), "10.0.0.300");
  EXPECT_EQ(Stored(u"WebServerIP"), "127.0.0.1");

  // A field typed above 255 keeps the dialog open: nothing is written.
  Store(u"qmrServerIP", u"10.0.0.3");
  wxTEST_DIALOG(Command(),
                ConfigAnswer(
                    [&](CDlgSystemConfig &dialog) {
                      dialog.LinkAddress()->Field(0)->SetValue("300");
                      // A valid change made beside the bad field. It must not be stored either,
                      // because the range check stops Accept before the controls are read.
                      dialog.Text(IDC_CONFIG_QMR_PORT)->SetValue("1");
                    },
                    wxID_OK),
                ExpectMessageBox("error : ip data out of range.", wxID_OK));
  EXPECT_EQ(Stored(u"qmrServerIP"), "10.0.0.3");
  EXPECT_EQ(Stored(u"qmrServerPort"), "");
}

TEST_F(SystemConfigRoad, TheClockTakesTheTimeModeTheLibraryKeptAndCancelWritesNothing) {
  Store(u"TimeMode", u"Simulation Time");
  // Library and frame start on the same mode, so a later difference can only come from the
  // command.
  Frame().SetTimeMode(u"Simulation Time");
  const auto chooseSystemTime = [](CDlgSystemConfig &dialog) {
    dialog.TimeBox()->SetSelection(dialog.TimeBox()->FindString("System Time"));
  };
  // Choosing the other mode brings up a message dialog. After No the library still holds the old
  // mode, and the frame has to follow the library, not the choice made in the box.
  wxTEST_DIALOG(Command(), ConfigAnswer(chooseSystemTime, wxID_OK),
                wxExpectModal<wxMessageDialog>(wxID_NO));
  EXPECT_EQ(Stored(u"TimeMode"), "Simulation Time");
  EXPECT_EQ(ToUtf8(Frame().GetTimeMode()), "Simulation Time");

  // The same choice answered with Yes: now both the library and the frame change.
  wxTEST_DIALOG(Command(), ConfigAnswer(chooseSystemTime, wxID_OK),
                wxExpectModal<wxMessageDialog>(wxID_YES));
  EXPECT_EQ(Stored(u"TimeMode"), "System Time");
  EXPECT_EQ(ToUtf8(Frame().GetTimeMode()), "System Time");

  // Typed text clears the selection: the time mode stays what it was.
  wxTEST_DIALOG(
      Command(),
      ConfigAnswer([](CDlgSystemConfig &dialog) { dialog.TimeBox()->SetValue("Later"); }, wxID_OK));
  // "Later" is no item, so SelectedOr falls back to the mode the dialog was opened with. No
  // message dialog is expected this time.
  EXPECT_EQ(Stored(u"TimeMode"), "System Time");

  // A name of its own for the cancel case, so that keeping it can be told from the typed "Other".
  qmrSetProjectName(u"Kept");
  wxTEST_DIALOG(Command(), ConfigAnswer(
                               [](CDlgSystemConfig &dialog) {
                                 dialog.Text(IDC_CONFIG_PROJECT)->SetValue("Other");
                                 dialog.Text(IDC_CONFIG_WEB_PORT)->SetValue("1");
                               },
                               wxID_CANCEL));
  // The edits reached only the controls; the command returns before it sets the name or any key.
  EXPECT_EQ(ToUtf8(CString(qmrGetProjectName())), "Kept");
  EXPECT_EQ(Stored(u"WebServerPort"), "");
}

} // namespace
} // namespace qm::test
