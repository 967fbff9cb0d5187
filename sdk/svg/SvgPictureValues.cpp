/*
 * Keeps the list of values a page offers to browsers and renders them as text and JSON. Add takes
 * a snapshot of the source's type code and address into a descriptor, while CurrentJson asks the
 * source again each time. Sources are borrowed, so ForgetSource must run before a node is
 * destroyed.
 */
#include "sdk/svg/SvgPictureValues.h"

#include "sdk/core/DataType.h"
#include "sdk/core/JsonBuilder.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeType.h"

#include <cstring>

namespace {

struct CurrentValue {
  int type = -1;
  const void *address = nullptr;
};

// The value memory and code the source node holds now.
CurrentValue ValueOfSource(CSvgNodeBase *source) {
  switch (source->Get_pg_type()) {
  case DEF_NODE_PG_ATTRIBUTE: {
    auto *variable = NodeAs<CSvgNodePgAttribute>(source);
    return {variable->GetVariableType(), variable->GetValuePointer()};
  }
  case DEF_NODE_PG_PIN: {
    auto *pin = NodeAs<CSvgNodePgPin>(source);
    return {pin->GetVariableType(), pin->GetValuePointer()};
  }
  case DEF_NODE_PG_TRENDSERIES: {
    const VariableStruct &bound = NodeAs<CSvgNodePgTrendSeries>(source)->GetBoundVariable();
    return {bound.type, bound.pValue};
  }
  default:
    return {};
  }
}

} // namespace

CString CSvgPictureValues::FirstElementText(const void *address, int code, const char16_t *trueText,
                                            const char16_t *falseText) {
  CString text;
  if (address == nullptr)
    return text;
  switch (code) {
  case DEF_INT: {
    int value;
    // Copied out rather than read through a cast pointer, so the address need not be aligned for
    // the type.
    std::memcpy(&value, address, sizeof value);
    text.Format(u"%d", value);
    break;
  }
  case DEF_FLOAT: {
    float value;
    std::memcpy(&value, address, sizeof value);
    text.Format(u"%f", static_cast<double>(value));
    break;
  }
  case DEF_DOUBLE: {
    double value;
    std::memcpy(&value, address, sizeof value);
    text.Format(u"%f", value);
    break;
  }
  case DEF_BOOL: {
    unsigned char value;
    std::memcpy(&value, address, sizeof value);
    // Only the byte 1 counts as true; a 2 gives falseText.
    text = value == 1 ? trueText : falseText;
    break;
  }
  case DEF_STRING:
    // The address must hold a live CString object here, not raw characters.
    text = *static_cast<const CString *>(address);
    break;
  default:
    break;
  }
  return text;
}

VariableStruct &CSvgPictureValues::Add(CSvgNodeBase *source, const CString &name) {
  // The descriptor has its own heap allocation, so the reference returned below stays valid when
  // m_values grows and moves its entries.
  Value value{std::make_unique<VariableStruct>(), source};
  value.var->SetNameText(name);
  const CurrentValue current = ValueOfSource(source);
  value.var->type = current.type;
  value.var->pValue = const_cast<void *>(current.address);
  m_values.push_back(std::move(value));
  return *m_values.back().var;
}

void CSvgPictureValues::ForgetSource(const CSvgNodeBase *node) {
  // Removes every entry of the node, as one source may have been added under several names.
  std::erase_if(m_values, [node](const Value &value) { return value.source == node; });
}

std::vector<const VariableStruct *> CSvgPictureValues::Descriptors() const {
  std::vector<const VariableStruct *> list;
  for (const Value &value : m_values)
    list.push_back(value.var.get());
  return list;
}

CString CSvgPictureValues::CurrentJson() const {
  CString result;
  for (const Value &value : m_values) {
    // Read through the source, never through an address that may have gone stale.
    const CurrentValue current = ValueOfSource(value.source);
    CJsonBuilder builder;
    builder.AddValue(u"VARIABLE", value.var->name);
    builder.AddValue(u"VALUE", FirstElementText(current.address, current.type, u"TRUE", u"FALSE"));
    // Puts the comma before every object but the first; an empty list gives an empty text.
    if (!result.IsEmpty())
      result += u",";
    result += builder.GetJson();
  }
  return result;
}
