/* Array bounds that are undefined, circular or enormous, then one small plain struct. */
#define BAD FOO
#define LOOP1 LOOP2
#define LOOP2 LOOP1
struct BadDim { int a[UNDEFINED]; };
struct BadChain { int b[BAD]; };
struct BadLoop { int c[LOOP1]; };
struct Huge { double d[100000][100000]; };
struct Wide { double a[60000000]; double b[60000000]; double c[60000000]; };
struct Fine { int f[2]; };
