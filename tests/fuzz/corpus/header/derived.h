/* A struct derived from another, with annotated members and constructor defaults in both. */
#define SIZE 4
struct Base : QmrObject {
  int a[SIZE];
  float f;
  _unit(m) _min(-1) _max(1)
  Base() { a[1] = 2; f = 0.5; }
};
struct Child : Base {
  double d[2][3];
  wchar_t name[16];
  _desc("a child") _color(rgb(1,2,3))
  Child() { d[1][2] = 3; name = "x"; }
};
