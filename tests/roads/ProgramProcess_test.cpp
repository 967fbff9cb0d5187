/*
 * Runs ToolkitComplaintsIn() over a table of sample lines, pairing GLib's forms with and without a
 * log domain against look-alikes that must not count.
 */
#include "tests/roads/ProgramProcess.h"

#include <gtest/gtest.h>

namespace qm::road {
namespace {

TEST(ProgramProcess, ToolkitComplaintsAreGLibsWarningsAndCriticalsOfAnyDomain) {
  struct Case {
    const char *line;
    bool complaint;
  };
  const Case cases[] = {
      {"(quillmar:4711): Gtk-WARNING **: 01:02:03.456: Negative content width -2", true},
      {"(quillmar:4711): GLib-GObject-CRITICAL **: 01:02:03.456: g_object_ref: assertion", true},
      {"(quillmar:4711): GLib-GIO-WARNING **: 01:02:03.456: dbus", true},
      // A message of no log domain, as g_warning() writes it outside a library.
      {"** (quillmar:4711): WARNING **: 01:02:03.456: no domain", true},
      {"** (quillmar:4711): CRITICAL **: 01:02:03.456: no domain", true},
      {"(quillmar:4711): Gtk-Message: 01:02:03.456: Failed to load module", false},
      {"warning : Svg Handler is NULL Pointer.", false},
      {"WARNING **: typed into a text", false},
  };
  for (const Case &c : cases) {
    // Names the sample in a failure, as all cases share one expectation.
    SCOPED_TRACE(c.line);
    // The plain lines around the sample show that it is found mid-text and that its neighbours add
    // nothing to the count.
    EXPECT_EQ(ToolkitComplaintsIn(std::string("before\n") + c.line + "\nafter\n").size(),
              c.complaint ? 1u : 0u);
  }
}

} // namespace
} // namespace qm::road
