// Struct types of the symbol libraries the page harnesses read pages against.
struct Cell {
  int k;
  Cell() { k = 3; }
};
struct TankData {
  wchar_t id[16];
  wchar_t type[16];
  int level;
  float rate;
  TankData() { level = 7; }
};
