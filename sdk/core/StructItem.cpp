/*
 * Multiplies the dimensions, so a "[2][3]" member has six elements.
 */
#include "sdk/core/StructItem.h"

#include "sdk/core/Dimension.h"

int StructMemberItem::GetElementCount() const {
  return MultiplyDimensions(dimensions);
}
