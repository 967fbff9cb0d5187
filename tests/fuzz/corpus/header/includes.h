/*
 * One repeated include, then struct texts that follow separator lines.
 */
#include "b.h"
#include "c.h"
#include "b.h"
#include "a.h"
struct Top { Shared s; Deep d; };

--next-file--
struct Shared { int v; };

--next-file--
struct Deep { char c[2]; };
