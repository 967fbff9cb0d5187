#pragma once
// The "pg-set-pin" element: the saved value of one pin of a symbol instance, as text or as a
// block of the page's side file read while the page loads. The page applies it once after
// loading; saving writes fresh lines from the pins instead.
#include "platform/String.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <memory>

struct StructItem;

class QM_EXPORT CSvgNodePgSetPin : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_SET_PIN; }
  CSvgNodePgSetPin();
  // A copy shares the block; it is released once, with the last holder or when applied.
  CSvgNodePgSetPin(const CSvgNodePgSetPin &) = default;
  CSvgNodePgSetPin &operator=(const CSvgNodePgSetPin &) = default;
  ~CSvgNodePgSetPin() override;

  // "variable", "value", "auto", "shape", "var-type", "save-type" and "binary-pos" (which reads
  // the block, so save-type, type and shape must come before it).
  bool SetAttribute(const char16_t *name, const char16_t *value) override;

  void Set_variable(const char16_t *text) { m_strVariable = text ? text : u""; }
  void Set_value(const char16_t *text) { m_strValue = text ? text : u""; }
  void Set_auto(const char16_t *text) { m_strAuto = text ? text : u""; }
  void Set_shape(const char16_t *text) { m_strShape = text ? text : u""; }
  void Set_save_type(const char16_t *text) { m_strSaveType = text ? text : u""; }
  const CString &Get_variable() const { return m_strVariable; }
  const CString &Get_value() const { return m_strValue; }
  const CString &Get_auto() const { return m_strAuto; }
  const CString &Get_shape() const { return m_strShape; }
  const CString &Get_save_type() const { return m_strSaveType; }
  // Reads the block at that decimal byte position of the page's open side file.
  void Set_binary_pos(const char16_t *text);

  // The block read from the side file; null when none is held.
  const void *GetBlock() const { return m_pBlock ? m_pBlock->data : nullptr; }
  int GetBlockType() const { return m_nBlockType; }
  int GetBlockCount() const { return m_nBlockCount; }

  // Hands the saved value to the pin of the parent instance; false when the pin is not found.
  // A block is handed over once and then released.
  bool UpdateSetPinValue();

private:
  // A block of typed values; string slots of structures are constructed, so it is released by
  // the typed-memory rules of its code.
  struct Block {
    Block(void *memory, int code, const StructItem *item, int count)
        : data(memory), code(code), item(item), count(count) {}
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
    ~Block();
    void *data;
    int code;
    const StructItem *item;
    int count;
  };

  void ReleaseBlock();

  CString m_strVariable;
  CString m_strValue;
  CString m_strAuto;
  CString m_strShape;
  CString m_strSaveType;
  std::shared_ptr<Block> m_pBlock;
  int m_nBlockType = -1;
  int m_nBlockCount = 0;
};
