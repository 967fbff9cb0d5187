#pragma once
// The undo and redo history of one 2D page. Every edit is recorded as an event holding
// detached deep copies of the nodes it touched; nodes are found again by their system id,
// since undo and redo delete and recreate node objects. At most 101 events are kept: starting
// an event beyond 100 drops the oldest. Used on the thread that edits the page.
#include "platform/String.h"
#include "sdk/svg/SvgPageServices.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CSvgHandler;
class CSvgNodeBase;

// One node of an event.
struct EditEventItem {
  CSvgNodeBase *pNode = nullptr; // the live node at recording; an identity only afterwards
  CString strId;
  int nSystemId = 0;
  int nSystemIdAfter = 0; // z-order: after the move
  CSvgNodeBase *pCopyBefore = nullptr;
  CSvgNodeBase *pCopyAfter = nullptr; // modify: after the change
  CSvgNodeBase *pNext = nullptr;
  CSvgNodeBase *pPrev = nullptr;
  CSvgNodeBase *pParent = nullptr;
  int nNextSystemId = 0, nPrevSystemId = 0, nParentSystemId = 0;
  int nNextSystemIdAfter = 0, nPrevSystemIdAfter = 0, nParentSystemIdAfter = 0;
};

// One recorded operation.
struct EditEvent {
  enum Kind { Create = 0, Delete = 1, Modify = 2, Group = 3, UnGroup = 4, ZOrder = 5 };
  Kind nKind = Create;
  std::vector<std::unique_ptr<EditEventItem>> items;
  // Group and ungroup: a deep copy of the group (after grouping, before ungrouping) and the
  // system ids of the group and of its neighbours at recording.
  CSvgNodeBase *pGroupCopy = nullptr;
  int nGroupSystemId = 0, nNextSystemId = 0, nPrevSystemId = 0, nParentSystemId = 0;
};

class CDataEventHandler : public CPageHistory {
public:
  // The events kept before a new one is started; so at most one more is held.
  static constexpr std::size_t kMaxEvents = 100;

  explicit CDataEventHandler(CSvgHandler *page);
  CDataEventHandler(const CDataEventHandler &) = delete;
  CDataEventHandler &operator=(const CDataEventHandler &) = delete;
  ~CDataEventHandler() override;

  // After the nodes were created.
  void AddCreateEvent(CSvgNodeBase *node) override;
  void AddCreateEventList(const NodeList &nodes) override;
  // Records the nodes (a pin's child stands for the pin), deletes them and sends the deletion
  // notices.
  void AddDeleteEvent(const NodeList &nodes) override;
  // Around a change of the nodes' attributes or geometry.
  void BeginModifyEvent(const NodeList &nodes) override;
  void EndModifyEvent(const NodeList &nodes) override;
  // Around a change of the sibling order.
  void BeginZOrderEvent(const NodeList &nodes) override;
  void EndZOrderEvent(const NodeList &nodes) override;
  // Around grouping: the nodes to group, then a list of exactly the new group.
  void BeginGroupEvent(const NodeList &nodes) override;
  void EndGroupEvent(const NodeList &group) override;
  // Around ungrouping: a list of exactly the group, then the released children.
  void BeginUnGroupEvent(const NodeList &group) override;
  void EndUnGroupEvent(const NodeList &children) override;

  void Undo() override;
  void Redo() override;
  bool GetCanUndo() const override { return m_bCanUndo; }
  bool GetCanRedo() const override { return m_bCanRedo; }
  // The nodes the last Undo or Redo recreated, changed or moved.
  const NodeList &GetTouchedList() const { return m_touched; }
  std::size_t GetEventCount() const { return m_events.size(); }
  // Grows with every change recorded, undone or redone: a reader that kept an earlier count
  // knows the page changed.
  std::uint64_t GetChangeCount() const { return m_changeCount.load(std::memory_order_relaxed); }

private:
  using Events = std::list<std::unique_ptr<EditEvent>>;

  // Drops the oldest event beyond the cap and the undone events, appends an event of the kind
  // and stands on it; null (nothing recorded) without a page.
  EditEvent *StartEvent(EditEvent::Kind kind);
  // The walker's event when it is open and of the kind; else "Missed operation." and null.
  EditEvent *OpenEvent(EditEvent::Kind kind);
  std::unique_ptr<EditEventItem> MakeItem(CSvgNodeBase *node, bool snapshot) const;
  CSvgNodeBase *Snapshot(CSvgNodeBase *node) const;
  // The own styles, style classes and locks of the shapes of from's tree, given to to's tree.
  void CopyStyles(CSvgNodeBase *to, CSvgNodeBase *from) const;
  void FreeEvent(std::unique_ptr<EditEvent> event);
  CSvgNodeBase *Find(int systemId) const;
  void MarkModified();
  void ReportError(const CString &message, const char16_t *without);

  // The replays, shared by undo and redo.
  void DeleteItems(const EditEvent &event, const char16_t *missing);
  void RecreateItems(const EditEvent &event, const char16_t *missing, const char16_t *without);
  void CloneItems(const EditEvent &event, bool after, const char16_t *missing,
                  const char16_t *without);
  // Puts the children back into a new group made from the group copy (undo of ungroup, redo
  // of group).
  void Regroup(const EditEvent &event);
  // Moves the children out of the group and deletes it (undo of group, redo of ungroup); the
  // children take their state from the group copy or from their own copies.
  void Dissolve(const EditEvent &event, bool ownCopies);
  void MoveItems(const EditEvent &event, bool after);

  CSvgHandler *m_pPage;
  NodeList m_touched;
  // Read by the frame's command states on the user-interface thread while the worker edits.
  std::atomic<bool> m_bCanUndo = false;
  std::atomic<bool> m_bCanRedo = false;
  // 0 on the walker's event (the last done), 1 before the first, 2 past the last.
  int m_nWalkerState = 1;
  Events m_events;
  // Atomic: the worker reads the counts of every shown page, a page may be changed elsewhere.
  std::atomic<std::uint64_t> m_changeCount{0};
  Events::iterator m_walker;
};
