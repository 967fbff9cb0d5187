#include "app/ExplorerFixture.h"

namespace qm::test {
namespace {

class ProjectExplorer : public ExplorerFixture {
protected:
  // Every item in pre-order: depth, text, image, data.
  std::string Dump() {
    std::ostringstream out;
    const std::function<void(wxTreeItemId, int)> walk = [&](wxTreeItemId item, int depth) {
      out << depth << " " << Text(item) << " " << Tree().GetItemImage(item) << " "
          << Explorer().GetItemDataValue(item) << "\n";
      wxTreeItemIdValue cookie;
      for (wxTreeItemId child = Tree().GetFirstChild(item, cookie); child.IsOk();
           child = Tree().GetNextChild(item, cookie))
        walk(child, depth + 1);
    };
    walk(Tree().GetRootItem(), 0);
    return out.str();
  }
};

TEST_F(ProjectExplorer, ListsTheProjectsFilesSymbolsAndStyles) {
  // The fixture's files as the tree shows them: depth, text, image, data.
  EXPECT_EQ(Dump(), "0 Demo 0 0\n"
                    "1 Task 1 0\n"
                    "2 logic_svg 12 0\n"
                    "1 Global 1 0\n"
                    "2 Global.svg 3 0\n"
                    "3 Pump 10 5\n"
                    "3 int level 11 6\n"
                    "1 Library 1 0\n"
                    "2 Hmi 1 0\n"
                    "3 Hmi.svg 4 0\n"
                    "4 Lamp 9 0\n"
                    "2 Logic 1 0\n"
                    "3 Logic.svg 5 0\n"
                    "4 Gain 7 0\n"
                    "1 Picture 1 0\n"
                    "2 Main.svg 2 0\n"
                    "2 Second.svg 2 0\n"
                    "2 Scene.x3d 16 0\n"
                    "1 Style 1 0\n"
                    "2 Style.qmrr 6 0\n"
                    "3 button.red 10 38\n");
}

} // namespace
} // namespace qm::test
