#pragma once
// What the project database asks of the project that owns it: the message report, the project
// clock, the project's name and time mode, and the page variables that tags mirror. The project
// implements this, so the database layer reaches them without depending on the project's layer.
// The defaults answer as a project without pages does.
#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CSvgNodeBase;
struct DBDataStruct;

// The value memory of a page node that a tag is bound to.
struct TagNodeValue {
  void *memory = nullptr;
  int type = -1;
  int count = 0;    // a page variable's element count; 0 for a pin
  int elements = 1; // the elements the memory holds, at least 1
  bool pin = false; // a pin of a symbol, else a page variable
};

// Bytes of tag value memory that is about to be freed or replaced.
struct TagMemoryRange {
  const void *begin = nullptr;
  std::size_t size = 0;
};

class CDBProjectServices {
public:
  virtual ~CDBProjectServices() = default;

  // Hands a message and the text naming the object concerned (or empty) to the host. Safe on
  // any thread.
  virtual void ReportMessage(const CString &message, const CString &object) = 0;
  // The project time in 100 ns units: a FILETIME count in system-time mode, else the elapsed
  // run time. Safe on any thread.
  virtual std::uint64_t GetCurrentTime() = 0;

  // The project name: the system id of the tags generated from the project's pages.
  virtual CString GetProjectName() const { return CString(); }
  // True in the "System Time" time mode, where history stamps survive a restart.
  virtual bool IsSystemTimeMode() { return true; }
  // The page node that a tag of the project's pages mirrors: the variable of its global or
  // picture page, or the member of the symbol instance "node id.member" names. Null when there
  // is none; the project reports why.
  virtual CSvgNodeBase *FindTagNode(const DBDataStruct &) { return nullptr; }
  // The value memory of a page variable or pin; false for other nodes.
  virtual bool GetTagNodeValue(CSvgNodeBase *, TagNodeValue &) { return false; }

  // The database waits for the project only through these two, holding none of its locks;
  // whileWaiting runs now and then meanwhile, so that the database still serves the requests
  // that the project may be waiting for.
  // Every page lets go of the slave device (request 106 on the project worker), and this
  // returns once they have.
  virtual void NotifyDeleteSlaveDevice(const CString &, const std::function<void()> &) {}
  // On the project worker: every page lets go of what it holds in the ranges, change runs, and
  // the pages bind again by their variable texts; scripts naming the tag id (when not empty)
  // are compiled again.
  virtual void ChangeTagMemory(const CString &, const std::vector<TagMemoryRange> &,
                               const std::function<void()> &change, const std::function<void()> &) {
    change();
  }
  // Writes the tag rows of the project's pages (through AddTagRow), on the project worker.
  virtual void GenerateDBTags() {}
  // Called now and then while the database waits for its worker to stop: on the project
  // worker, runs the two requests above that the database worker may be waiting for.
  virtual void ServeDatabaseWaits() {}
};
