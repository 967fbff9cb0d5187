/* Struct declarations in several forms: typedef, trailing variable, forward, nested, elaborated
   member, self-pointer. */
typedef struct {
  int hidden;
} Hidden;

struct Tagged {
  int t;
} tagged;

struct Forward;

struct Outer {
  struct Inner { int i; } in;
  int o;
};

struct Holder {
  struct Motor m;
  int z;
};

struct After {
  int ok;
  After *next;
  After() { ok = 1; }
};
