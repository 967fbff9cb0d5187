/*
 * Calls the named value functions from scripts and checks what reaches the project: posted
 * requests, reported messages, global variables and pin lookups. Run and JsRun hand back the
 * messages a script caused, so an empty list means that it ran silently. Requests hands over what
 * was posted since it was last called, which lets a test check one batch after another. Script
 * variables outlive a Run, so a later Value can read a result kept in one.
 */
#include "sdk/script/FunctionsValue.h"

#include "sdk/db/DBManager.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/script/FunctionLists.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/ScriptFunctionTestSupport.h"

#include <map>

namespace {

class NamedValueFunctionsTest : public ScriptFunctionTest {};

TEST_F(NamedValueFunctionsTest, AliasesShareTheFunctionOfTheirName) {
  std::map<std::u16string, LuaNativeFunction> functions;
  for (const auto &record : project.GetFunctionHandler().GetLuaSystemFunctions())
    functions[record.name] = record.function;
  // The map folds equal names together, so a name registered twice would make the size fall short
  // of the count.
  ASSERT_EQ(functions.size(), kLuaSystemFunctionCount);
  for (const FunctionAlias &alias : kLuaSystemAliases)
    EXPECT_EQ(functions[alias.name], functions[alias.sharesWith]) << qm::ToUtf8(alias.name);
  // Both come from one template; equal pointers would mean that the 3D name was bound to the SVG
  // variant.
  EXPECT_NE(functions[u"SetAttribute"], functions[u"SetAttribute3D"]);
}

TEST_F(NamedValueFunctionsTest, AttributeChangesPostCopiedTextsToTheirPage) {
  // 'MAIN' reaches the page called main, since page names match without regard to letter case. The
  // last call names an SVG page to the 3D function, which looks among 3D pages and finds none.
  EXPECT_EQ(Run("SetAttribute('MAIN', 'o', 'a.fill', 'red')\n"
                "SetAttribute3D('scene', 'o', 'box.size', '2 2 2')\n"
                "SetAttribute('nopage', 'o', 'a.fill', 'red')\n"
                "SetAttribute3D('main', 'o', 'a.fill', 'red')"),
            std::vector<std::string>{});
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u) << "pages of the other kind or of no name post nothing";
  EXPECT_EQ(requests[0]->nCode, 15);
  EXPECT_EQ(requests[0]->pTarget, page);
  EXPECT_EQ(TextOf(requests[0]->pFirst), "a.fill");
  EXPECT_EQ(TextOf(requests[0]->pSecond), "red");
  EXPECT_EQ(requests[1]->nCode, 219);
  EXPECT_EQ(requests[1]->pTarget, scene);
  EXPECT_EQ(TextOf(requests[1]->pSecond), "2 2 2");
  // The value is missing, so reading argument 4 raises the error before anything is posted; the
  // next line confirms that no request was left.
  EXPECT_NE(Fail("SetAttribute('main', 'o', 'a.fill')").find("bad argument #4"), std::string::npos);
  EXPECT_TRUE(Requests().empty());
}

// A script that names the page and the object itself reaches the function with the calling
// page and object in front: its own four arguments are the ones used.
TEST_F(NamedValueFunctionsTest, AttributeChangesNamingTheirPageUseIt) {
  // Six arguments shift the reading by two: Lua indexes 3 to 6 hold the page, object, address and
  // value. In the second call the leading 'main' is thus passed over and 'scene' is looked up
  // among the 3D pages.
  EXPECT_EQ(Run("SetAttribute('other', 'o', 'main', 'o', 'a.fill', 'red')\n"
                "SetAttribute3D('main', 'o', 'scene', 'o', 'box.size', '2 2 2')"),
            std::vector<std::string>{});
  EXPECT_EQ(JsRun("SetAttribute('other', 'o', 'main', 'o', 'b.fill', 'blue');"),
            std::vector<std::string>{});
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0]->pTarget, page);
  EXPECT_EQ(TextOf(requests[0]->pFirst), "a.fill");
  EXPECT_EQ(TextOf(requests[0]->pSecond), "red");
  EXPECT_EQ(requests[1]->pTarget, scene);
  EXPECT_EQ(TextOf(requests[1]->pFirst), "box.size");
  EXPECT_EQ(requests[2]->pTarget, page);
  EXPECT_EQ(TextOf(requests[2]->pFirst), "b.fill");
  EXPECT_EQ(TextOf(requests[2]->pSecond), "blue");
}

TEST_F(NamedValueFunctionsTest, JavaScriptAttributeChangesPostTheirTexts) {
  // The call without arguments reads its page name as "undefined", finds no such page and posts
  // nothing. The call that lacks just its value does post, so two requests remain of four calls.
  EXPECT_EQ(JsRun("SetAttribute('MAIN', 'o', 'a.fill', 'red'); SetAttribute('main', 'o', 'b.x');"
                  "SetAttribute('nopage', 'o', 'a.fill', 'red'); SetAttribute()"),
            std::vector<std::string>{});
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]->nCode, 15);
  EXPECT_EQ(requests[0]->pTarget, page);
  EXPECT_EQ(TextOf(requests[0]->pFirst), "a.fill");
  EXPECT_EQ(TextOf(requests[0]->pSecond), "red");
  EXPECT_EQ(TextOf(requests[1]->pFirst), "b.x");
  EXPECT_EQ(TextOf(requests[1]->pSecond), "undefined") << "a missing value reads \"undefined\"";
  // typeof gives "undefined" for a name the engine does not know, so the two joined texts show
  // that neither function exists there.
  EXPECT_EQ(JsValue("typeof SetAttribute3D + typeof CreateGlobalVariable"), "undefinedundefined");
}

TEST_F(NamedValueFunctionsTest, AGlobalCreatedTwiceIsRefusedTheSecondTime) {
  std::filesystem::create_directory(folder.Path() / "global");
  std::ofstream(folder.Path() / "global" / "global.svg")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg></svg>\n";
  project.GetGlobalHandler().SetFolder(folderText);
  // The file has to be loaded before the first creation, because new globals are added to this
  // very page.
  ASSERT_NE(project.GetGlobalHandler().LoadGlobalFile(u"global\\global.svg"), nullptr);
  EXPECT_EQ(Value("tostring(IsExistGlobalVariable('p', 'o', 'level'))"), "false");
  // The result is kept in r1 so that one Run can check the messages and a later Value the returned
  // flag.
  EXPECT_EQ(Run("r1 = CreateGlobalVariable('p', 'o', 'int', 'level', '7')"),
            std::vector<std::string>{});
  EXPECT_EQ(Value("tostring(r1)"), "true");
  // The lookup cuts the path at the first "." and then at the first "[", so 'level.member[2]' asks
  // for "level".
  EXPECT_EQ(Value("tostring(IsExistGlobalVariable('p', 'o', 'level.member[2]'))"), "true");
  EXPECT_EQ(Run("r2 = CreateGlobalVariable('p', 'o', 'int', 'level', '8')"),
            std::vector<std::string>{
                "error : CreateGlobalVariable function. Already existed variable- level"});
  EXPECT_EQ(Value("tostring(r2)"), "false");
}

TEST_F(NamedValueFunctionsTest, WithoutAGlobalFileNothingIsCreated) {
  // No global file was loaded here, so the addition itself fails; the existence check before it
  // finds nothing to refuse.
  EXPECT_EQ(Value("tostring(CreateGlobalVariable('p', 'o', 'int', 'level', '7'))"), "false");
  EXPECT_EQ(Value("tostring(IsExistGlobalVariable('p', 'o', 'level'))"), "false");
}

// Builds a use element holding a symbol that holds the pin, the tree from which the page maps the
// name "u1.out". AddMapList comes last, when the pin already hangs below the use element.
TEST_F(NamedValueFunctionsTest, ReshapeReachesOnlyAPinOfTheObject) {
  CSvgNodeBase *use = page->CreateSvgObjectType(DEF_NODE_USE, nullptr);
  use->Set_id(u"u1");
  page->InsertObjectTail(page->GetRootObject(), use);
  page->InsertObjectTail(use, page->CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr));
  auto *pin = static_cast<CSvgNodePgPin *>(page->CreateSvgObjectType(DEF_NODE_PG_PIN, nullptr));
  pin->Set_type(u"int");
  pin->Set_variable(u"out");
  pin->CreateVariable();
  page->InsertObjectTail(use->GetFirstChild(), pin);
  page->AddMapList(use);
  ASSERT_EQ(page->GetPageVariableNode(u"u1.out"), pin);
  // Not an auto pin: the pin reports that only auto pins change their shape.
  EXPECT_EQ(Run("SetReShapeArrayValue('main', 'u1', 'out', 'int', '[4]', '0')"),
            std::vector<std::string>{
                "error : SetReShapeValue function. this function only auto flag true"});
  // Neither call finds a pin to reshape, so both end without a message.
  EXPECT_EQ(Run("SetReShapeArrayValue('main', 'u1', 'none', 'int', '[4]', '0')\n"
                "SetReShapeArrayValue('other', 'u1', 'out', 'int', '[4]', '0')"),
            std::vector<std::string>{});
}

TEST_F(NamedValueFunctionsTest, TaskModesSetTheDatabaseRecordingFlag) {
  // The expected values alternate, so from the second case on each mode must flip the flag that
  // the one before it left.
  const struct {
    const char *mode;
    bool recording;
  } cases[] = {{"STEP", true}, {"EDIT", false}, {"RUN", true}, {"FREEZE", false}};
  for (const auto &c : cases) {
    Run(std::string("SetTaskOperationMode('p', 'o', '") + c.mode + "')");
    EXPECT_EQ(project.GetDBManager().GetRecording(), c.recording) << c.mode;
  }
}

} // namespace
