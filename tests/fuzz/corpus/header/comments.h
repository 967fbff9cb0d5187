/* leading block comment: struct Ghost { int g; }; */
// a line comment with /* that must not open a block
struct Alpha {
  int a; // trailing comment /* still only a line comment
  float b; /* block */ double c;
  _desc("path // kept /* kept")
};
/* a // inside a block */ struct Beta { short s[LAST]; };
#define LAST 4