/*
 * Builds titled results for the function families: a single number, or an elementwise map that
 * labels outputs with their inputs.
 */
#include "sdk/varix/VarixResults.h"

#include "platform/StringNumber.h"

std::unique_ptr<Varix> MakeScalarVarix(int type, double x, const char16_t *title) {
  auto result = std::make_unique<Varix>();
  result->Create(type, {});
  result->Set_flat(x, 0);
  if (title)
    result->SetName(title);
  return result;
}

std::unique_ptr<Varix> MapLabelledElements(const Varix &x, const char16_t *title,
                                           const std::function<double(double)> &f) {
  if (x.GetType() < 0)
    return nullptr;
  auto result = std::make_unique<Varix>();
  if (!result->Create(2, x.GetShape()))
    return nullptr;
  // Label i belongs to element i: doubling 4 and 5 gives 8 and 10 under the labels 4 and 5.
  for (int i = 0; i < x.GetCount(); ++i) {
    const double v = x.Get_flat(i);
    result->Set_flat(f(v), i);
    result->AddRowLabel(qm::DoubleToText(v));
  }
  result->SetName(title);
  return result;
}
