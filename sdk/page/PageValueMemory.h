#pragma once
// What a page of either kind asks of the picture pages' handler it belongs to: the handler
// keeps the value memory its pages change.
class CPageValueMemory {
public:
  virtual ~CPageValueMemory() = default;
  // Marks the handler's value memory as changed.
  virtual void SetModifyMemory(bool modified) = 0;
};
