// The main of every window-test program.
#include "tests/support/WindowTestSupport.h"

int main(int argc, char **argv) {
  return qm::test::RunWindowTests(argc, argv);
}
