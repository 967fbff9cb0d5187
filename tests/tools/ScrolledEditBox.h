#pragma once
// An edit box whose text is far taller than the box, for the tests of its scroll bar.
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestTools.h"

namespace qm::test {

// An edit box of 200 x 95 at (x, y) under parent (the root when null) with a vertical scroll
// bar over eighteen lines of 16-unit text.
inline CSvgNodePgEditBox *AddScrolledEditBox(CSvgHandler &page, const char16_t *x,
                                             const char16_t *y, CSvgNodeBase *parent = nullptr) {
  auto *box = static_cast<CSvgNodePgEditBox *>(AddNode(page, parent, DEF_NODE_PG_EDITBOX,
                                                       {{u"x", x},
                                                        {u"y", y},
                                                        {u"width", u"200"},
                                                        {u"height", u"95"},
                                                        {u"font-size", u"16"},
                                                        {u"multiline", u"true"}}));
  box->Set_vertical_scroll(true);
  box->Set_text(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18");
  return box;
}

} // namespace qm::test
