#pragma once
// Result builders shared by the function families of the array library.
#include "sdk/varix/Varix.h"

#include <functional>
#include <memory>

// A value without dimensions holding x as an element of the type, titled (title null keeps
// "NoName").
std::unique_ptr<Varix> MakeScalarVarix(int type, double x, const char16_t *title);
// f of every element of x into a double value of x's shape, with the "%g" text of every input
// element as a row label, titled; null for a value without element type.
std::unique_ptr<Varix> MapLabelledElements(const Varix &x, const char16_t *title,
                                           const std::function<double(double)> &f);
