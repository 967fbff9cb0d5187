// Pump task: the structs it shares with the pages.
#include "b.h"
#define N 8
#define LEN N
#define	TAB	2

struct Pump : QmrObject {
  float speed;
  _unit(rpm) _min(0) _max(3000)
  int mode;
  _readonly(true)
  char name[N];
  double v[TAB][LEN];
  int *p, x;
  int a[3];
  Motor m;
  unsigned long long big;
  const char tag[4];
  char *s;
  long long *q;
  signed char c;
  int k;
  _desc("Motor speed, in rpm") _color(#FF8000) _visibility(false)
  Pump() { speed = 1500; mode = 2; p = &x; a[2] = 7; a[0] = 5; }
};

--next-file--
/* Types shared by every task of the plant. */
#ifndef COMMON_H
#define COMMON_H
#define N 99

struct QmrObject {
  int id;
  bool enable;
};

struct Motor {
  double rpm;
  short poles;
};

#endif
