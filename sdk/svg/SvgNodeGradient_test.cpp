/*
 * Checks the gradient through its attributes, its saved text and its list of children, both alone
 * and with a page handler. Stops and Offsets turn the child list into vectors, so one comparison
 * covers order, number and position. The fixture's Make builds a gradient with chosen offsets and
 * sets the recorded stop count separately, because reading by "stopN." is limited by that count
 * while changing the number of stops depends on the children. The parameterised suite runs one
 * test body over a table of such starts.
 */
#include "sdk/svg/SvgNodeGradient.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps one entry for each child: a child that is not a stop becomes null, so the indexes match
// the child positions.
std::vector<CSvgNodeStop *> Stops(CSvgNodeGradient &gradient) {
  std::vector<CSvgNodeStop *> stops;
  for (CSvgNodeBase *c = gradient.GetFirstChild(); c; c = c->GetNextSibling())
    stops.push_back(dynamic_cast<CSvgNodeStop *>(c));
  return stops;
}

// A child that is not a stop shows as -1, an offset that no test here gives a stop.
std::vector<float> Offsets(CSvgNodeGradient &gradient) {
  std::vector<float> offsets;
  for (CSvgNodeStop *stop : Stops(gradient))
    offsets.push_back(stop ? stop->Get_offset() : -1.0f);
  return offsets;
}

// Counts its destructions, so a test sees which stops the gradient freed.
class CountedStop : public CSvgNodeStop {
public:
  explicit CountedStop(int *deaths) : m_deaths(deaths) {}
  // The counter belongs to the test and has to outlive each stop, as it is written during
  // destruction.
  ~CountedStop() override { ++*m_deaths; }

private:
  int *m_deaths;
};

// A gradient of a page with stops at the given offsets, as the page reader leaves it (stop
// count 0) or as the gradient creator leaves it (recorded count).
class GradientFixture : public ::testing::Test {
protected:
  CSvgNodeGradient &Make(std::vector<float> offsets, int recorded) {
    gradient.reset(static_cast<CSvgNodeGradient *>(
        handler.CreateSvgObjectType(DEF_NODE_LINEAR_GRADIENT, nullptr)));
    for (float offset : offsets) {
      auto *stop = static_cast<CSvgNodeStop *>(handler.CreateSvgObjectType(DEF_NODE_STOP, nullptr));
      stop->Set_offset(offset);
      handler.InsertObjectTail(gradient.get(), stop);
    }
    // Set last, so the recorded count is the one asked for whatever the insertions did to it.
    gradient->SetGradientStopCount(recorded);
    return *gradient;
  }
  // Declared before the gradient and so destroyed after it: members go in reverse order, and the
  // nodes were made by this handler.
  CSvgHandler handler;
  std::unique_ptr<CSvgNodeGradient> gradient;
};

TEST(SvgNodeGradient, FreshGradientIsLinear) {
  CSvgNodeGradient gradient;
  // The number itself is expected, so renumbering the type constant would fail here.
  EXPECT_EQ(gradient.Get_pg_type(), 44);
  EXPECT_EQ(std::u16string(gradient.Get_pg_nodename()), u"linearGradient");
  EXPECT_EQ(gradient.GetGradientStopCount(), 0);
  EXPECT_EQ(gradient.GetGraphicNode(), nullptr);
  EXPECT_FLOAT_EQ(gradient.Get_r(), 50.0f);
  EXPECT_EQ(SavedText(gradient), u"<linearGradient id=\"\" x1=\"0.00\" y1=\"0.00\" x2=\"100.00\" "
                                 u"y2=\"100.00\"></linearGradient>");
}

TEST(SvgNodeGradient, GradientTypeSwitchesKindAndGeometry) {
  CSvgNodeGradient gradient;
  gradient.Set_id(u"g");
  EXPECT_TRUE(gradient.SetAttribute(u"gradient-type", u"radialGradient"));
  EXPECT_EQ(gradient.Get_pg_type(), 45);
  EXPECT_EQ(SavedText(gradient), u"<radialGradient id=\"g\" cx=\"50.00\" cy=\"50.00\" "
                                 u"fx=\"50.00\" fy=\"50.00\" r=\"100.00\"></radialGradient>");
  // An unknown kind still belongs to a known attribute name, hence true, but it changes nothing.
  EXPECT_TRUE(gradient.SetAttribute(u"gradient-type", u"conic"));
  EXPECT_EQ(gradient.Get_pg_type(), 45);
  gradient.SetGradientType(7);
  EXPECT_EQ(gradient.Get_pg_type(), 45);
  gradient.SetGradientType(44);
  EXPECT_EQ(std::u16string(gradient.Get_pg_nodename()), u"linearGradient");
  EXPECT_FLOAT_EQ(gradient.Get_x2(), 100.0f);
  EXPECT_FLOAT_EQ(gradient.Get_r(), 50.0f);
}

TEST(SvgNodeGradient, CoordinatesOfEachKind) {
  struct Case {
    int kind;
    const char16_t *name;
    float (CSvgNodeGradient::*getter)() const;
  };
  const Case taken[] = {
      {44, u"x1", &CSvgNodeGradient::Get_x1}, {44, u"y1", &CSvgNodeGradient::Get_y1},
      {44, u"x2", &CSvgNodeGradient::Get_x2}, {44, u"y2", &CSvgNodeGradient::Get_y2},
      {45, u"cx", &CSvgNodeGradient::Get_cx}, {45, u"cy", &CSvgNodeGradient::Get_cy},
      {45, u"fx", &CSvgNodeGradient::Get_fx}, {45, u"fy", &CSvgNodeGradient::Get_fy},
      {45, u"r", &CSvgNodeGradient::Get_r}};
  for (const Case &c : taken) {
    SCOPED_TRACE(qm::ToUtf8(c.name));
    CSvgNodeGradient gradient;
    gradient.SetGradientType(c.kind);
    // The percent sign after the number does not stop it from being read.
    EXPECT_TRUE(gradient.SetAttribute(c.name, u"12.5%"));
    EXPECT_FLOAT_EQ((gradient.*c.getter)(), 12.5f);
    // The leading space keeps a short name such as r from matching the end of a longer attribute
    // name.
    EXPECT_NE(SavedText(gradient).find(std::u16string(u" ") + c.name + u"=\"12.50\""),
              std::u16string::npos);
    VariableStruct var;
    ASSERT_TRUE(gradient.GetAttribute(c.name, &var));
    EXPECT_EQ(var.type, 1);
    EXPECT_EQ(std::u16string(var.value), u"12.500000");
    *static_cast<float *>(var.pValue) = 70.0f;
    EXPECT_FLOAT_EQ((gradient.*c.getter)(), 70.0f);
  }
  // The names of the other kind are neither taken nor answered.
  const std::pair<int, const char16_t *> refused[] = {{44, u"cx"}, {44, u"r"},  {45, u"x1"},
                                                      {45, u"y2"}, {44, u"X1"}, {44, u"offset"}};
  for (const auto &[kind, name] : refused) {
    SCOPED_TRACE(qm::ToUtf8(name));
    CSvgNodeGradient gradient;
    gradient.SetGradientType(kind);
    // The saved text before and after shows that a refused name changed no saved value.
    const std::u16string before = SavedText(gradient);
    EXPECT_FALSE(gradient.SetAttribute(name, u"12"));
    EXPECT_EQ(SavedText(gradient), before);
    VariableStruct var;
    EXPECT_FALSE(gradient.GetAttribute(name, &var));
    EXPECT_EQ(var.type, -1);
    EXPECT_EQ(var.pValue, nullptr);
  }
}

TEST_F(GradientFixture, StopAttributesReachTheNthStop) {
  CSvgNodeGradient &g = Make({0, 100}, 2);
  EXPECT_TRUE(g.SetAttribute(u"stop2.offset", u"40"));
  EXPECT_EQ(Offsets(g), (std::vector<float>{0, 40}));
  EXPECT_TRUE(g.SetAttribute(u"stop1.stop-color", u"rgb(1,2,3)"));
  EXPECT_EQ(std::u16string(Stops(g)[0]->Get_style()), u"stop-color:rgb(1,2,3);stop-opacity:1.00");
  // The stop's own answer, and names that reach no stop.
  EXPECT_FALSE(g.SetAttribute(u"stop1.bogus", u"1"));
  // These names begin with "stop" but reach no stop: 3 is past the end, 0 is below the first, and
  // the others lack a number or a dot. Each is still accepted, and the offsets stay at 0 and 40.
  EXPECT_TRUE(g.SetAttribute(u"stop3.offset", u"7"));
  EXPECT_TRUE(g.SetAttribute(u"stop0.offset", u"7"));
  EXPECT_TRUE(g.SetAttribute(u"stop2", u"7"));
  EXPECT_TRUE(g.SetAttribute(u"stop.offset", u"7"));
  EXPECT_TRUE(g.SetAttribute(u"stop-color", u"red"));
  EXPECT_EQ(Offsets(g), (std::vector<float>{0, 40}));
  // Names are case-sensitive, so this one lacks the prefix and is refused.
  EXPECT_FALSE(g.SetAttribute(u"Stop1.offset", u"7"));

  VariableStruct var;
  ASSERT_TRUE(g.GetAttribute(u"stop2.offset", &var));
  EXPECT_EQ(var.type, 1);
  *static_cast<float *>(var.pValue) = 45.0f;
  EXPECT_FLOAT_EQ(Stops(g)[1]->Get_offset(), 45.0f);
  ASSERT_TRUE(g.GetAttribute(u"stop1.stop_color", &var));
  EXPECT_EQ(std::u16string(var.value), u"rgb(1,2,3)");
  EXPECT_FALSE(g.GetAttribute(u"stop3.offset", &var));
  EXPECT_FALSE(g.GetAttribute(u"stop1.bogus", &var));
  EXPECT_FALSE(g.GetAttribute(u"stop1", &var));
}

TEST_F(GradientFixture, ReadGradientAnswersNoStopUntilItsCountIsSet) {
  CSvgNodeGradient &g = Make({0, 100}, 0);
  VariableStruct var;
  EXPECT_FALSE(g.GetAttribute(u"stop1.offset", &var));
  EXPECT_TRUE(g.SetAttribute(u"stop-count", u"2"));
  EXPECT_TRUE(g.GetAttribute(u"stop1.offset", &var));
  // A recorded count above the stops present reaches no missing stop.
  g.SetGradientStopCount(5);
  // 4 is within the recorded 5, but the walk over the children ends after two and finds nothing.
  EXPECT_FALSE(g.GetAttribute(u"stop4.offset", &var));
}

struct CountCase {
  std::vector<float> offsets; // stops present
  int recorded;               // the recorded stop count
  const char16_t *value;
  int count;                   // stop count afterwards
  std::vector<float> expected; // offsets afterwards
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StopCountTest : public GradientFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(StopCountTest, GivesTheNumberOfStopsAsked) {
  const CountCase &c = GetParam();
  CSvgNodeGradient &g = Make(c.offsets, c.recorded);
  int shape = 0;
  // The test compares only this pointer's address, so nothing may follow it to the int behind it.
  auto *owner = reinterpret_cast<CSvgNodeGbase *>(&shape);
  g.SetGraphicNode(owner);
  const size_t before = c.offsets.size();
  EXPECT_TRUE(g.SetAttribute(u"stop-count", c.value));
  EXPECT_EQ(g.GetGradientStopCount(), c.count);
  EXPECT_EQ(Offsets(g), c.expected);
  const std::vector<CSvgNodeStop *> stops = Stops(g);
  // Starts at the first added stop. When stops were removed, before is not below the new size and
  // the loop does not run.
  for (size_t i = before; i < stops.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(stops[i], nullptr);
    EXPECT_EQ(stops[i]->GetGraphicNode(), owner);
    EXPECT_EQ(stops[i]->GetParent(), &g);
    EXPECT_EQ(stops[i]->GetSvgHandler(), &handler);
    EXPECT_FLOAT_EQ(stops[i]->Get_stop_opacity(), 1.0f);
    // Colour parts are remainders of a division by 255, so 254 is the highest.
    for (int k = 0; k < 3; ++k)
      EXPECT_LT(stops[i]->Get_fill()[k], 255);
  }
  // After a cut the last stop kept must end the list and not point at a deleted one.
  if (!stops.empty()) {
    EXPECT_EQ(stops.back()->GetNextSibling(), nullptr);
  }
}

// New stops stand at i * (100 / missing + count). For "9" the count is held at 5 and three stops
// are missing: 33 + 5 = 38 gives 0, 38 and 76 after the old 0 and 100. From no stops to 3 the
// distance is 33 + 3 = 36. With none missing, all stops move to i * (100 / count).
INSTANTIATE_TEST_SUITE_P(
    Counts, StopCountTest,
    ::testing::Values(
        // As the gradient creator leaves it: two stops, count 2.
        CountCase{{0, 100}, 2, u"2", 2, {0, 50}}, CountCase{{0, 100}, 2, u"4", 4, {0, 100, 0, 54}},
        CountCase{{0, 100}, 2, u"1", 2, {0, 50}}, CountCase{{0, 100}, 2, u"0", 2, {0, 50}},
        CountCase{{0, 100}, 2, u"many", 2, {0, 50}},
        CountCase{{0, 100}, 2, u"9", 5, {0, 100, 0, 38, 76}},
        CountCase{{}, 0, u"3", 3, {0, 36, 72}}, CountCase{{}, 0, u"5", 5, {0, 25, 50, 75, 100}},
        CountCase{{0, 25, 50, 75, 100}, 5, u"3", 3, {0, 33, 66}},
        // Read from a page file: the count is 0 whatever the stops present.
        CountCase{{0, 100}, 0, u"3", 3, {0, 100, 0}}, CountCase{{0, 50, 100}, 0, u"2", 2, {0, 50}},
        CountCase{{0, 50, 100}, 0, u"3", 3, {0, 33, 66}},
        // A recorded count above the stops present: the missing stop is added.
        CountCase{{0}, 4, u"2", 2, {0, 0}}));

TEST_F(GradientFixture, TheStopCountCountsStopsOnlyAndKeepsOtherChildren) {
  // A desc between the stops, as a page file may hold one (offsets show it as -1).
  CSvgNodeGradient &g = Make({10}, 0);
  handler.InsertObjectTail(&g, handler.CreateSvgObjectType(DEF_NODE_DESC, nullptr));
  auto *last = static_cast<CSvgNodeStop *>(handler.CreateSvgObjectType(DEF_NODE_STOP, nullptr));
  last->Set_offset(90);
  handler.InsertObjectTail(&g, last);
  // The desc is not counted: two stops are present, one is added, and the list has four entries.
  EXPECT_TRUE(g.SetAttribute(u"stop-count", u"3"));
  EXPECT_EQ(Offsets(g).size(), 4u);
  EXPECT_EQ(Offsets(g)[1], -1.0f);
  EXPECT_EQ(g.GetGradientStopCount(), 3);
  // One stop too many: the last is removed, the desc keeps its place, and the stops around it move
  // to 0 and 50.
  EXPECT_TRUE(g.SetAttribute(u"stop-count", u"2"));
  EXPECT_EQ(Offsets(g), (std::vector<float>{0, -1, 50}));
  EXPECT_EQ(g.GetGradientStopCount(), 2);
}

TEST_F(GradientFixture, GrowingAndShrinkingAgain) {
  CSvgNodeGradient &g = Make({0, 100}, 2);
  g.SetAttribute(u"stop-count", u"4");
  ASSERT_EQ(Stops(g).size(), 4u);
  g.SetAttribute(u"stop-count", u"2");
  EXPECT_EQ(Offsets(g), (std::vector<float>{0, 50}));
  EXPECT_EQ(g.GetGradientStopCount(), 2);
}

// With no handler the gradient makes the stops itself, giving each an identifier, and appends them
// directly.
TEST(SvgNodeGradient, GradientOutsideAPageStillEditsItsStops) {
  CSvgNodeGradient gradient;
  EXPECT_TRUE(gradient.SetAttribute(u"stop-count", u"3"));
  EXPECT_EQ(Offsets(gradient), (std::vector<float>{0, 36, 72}));
  for (CSvgNodeStop *stop : Stops(gradient))
    EXPECT_EQ(std::u16string(stop->Get_id()).rfind(u"ID_", 0), 0u);
}

// The inner block ends the gradient's life before deaths is read for the last time. Of four stops,
// two are freed when the count shrinks and two by the destructor; a total above 4 would mean a
// stop freed twice.
TEST(SvgNodeGradient, OwnsAndFreesItsStops) {
  int deaths = 0;
  CSvgHandler handler;
  {
    CSvgNodeGradient gradient;
    for (int i = 0; i < 4; ++i)
      handler.InsertObjectTail(&gradient, new CountedStop(&deaths));
    gradient.SetGradientStopCount(4);
    gradient.SetAttribute(u"stop-count", u"2");
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(Stops(gradient).size(), 2u);
  }
  EXPECT_EQ(deaths, 4);
}

TEST_F(GradientFixture, GraphicNodeReachesEveryStop) {
  CSvgNodeGradient &g = Make({0, 100}, 2);
  int shape = 0;
  auto *owner = reinterpret_cast<CSvgNodeGbase *>(&shape);
  g.SetGraphicNode(owner);
  EXPECT_EQ(g.GetGraphicNode(), owner);
  for (CSvgNodeStop *stop : Stops(g))
    EXPECT_EQ(stop->GetGraphicNode(), owner);
  g.SetGraphicNode(nullptr);
  EXPECT_EQ(Stops(g)[0]->GetGraphicNode(), nullptr);
}

TEST_F(GradientFixture, SavesTheWholeElementEscaped) {
  CSvgNodeGradient &g = Make({0, 100}, 2);
  g.Set_id(u"r1_GRAD\"<&>");
  // The class and type are set to show that they do not appear in the saved element.
  g.Set_class(u"c");
  g.Set_type(u"t");
  Stops(g)[0]->Set_fill(255, 255, 0);
  Stops(g)[1]->Set_fill(255, 0, 0);
  EXPECT_EQ(SavedText(g, u"\n\t"),
            u"\n\t<linearGradient id=\"r1_GRAD&quot;&lt;&amp;&gt;\" x1=\"0.00\" y1=\"0.00\" "
            u"x2=\"100.00\" y2=\"100.00\">"
            u"\n\t\t<stop offset=\"0.00\" style=\"stop-color:rgb(255,255,0);stop-opacity:1.00\"/>"
            u"\n\t\t<stop offset=\"100.00\" style=\"stop-color:rgb(255,0,0);stop-opacity:1.00\"/>"
            u"\n\t</linearGradient>");
}

TEST(SvgNodeGradient, CloneCopiesGeometryAndCountOnly) {
  CSvgHandler handler;
  CSvgNodeGradient radial;
  radial.Set_id(u"src");
  radial.SetGradientType(45);
  radial.Set_cx(10);
  radial.Set_r(70);
  // The count of 3 is copied as it stands, although the source has one stop and the copy gets
  // none.
  radial.SetGradientStopCount(3);
  handler.InsertObjectTail(&radial, new CSvgNodeStop);
  int shape = 0;
  radial.SetGraphicNode(reinterpret_cast<CSvgNodeGbase *>(&shape));

  CSvgNodeGradient copy;
  copy.Clone(&radial);
  EXPECT_EQ(copy.Get_pg_type(), 45);
  EXPECT_EQ(std::u16string(copy.Get_pg_nodename()), u"radialGradient");
  EXPECT_EQ(std::u16string(copy.Get_id()), u"src");
  EXPECT_FLOAT_EQ(copy.Get_cx(), 10.0f);
  EXPECT_FLOAT_EQ(copy.Get_cy(), 50.0f);
  EXPECT_FLOAT_EQ(copy.Get_r(), 70.0f);
  EXPECT_EQ(copy.GetGradientStopCount(), 3);
  EXPECT_EQ(copy.GetFirstChild(), nullptr);
  EXPECT_EQ(copy.GetGraphicNode(), nullptr);

  // The radius of a linear source is not copied.
  CSvgNodeGradient linear;
  linear.Set_r(70);
  linear.Set_x2(30);
  CSvgNodeGradient target;
  target.Set_r(20);
  target.Clone(&linear);
  EXPECT_FLOAT_EQ(target.Get_r(), 20.0f);
  EXPECT_FLOAT_EQ(target.Get_x2(), 30.0f);
}

TEST(SvgNodeGradient, FactoryMakesBothKinds) {
  CSvgHandler handler;
  // The factory's raw pointer passes to the unique_ptr, which deletes the node through its base
  // class.
  std::unique_ptr<CSvgNodeBase> radial(
      handler.CreateSvgObjectType(DEF_NODE_RADIAL_GRADIENT, nullptr));
  auto *gradient = dynamic_cast<CSvgNodeGradient *>(radial.get());
  ASSERT_NE(gradient, nullptr);
  EXPECT_EQ(gradient->Get_pg_type(), 45);
  VariableStruct var;
  EXPECT_TRUE(gradient->GetAttribute(u"r", &var));
  EXPECT_FALSE(gradient->GetAttribute(u"x1", &var));
  EXPECT_NE(SavedText(*gradient).find(u"<radialGradient "), std::u16string::npos);
}

} // namespace
