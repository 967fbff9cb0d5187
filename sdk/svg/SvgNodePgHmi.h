#pragma once
// References by file name that stand in a page or project file: a style resource file
// ("pg-resource"), an HMI symbol library ("pg-hmi") and a logic symbol library ("pg-logic").
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodePgHmi : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_HMI; }
  CSvgNodePgHmi();
  CSvgNodePgHmi(const CSvgNodePgHmi &) = default;
  CSvgNodePgHmi &operator=(const CSvgNodePgHmi &) = default;
  ~CSvgNodePgHmi() override;

  void Clone(CSvgNodeBase *source) override;
  // The base's names, then "xlink:href".
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // The base's attributes, then xlink:href when the reference is set.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  char16_t *Get_xlink_href() { return m_szHref; }
  // Keeps at most 1023 characters; null gives the empty text.
  void Set_xlink_href(const char16_t *text);

private:
  char16_t m_szHref[1024] = {};
};

class QM_EXPORT CSvgNodePgLogic : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_LOGIC; }
  CSvgNodePgLogic();
  CSvgNodePgLogic(const CSvgNodePgLogic &) = default;
  CSvgNodePgLogic &operator=(const CSvgNodePgLogic &) = default;
  ~CSvgNodePgLogic() override;

  void Clone(CSvgNodeBase *source) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  char16_t *Get_xlink_href() { return m_szHref; }
  void Set_xlink_href(const char16_t *text);

private:
  char16_t m_szHref[1024] = {};
};

class QM_EXPORT CSvgNodePgResource : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_RESOURCE; }
  CSvgNodePgResource();
  CSvgNodePgResource(const CSvgNodePgResource &) = default;
  CSvgNodePgResource &operator=(const CSvgNodePgResource &) = default;
  ~CSvgNodePgResource() override;

  void Clone(CSvgNodeBase *source) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  char16_t *Get_xlink_href() { return m_szHref; }
  void Set_xlink_href(const char16_t *text);

private:
  char16_t m_szHref[1024] = {};
};
