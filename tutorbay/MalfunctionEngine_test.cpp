/*
 * Drives the malfunction engine pass by pass, calling RunPass directly instead of starting its
 * thread, so results do not depend on timing. The tests store definition rows in the project
 * database, load and insert them, and compare the live variable, the active set and the
 * definition's state after chosen passes. They share a fixture that owns the engine and one
 * category, "pump". The order matters: a row must be stored before Load, and Load must come before
 * Insert.
 */
#include "tutorbay/MalfunctionEngine.h"

#include "platform/Ui.h"
#include "tutorbay/InstructorTestProject.h"
#include "tutorbay/ValueText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tutorbay {
namespace {

// The column texts as stored. Digital cases leave duration and initial empty, since Load does not
// read them for that type.
struct Definition {
  const char16_t *name;
  const char16_t *type;
  const char16_t *recover;
  const char16_t *variable;
  const char16_t *delay;
  const char16_t *duration;
  const char16_t *initial;
  const char16_t *finalValue;
};

class MalfunctionPasses : public test::InstructorProject {
protected:
  // The base set-up comes first because the insertion below needs its database. The fixed
  // separator lets texts such as "2.5" read the same under any locale.
  void SetUp() override {
    InstructorProject::SetUp();
    SetDecimalSeparator('.');
    RunInstructorQuery(u"INSERT INTO malfunction_category (name, description) VALUES (?, ?)",
                       {CString(u"pump"), CString(u"d")});
  }
  void Define(const Definition &d) {
    // The show texts are the same for all definitions, so a final value of "ON" stands for true
    // and "OFF" for false.
    RunInstructorQuery(u"INSERT INTO malfunction_function_list (category, name, function_type, "
                       u"recover, variable, delay, duration, initial, final, show_true, "
                       u"show_false) VALUES ('pump', ?, ?, ?, ?, ?, ?, ?, ?, 'ON', 'OFF')",
                       {CString(d.name), CString(d.type), CString(d.recover), CString(d.variable),
                        CString(d.delay), CString(d.duration), CString(d.initial),
                        CString(d.finalValue)});
  }
  // Loads the definition, inserts it and records the variable's text after each pass.
  std::vector<std::string> Run(const Definition &d, int passes) {
    Define(d);
    m_engine.Load();
    m_engine.Insert(u"pump", d.name);
    const VariableStruct variable = Live(d.variable);
    std::vector<std::string> seen;
    for (int i = 0; i < passes; ++i) {
      EXPECT_TRUE(m_engine.RunPass());
      seen.push_back(
          qm::Utf16ToUtf8(FormatValueAtOffset(variable.pValue, 0, variable.type).View()));
    }
    return seen;
  }
  // Reads a copy of the engine's maps, so it reflects the moment of the call.
  size_t ActiveCount() { return m_engine.Categories().at(u"pump").active.size(); }
  CString DefinitionState(const char16_t *name) {
    return m_engine.Categories().at(u"pump").definitions.at(name).state;
  }

  MalfunctionEngine m_engine;
};

struct RampCase {
  Definition definition;
  const char16_t *start; // the variable's value before the insertion
  std::vector<std::string> values;
  int endPass; // the pass after which the entry has left the active set
};

TEST_F(MalfunctionPasses, RampsAndDigitalSetsWriteTheirValuesOnTheirPasses) {
  // The start values differ from the first expected write where that write must be proved: flow at
  // 9 shows that pass 1 of "ramp" wrote 0. Its three steps then end on pass 4, and the fifth value
  // shows that nothing follows. "jump" has no duration and goes from 1 to 5 in one step. "odd"
  // matches neither show text, and "set" writes its final value unchanged.
  const RampCase cases[] = {
      {{u"ramp", u"analog", u"recover", u"flow", u"0", u"3", u"0", u"3"},
       u"9",
       {"0", "1", "2", "3", "3"},
       4},
      {{u"jump", u"analog", u"recover", u"flow", u"0", u"0", u"1", u"5"}, u"9", {"1", "5", "5"}, 2},
      {{u"late", u"analog", u"recover", u"flow", u"1", u"2", u"0", u"4"},
       u"0",
       {"0", "0", "2", "4"},
       4},
      {{u"open", u"digital", u"recover", u"valve", u"2", u"", u"", u"ON"},
       u"false",
       {"FALSE", "FALSE", "TRUE"},
       3},
      {{u"odd", u"digital", u"recover", u"valve", u"0", u"", u"", u"maybe"}, u"true", {"FALSE"}, 1},
      {{u"set", u"digital", u"recover", u"amount", u"0", u"", u"", u"5"}, u"0", {"5"}, 1},
  };
  for (const RampCase &c : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.definition.name));
    Define(c.definition);
    // Loading again picks up the row just stored; rows of earlier cases are still in the table.
    m_engine.Load();
    const VariableStruct variable = Live(c.definition.variable);
    // Set before the insertion, so that what the first pass does to it can be told apart.
    WriteVariable(variable, c.start);
    m_engine.Insert(u"pump", c.definition.name);
    EXPECT_EQ(DefinitionState(c.definition.name), CString(u"Insert"));
    for (std::size_t pass = 0; pass < c.values.size(); ++pass) {
      ASSERT_TRUE(m_engine.RunPass());
      EXPECT_EQ(qm::Utf16ToUtf8(FormatValueAtOffset(variable.pValue, 0, variable.type).View()),
                c.values[pass])
          << "pass " << pass + 1;
      // The pass index starts at 0 and endPass at 1: for endPass 4, the entry must be gone from
      // index 3 on.
      EXPECT_EQ(ActiveCount(), static_cast<int>(pass) + 1 >= c.endPass ? 0u : 1u)
          << "pass " << pass + 1;
    }
    EXPECT_EQ(DefinitionState(c.definition.name), CString(u"Eject"));
  }
}

// Seconds whose milliseconds pass the range of int still count down.
TEST_F(MalfunctionPasses, DelaysAndDurationsBeyondTheRangeOfIntMillisecondsStillWait) {
  // 2147484 seconds overflow int once turned into milliseconds; 4294967297 does not fit a 32-bit
  // int even as seconds and would be 1 if cut to its low 32 bits. A countdown shortened this way
  // would reach 5 within the three passes.
  const Definition cases[] = {
      {u"late", u"digital", u"recover", u"amount", u"2147484", u"", u"", u"5"},
      {u"later", u"analog", u"recover", u"amount", u"4294967297", u"0", u"2", u"5"},
      {u"long", u"analog", u"recover", u"amount", u"0", u"2147484", u"2", u"5"},
  };
  for (const Definition &d : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(d.name));
    WriteVariable(Live(d.variable), u"1");
    const std::vector<std::string> seen = Run(d, 3);
    EXPECT_NE(seen.back(), "5");
    EXPECT_EQ(ActiveCount(), 1u);
    m_engine.Stop();
  }
}

TEST_F(MalfunctionPasses, DisabledMalfunctionsHoldWhatTheirEndWrote) {
  struct HoldCase {
    Definition definition;
    // Written from outside after the end; a single pass must replace it with the held value.
    const char16_t *disturb;
    std::string held;
  };
  // Three passes reach the hold in all cases: the analog one writes 0, then ends at 2.5 on pass 2,
  // while the digital ones end on pass 1. The remaining passes already repeat the end value.
  const HoldCase cases[] = {
      {{u"a", u"analog", u"disable", u"flow", u"0", u"1", u"0", u"2.5"}, u"9", "2.5"},
      {{u"b", u"digital", u"disable", u"valve", u"0", u"", u"", u"ON"}, u"false", "TRUE"},
      {{u"i", u"digital", u"disable", u"amount", u"0", u"", u"", u"5"}, u"0", "5"},
  };
  for (const HoldCase &c : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.definition.name));
    const std::vector<std::string> seen = Run(c.definition, 3);
    EXPECT_EQ(seen.back(), c.held);
    EXPECT_EQ(ActiveCount(), 1u);
    EXPECT_TRUE(m_engine.Categories().at(u"pump").active.at(c.definition.name).hold);
    const VariableStruct variable = Live(c.definition.variable);
    WriteVariable(variable, c.disturb);
    ASSERT_TRUE(m_engine.RunPass());
    EXPECT_EQ(qm::Utf16ToUtf8(FormatValueAtOffset(variable.pValue, 0, variable.type).View()),
              c.held);
    m_engine.Stop();
  }
}

TEST_F(MalfunctionPasses, PauseFreezesAndInsertLeavesItWhileRecoverEjectRemovesIt) {
  // The step is 1 per pass, so two passes leave flow at 1, and any further advance would show as
  // 2.
  const Definition ramp{u"ramp", u"analog", u"recover", u"flow", u"0", u"4", u"0", u"4"};
  EXPECT_EQ(Run(ramp, 2), (std::vector<std::string>{"0", "1"}));
  // Pausing and ejecting look the entry up by category and name, so the other fields can stay at
  // their defaults.
  MalfunctionRecord record;
  record.category = u"pump";
  record.name = u"ramp";
  m_engine.PauseMalfunction(record);
  EXPECT_EQ(DefinitionState(u"ramp"), CString(u"Pause"));
  const VariableStruct flow = Live(u"flow");
  for (int i = 0; i < 2; ++i) {
    // The name is still active, so this insertion is ignored and the pass after it must leave flow
    // at 1.
    m_engine.Insert(u"pump", u"ramp");
    ASSERT_TRUE(m_engine.RunPass());
    EXPECT_EQ(FormatValueAtOffset(flow.pValue, 0, flow.type), CString(u"1"));
  }
  m_engine.EjectMalfunction(record);
  EXPECT_EQ(ActiveCount(), 0u);
  EXPECT_EQ(DefinitionState(u"ramp"), CString(u"Eject"));
}

TEST_F(MalfunctionPasses, NothingAdvancesWhileTheRuntimeIsOff) {
  const Definition ramp{u"ramp", u"analog", u"recover", u"flow", u"0", u"2", u"0", u"2"};
  EXPECT_EQ(Run(ramp, 1), std::vector<std::string>{"0"});
  // Mode 0 makes RunPass return false before it touches an entry.
  qmrSetScriptOperationMode(0);
  const VariableStruct flow = Live(u"flow");
  EXPECT_FALSE(m_engine.RunPass());
  EXPECT_FALSE(m_engine.RunPass());
  EXPECT_EQ(FormatValueAtOffset(flow.pValue, 0, flow.type), CString(u"0"));
  qmrSetScriptOperationMode(1);
  ASSERT_TRUE(m_engine.RunPass());
  // The refused passes are not made up for: the ramp goes on with its next step, to 1.
  EXPECT_EQ(FormatValueAtOffset(flow.pValue, 0, flow.type), CString(u"1"));
}

TEST_F(MalfunctionPasses, UnknownCategoryOrNameInsertsNothing) {
  Define({u"ramp", u"analog", u"recover", u"flow", u"0", u"2", u"0", u"2"});
  m_engine.Load();
  // Collects the message boxes so that they can be counted and read.
  qm::ScriptedAnswerer answerer;
  MalfunctionRecord stray;
  stray.category = u"none";
  stray.name = u"ramp";
  // Direct activation ignores an unknown category silently; the two messages below come from the
  // look-up that Insert makes first.
  m_engine.ActivateMalfunction(stray);
  EXPECT_TRUE(answerer.Messages().empty());
  m_engine.Insert(u"none", u"ramp");
  m_engine.Insert(u"pump", u"gone");
  ASSERT_EQ(answerer.Messages().size(), 2u);
  EXPECT_EQ(answerer.Messages()[0].text, CString(u"malfunction 카테고리 이름:'none' 가 없습니다."));
  EXPECT_EQ(answerer.Messages()[1].text, CString(u"malfunction 이름:'gone' 가 없습니다."));
  EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(MalfunctionPasses, StopEjectsEverythingWithoutWriting) {
  // The disable mode is deliberate in this case: even a malfunction that would hold its value must
  // be dropped by Stop, leaving the 42 untouched.
  const Definition ramp{u"ramp", u"analog", u"disable", u"flow", u"0", u"3", u"0", u"3"};
  Run(ramp, 1);
  const VariableStruct flow = Live(u"flow");
  WriteVariable(flow, u"42");
  m_engine.Stop();
  EXPECT_EQ(FormatValueAtOffset(flow.pValue, 0, flow.type), CString(u"42"));
  EXPECT_EQ(ActiveCount(), 0u);
  EXPECT_EQ(DefinitionState(u"ramp"), CString(u"Eject"));
}

TEST_F(MalfunctionPasses, ACategoryStoredTwiceLoadsOnceAndAFailingLoadLoadsNothing) {
  // The fixture has already stored "pump" with description "d", so this is its second row, and the
  // first description must survive.
  RunInstructorQuery(u"INSERT INTO malfunction_category (name, description) VALUES ('pump', 'x')");
  Define({u"ramp", u"analog", u"recover", u"flow", u"0", u"2", u"0", u"2"});
  m_engine.Load();
  ASSERT_EQ(m_engine.Categories().size(), 1u);
  EXPECT_EQ(m_engine.Categories().at(u"pump").description, CString(u"d"));
  // The category query still succeeds and the definition query then fails, so the load breaks off
  // with categories already read. Those, and the ones held from the earlier load, must both be
  // gone.
  RunInstructorQuery(u"DROP TABLE malfunction_function_list");
  qm::ScriptedAnswerer answerer;
  m_engine.Load();
  EXPECT_EQ(answerer.Messages().size(), 1u);
  EXPECT_TRUE(m_engine.Categories().empty());
}

} // namespace
} // namespace tutorbay
