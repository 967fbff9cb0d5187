#pragma once
// The reductions Sum, Max, Min, Mean and Product: of a whole value into one element, or of a
// two-dimensional value into one element per row ("column") or per column (any other text).
#include "sdk/varix/Varix.h"

#include <memory>

enum class VarixReduction { Sum, Max, Min, Mean, Product };

// The result, titled by function and form; null for a value without element type or, with a
// direction, one that is not two-dimensional. Sum, Max, Min and Product keep a's element type
// and store every partial result as an element of it (so a bool Sum is the parity of the true
// elements); Mean is double. direction null gives the whole form.
std::unique_ptr<Varix> VarixReduce(const Varix &a, VarixReduction op, const CString *direction);
