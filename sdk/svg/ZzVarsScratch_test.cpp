/*
 * Deletes a global struct type while a pin and a variable on another page still hold string values
 * of that type, then notifies that page.
 */
#include "sdk/svg/StructMemberDeclaration.h"
#include "sdk/svg/SvgPageTestSupport.h"
#include <gtest/gtest.h>
#include <memory>
TEST(ZzScratch, PinOfRemovedStruct) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage global(&project, 4, u"global\\g.svg");
  auto record = std::make_unique<StructMemberDeclaration>();
  *record = {};
  // copy writes no terminator, so the names end correctly only because the record was zeroed
  // first.
  std::u16string_view(u"string").copy(record->typeName, 63);
  std::u16string_view(u"label").copy(record->name, 63);
  std::vector<StructMemberDeclaration *> list{record.get()};
  ASSERT_TRUE(global.AddGlobalStruct(u"Pump", list));
  {
    TestPage picture(&project, 0, u"picture\\p.svg");
    CSvgNodeUse *use = picture.Use(nullptr, u"u1");
    CSvgNodePgPin *pin = picture.Pin(TestPage::Instance(use), u"Pump", u"p");
    CSvgNodePgAttribute *var = picture.Variable(nullptr, u"Pump", u"v");
    picture.MapAll();
    ASSERT_NE(pin->GetStructItem(), nullptr);
    pin->SetValueByName(u"p.label", u"a long text that is surely on the heap", false);
    var->SetValueByName(u"label", u"a long text that is surely on the heap too", false);
    ASSERT_TRUE(global.DeleteGlobalStruct(u"Pump"));
    // Nothing is asserted after this call; the page's teardown at the end of the scope runs with
    // the type already deleted.
    picture.NotifyDeleteStruct(u"Pump");
  }
}
