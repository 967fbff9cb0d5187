#pragma once
// Entries that differ only in their name, kernel and usage texts are rows of a table: the
// row's check shape reads the arguments in its family's order, reports with the row's texts
// and calls the row's kernel. Each row still becomes its own native function.
#include "sdk/varix/VarixScriptCall.h"

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

template <typename Kernel> struct VarixRow {
  const char16_t *name;
  VarixReply (*shape)(VarixCall &call, const VarixRow &row);
  Kernel kernel;
  // The report of a wrong argument count; for the shapes that tell it apart, kindUsage is the
  // report of an argument of the wrong kind.
  const char16_t *usage;
  const char16_t *kindUsage = nullptr;
};

template <const auto &Rows, std::size_t I> VarixReply RunVarixRow(VarixCall &call) {
  return Rows[I].shape(call, Rows[I]);
}

template <const auto &Rows, std::size_t... I>
void AppendVarixRows(std::vector<VarixBinding> &bindings, std::index_sequence<I...>) {
  (bindings.push_back({Rows[I].name, &VarixEntry<&RunVarixRow<Rows, I>>}), ...);
}

// Appends one binding per row of Rows, an array of rows with static storage.
template <const auto &Rows> void AppendVarixRows(std::vector<VarixBinding> &bindings) {
  AppendVarixRows<Rows>(bindings, std::make_index_sequence<std::size(Rows)>());
}
