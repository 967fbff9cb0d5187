#pragma once
// The "pg-set-attribute" element: binds one page variable of a symbol instance to a list of
// per-element values, each a constant or "#" and the name of a variable the page resolves. At
// every run-time pass the node copies its values into that variable.
#include "platform/String.h"
#include "sdk/core/CacheLineSlot.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <cstring>
#include <memory>
#include <vector>

class CSvgNodePgAttribute;

// The variable an element refers to, as the page resolved it: its data-type code and value
// address (null for a constant or a name that named nothing).
struct InterfaceReference {
  int type = -1;
  void *pValue = nullptr;
};

// One element of a set-attribute node.
struct InterfaceVariable {
  CString name;                // base name of the variable text and "[%d]" of the flat index
  CString value;               // trimmed constant, or "#" and a variable name
  InterfaceReference variable; // the referenced variable; pValue null for a constant
  // A number constant as the bytes its text gives the connected variable's type, kept so that
  // a pass reads the text again only when the text or the type changed.
  CString parsedText;
  int parsedCode = -1;
  unsigned char parsed[8] = {};
};

class QM_EXPORT CSvgNodePgSetAttribute : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_SET_ATTRIBUTE; }
  CSvgNodePgSetAttribute();
  CSvgNodePgSetAttribute(const CSvgNodePgSetAttribute &) = delete;
  CSvgNodePgSetAttribute &operator=(const CSvgNodePgSetAttribute &) = delete;
  ~CSvgNodePgSetAttribute() override;

  // The texts only; the bindings are made again by the page.
  void Clone(CSvgNodeBase *source) override;
  // "variable" and "value" as strings after the base's names.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // The variable text and the element values joined, unescaped, without id, class or type.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Store the text (null: empty) and rebuild the element list.
  void Set_variable(const char16_t *text);
  void Set_value(const char16_t *text);
  const CString &Get_variable() const { return m_strVariable; }
  // The element values joined with ",", empty ones included, kept as the value text.
  const CString &Get_value();
  // Element i's value text; empty without element i.
  CString Get_valueByIndex(int index) const;
  // False without element i; the element is not resolved again.
  bool Set_valueByIndex(int index, const CString &text);
  // Element i; null without it. An element handed out for writing is read again by the next
  // pass, so a caller changes it through this pointer before that pass, not after.
  InterfaceVariable *GetInterfaceStruct(int index);
  const InterfaceVariable *GetInterfaceStruct(int index) const;

  // Rebuilds one element per element of the variable text's shape and hands out the values:
  // field k of the value text (cut at every ",") to element k.
  void UpdateDataList(CString variable, CString value);
  void RemoveDataList();
  int GetArraySize() const { return m_nArraySize; }
  int GetVariableType() const { return m_nVariableType; }
  void SetVariableType(int type) {
    m_nVariableType = type;
    m_pass->watch.Expire();
  }
  // The connected variable; null once it was destroyed.
  CSvgNodePgAttribute *GetConnectChildAttribute() const {
    return m_pass->watch.Watched() != nullptr ? m_pConnectAttribute : nullptr;
  }
  void SetConnectChildAttribute(CSvgNodePgAttribute *attribute);

  // Copies every element into the connected variable. A fault that persists from pass to pass
  // is reported once, when it appears, and again only after it went away and came back.
  void UpdateInterface() {
    // Most passes are the one copy of a node of one element, read from one line of the node;
    // every other road is taken out of line.
    if (!CopyOne())
      UpdateOtherRoad();
  }

private:
  // The road a compiled pass takes, kept as the watch's mark: the road is valid while the
  // watch on the connected variable is current (the variable and the node's own bindings
  // expire it), and an expired watch (0) sends the pass to compile again.
  enum Road : unsigned char {
    kCompile = 0,
    kCopy4 = 1,     // the one element is a copy of 4 bytes from its reference
    kConstant4 = 2, // the one element takes the 4 bytes of its constant
    kCopy8 = 3,     // the one element is a copy of 8 bytes from its reference
    kConstant8 = 4, // the one element takes the 8 bytes of its constant
    kCopies = 5,    // every element is a byte copy of the list
    kGeneral = 6,   // the byte copies of the list, then the elements of the general road
  };
  // An element the pass copies as bytes into the connected variable's memory: from a
  // referenced variable of its type, or from the bytes a number constant's text gave, which
  // the copy holds itself.
  struct ByteCopy {
    unsigned char *target;
    const unsigned char *source; // the referenced value, or bytes
    int size;
    unsigned char bytes[8];
  };
  // What the pass of the one-element roads reads, kept in one cache line: the watch and the
  // element's target with its reference or its constant's bytes.
  struct OneCopy {
    ValueLayoutWatch watch;
    unsigned char *target = nullptr;
    union {
      const unsigned char *source = nullptr;
      unsigned char bytes[8];
    };
  };
  // A number, bool or pointer element is 1, 2, 4 or 8 bytes: the common sizes copy without
  // the call of a copy of any length.
  static void CopyElementBytes(const ByteCopy &copy) {
    switch (copy.size) {
    case 4:
      std::memcpy(copy.target, copy.source, 4);
      break;
    case 8:
      std::memcpy(copy.target, copy.source, 8);
      break;
    case 2:
      std::memcpy(copy.target, copy.source, 2);
      break;
    default:
      std::memcpy(copy.target, copy.source, std::size_t(copy.size));
      break;
    }
  }
  // The copy of a one-element road; false for the other roads.
  bool CopyOne() const {
    const OneCopy &pass = *m_pass;
    const unsigned char road = pass.watch.Mark();
    if (road == kCopy4) [[likely]] {
      std::memcpy(pass.target, pass.source, 4);
      return true;
    }
    if (road == kConstant4) {
      std::memcpy(pass.target, pass.bytes, 4);
      return true;
    }
    if (road == kCopy8) {
      std::memcpy(pass.target, pass.source, 8);
      return true;
    }
    if (road == kConstant8) {
      std::memcpy(pass.target, pass.bytes, 8);
      return true;
    }
    return false;
  }
  // The byte copies of the compiled road.
  void CopyCompiled();
  // Every road but the one-copy roads.
  void UpdateOtherRoad();
  // Sorts the elements once into byte copies and the rest, for the connected variable as it is
  // now (its memory, type and shape, which the watch follows), and renews the watch with the
  // road that takes.
  void Compile(const CSvgNodePgAttribute &attribute);
  // The general road of a pass: every element that is not a byte copy, or all of them.
  void UpdateGeneral();
  // One element by the general rules, faults noted.
  void UpdateElement(int index, unsigned &faults, const InterfaceVariable *&unresolved);
  void ReportFaults(unsigned faults, const InterfaceVariable *unresolved);

  CacheLineSlot<OneCopy> m_pass;
  // The byte copies of the roads that take more than one copy.
  std::vector<ByteCopy> m_copies;
  // Faults of the last pass (one bit per kind), so a lasting fault is reported once.
  unsigned m_nReportedFaults = 0;
  CSvgNodePgAttribute *m_pConnectAttribute = nullptr;
  std::vector<int> m_general;

  CString m_strVariable;
  CString m_strValue;
  std::vector<std::unique_ptr<InterfaceVariable>> m_dataList;
  int m_nArraySize = 1;
  int m_nVariableType = -1;
};
