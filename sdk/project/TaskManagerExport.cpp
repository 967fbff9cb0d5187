// The export of a logic task: its symbol instances in the order that their links feed each
// other, as a UTF-16LE JSON file with a data file of the large input values beside it.
#include "sdk/project/TaskManager.h"

#include "platform/File.h"
#include "sdk/core/JsonBuilder.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>

namespace {

// Input pins of at least this many elements (strings excepted) go to the data file.
constexpr int kBinaryElements = 101;

// Accepts null, so callers can pass the end of a link without checking it first.
CSvgNodeUse *AsUse(CSvgNodeBase *node) {
  return node != nullptr && node->Get_pg_type() == DEF_NODE_USE ? dynamic_cast<CSvgNodeUse *>(node)
                                                                : nullptr;
}

CSvgNodePgPin *AsPin(CSvgNodeBase *node) {
  return node != nullptr && node->Get_pg_type() == DEF_NODE_PG_PIN
             ? dynamic_cast<CSvgNodePgPin *>(node)
             : nullptr;
}

// The pins of a use's symbol instance, in child order.
std::vector<CSvgNodePgPin *> PinsOf(CSvgNodeUse *use) {
  // Only direct children of the instance count as pins. A use whose first child is no symbol gives
  // an empty list.
  std::vector<CSvgNodePgPin *> pins;
  CSvgNodeBase *instance = use->GetFirstChild();
  if (instance == nullptr || instance->Get_pg_type() != DEF_NODE_SYMBOL)
    return pins;
  for (CSvgNodeBase *child = instance->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodePgPin *pin = AsPin(child))
      pins.push_back(pin);
  return pins;
}

// Tells a use without an instance from one whose symbol has no pins. PinsOf is empty for both, and
// IsStartSymbol would then accept both.
bool HasInstance(CSvgNodeUse *use) {
  CSvgNodeBase *instance = use->GetFirstChild();
  return instance != nullptr && instance->Get_pg_type() == DEF_NODE_SYMBOL;
}

// A use names its task in its type attribute, and the comparison is exact.
bool OfTask(CSvgNodeUse *use, const CString &taskId) {
  return use != nullptr && CString(use->Get_type()) == taskId;
}

// A start symbol feeds no other symbol instance: no link between two uses on its pins has it
// as source, and for an interface use no such link touches its pins at all.
bool IsStartSymbol(CSvgNodeUse *use) {
  // In a chain where A feeds B and B feeds C, only C is a start symbol. Links with an end that is
  // not a use are ignored, and a symbol without links is a start too.
  for (CSvgNodePgPin *pin : PinsOf(use))
    for (CSvgNodePgLink *link : *pin->GetLinkList())
      if (AsUse(link->GetFromObject()) != nullptr && AsUse(link->GetToObject()) != nullptr &&
          (link->GetFromObject() == use || use->Get_interface()))
        return false;
  return true;
}

void CollectStartSymbols(CSvgNodeBase *node, const CString &taskId,
                         std::vector<CSvgNodeUse *> &starts) {
  CSvgNodeBase *child = node->GetFirstChild();
  // Definitions are skipped only as the first child, which keeps the symbols defined there from
  // being taken for placed ones.
  if (child != nullptr && child->Get_pg_type() == DEF_NODE_DEFS)
    child = child->GetNextSibling();
  for (; child != nullptr; child = child->GetNextSibling()) {
    CSvgNodeUse *use = AsUse(child);
    if (OfTask(use, taskId) && HasInstance(use) && IsStartSymbol(use))
      starts.push_back(use);
    // Descends into each child whether or not it was taken, so uses inside groups and inside other
    // instances are found. A parent is listed before what it contains.
    CollectStartSymbols(child, taskId, starts);
  }
}

// Orders the symbols so that each comes after every symbol that feeds it, walking back from
// the start symbols along the links into their input pins.
std::vector<CSvgNodeUse *> OrderSymbols(const std::vector<CSvgNodeUse *> &starts,
                                        const CString &taskId) {
  // Filled from the front, because the walk goes from consumers back to their sources. isPlaced
  // mirrors its content for quick lookup.
  std::deque<CSvgNodeUse *> placed;
  std::set<CSvgNodeUse *> isPlaced;
  const auto place = [&](CSvgNodeUse *use) {
    placed.push_front(use);
    isPlaced.insert(use);
  };
  // Start symbols feed nothing, so their order among themselves is free; S1, S2 end up as S2, S1
  // at the back.
  for (CSvgNodeUse *start : starts)
    place(start);
  std::vector<CSvgNodeUse *> frontier = starts;
  // Each round steps one link further back. For A to B to C the deque grows from C to B, C and
  // then A, B, C.
  while (!frontier.empty()) {
    std::vector<CSvgNodeUse *> next;
    for (CSvgNodeUse *symbol : frontier) {
      for (CSvgNodePgPin *pin : PinsOf(symbol)) {
        for (CSvgNodePgLink *link : *pin->GetLinkList()) {
          CSvgNodeUse *candidate = AsUse(link->GetFromObject());
          if (candidate == nullptr || candidate == symbol || !OfTask(candidate, taskId))
            continue;
          // A candidate may be placed only when every symbol of this task that it feeds is placed
          // already, or it could land behind one of its consumers. If A feeds B and D, and B feeds
          // D, then A is passed over from D while B is missing and is reached again through B.
          bool ready = true;
          for (CSvgNodePgPin *own : PinsOf(candidate)) {
            for (CSvgNodePgLink *out : *own->GetLinkList()) {
              CSvgNodeUse *target = AsUse(out->GetToObject());
              // The list of a pin also holds incoming links. Their target is the candidate itself,
              // so they do not hold it back.
              if (target != nullptr && target != candidate && OfTask(target, taskId) &&
                  isPlaced.count(target) == 0)
                ready = false;
            }
          }
          if (!ready)
            continue;
          // A candidate reached over several links enters next more than once; isPlaced keeps it
          // single in the result.
          next.push_back(candidate);
          if (isPlaced.count(candidate) == 0)
            place(candidate);
        }
      }
    }
    frontier = std::move(next);
  }
  return {placed.begin(), placed.end()};
}

// Bytes per element for a variable type code. 0 stands for a code whose values are not written as
// raw memory.
int ElementSize(int code) {
  switch (code) {
  case 0:
  case 1:
    return 4;
  case 2:
    return 8;
  case 3:
    return 1;
  default:
    return 0;
  }
}

// The kinds of entries, each with its own key set.
enum class EntryKind {
  InputUnlinked,   // "in-symbol-" keys ending in "pin-type"
  InputLinkedPage, // "in-symbol-" keys ending in "pin-interface" (per-page export)
  InputLinkedTask, // as above, without the blank before "pin-initial" (per-task export)
  OutputLinked,    // "in-symbol-" keys ending in "pin-interface"
  OutputUnlinked,  // "out-symbol-" keys ending in "pin-type"
};

// The far end of a link as an entry shows it. For an unlinked pin all four stay empty, so the keys
// are still written, with empty values.
struct Linked {
  CString name, id, pin, last;
};

// Writes one JSON file and its data file side by side. Construction opens both, Write fills them
// and Close has to follow, as it reports whether the text was written and removes an unused data
// file. Building an entry can append to the data file, because the entry records the offset of its
// values.
class ExportWriter {
public:
  ExportWriter(const CString &json, const CString &data, bool perPage)
      : m_perPage(perPage), m_dataPath(data) {
    // The two files open independently. If only the data file fails, the JSON is still written and
    // large inputs get the offset -1.
    m_jsonOpen = m_json.Open(json);
    m_dataOpen = m_data.Open(data, qm::BinaryFile::Mode::Write);
  }

  bool IsOpen() const { return m_jsonOpen; }
  std::string LastError() const { return m_json.LastError(); }

  void Write(const std::vector<CSvgNodeUse *> &symbols) {
    // The byte order mark has to be the first character, as it tells a reader how the UTF-16 text
    // is stored.
    static const char16_t bom = 0xFEFF;
    m_json.WriteText(std::u16string_view(&bom, 1));
    m_json.WriteText(u"{\n\"object\":\n[\n");
    // The flag marks the last symbol, which gets no comma after it. With no symbols the array is
    // simply empty.
    for (std::size_t i = 0; i < symbols.size(); ++i)
      WriteSymbol(symbols[i], i + 1 == symbols.size());
    m_json.WriteText(u"]\n}");
  }

  // Closes both files; a data file that stayed empty is deleted. False when the JSON file
  // could not be written.
  bool Close() {
    const bool written = m_json.Close();
    if (m_dataOpen) {
      // The size is read while the file is still open. A run without large inputs leaves it at 0
      // and the file goes; the error code overload keeps a failed removal from throwing.
      const std::int64_t size = m_data.Size();
      m_data.Close();
      if (size < 1) {
        std::error_code ignored;
        std::filesystem::remove(qm::NativePath(m_dataPath), ignored);
      }
    }
    return written;
  }

private:
  void WriteSymbol(CSvgNodeUse *use, bool last) {
    m_json.WriteText(u"\t{\n\t\t\"symbol-name\":\"" + Escape(use->Get_href()) + u"\", \"id\":\"" +
                     Escape(CString(use->Get_id())) + u"\", ");
    // Pins of both directions can be mixed in child order, while the file lists inputs before
    // outputs, so the entries are gathered first.
    std::vector<CString> inputs, outputs;
    for (CSvgNodePgPin *pin : PinsOf(use)) {
      const bool output = CString(pin->Get_pin_type()) == u"output";
      std::vector<CString> &entries = output ? outputs : inputs;
      std::vector<CSvgNodePgLink *> &links = *pin->GetLinkList();
      // An unlinked pin gives one entry. A linked one gives an entry for each link to another
      // symbol, so an output feeding three symbols appears three times.
      if (links.empty()) {
        entries.push_back(Entry(pin, output ? EntryKind::OutputUnlinked : EntryKind::InputUnlinked,
                                Linked{}));
        continue;
      }
      for (CSvgNodePgLink *link : links) {
        // The far end is the target for an output pin and the source for an input pin, and the
        // names below are picked from the same side.
        CSvgNodePgPin *otherPin = output ? link->GetToPin() : link->GetFromPin();
        CSvgNodeUse *other = AsUse(output ? link->GetToObject() : link->GetFromObject());
        if (otherPin == nullptr || other == nullptr || other == use)
          continue;
        const Linked linked{other->Get_href(), CString(other->Get_id()),
                            CString(output ? link->Get_param_to() : link->Get_param_from()),
                            CString(otherPin->Get_auto_interface())};
        const EntryKind kind = output     ? EntryKind::OutputLinked
                               : m_perPage ? EntryKind::InputLinkedPage
                                           : EntryKind::InputLinkedTask;
        entries.push_back(Entry(pin, kind, linked));
      }
    }
    // An empty list is written as the text "none" instead of an empty array, so a reader has to
    // expect either form.
    if (inputs.empty())
      m_json.WriteText(u"\"input\":\"none\",");
    else
      m_json.WriteText(u"\"input\":\n\t\t[\n\t\t\t" + Join(inputs) + u"\n\t\t],");
    if (outputs.empty())
      m_json.WriteText(last ? u"\"output\":\"none\"}\n" : u"\"output\":\"none\"\n\t},\n");
    else
      m_json.WriteText(u"\"output\":\n\t\t[\n\t\t\t" + Join(outputs) +
                       (last ? u"\n\t\t]\n\t}\n" : u"\n\t\t]\n\t},\n"));
  }

  CString Entry(CSvgNodePgPin *pin, EntryKind kind, const Linked &linked) {
    const bool output = kind == EntryKind::OutputLinked || kind == EntryKind::OutputUnlinked;
    // An input with 100 elements is written as text, one with 101 as binary. Outputs carry no
    // values, so they are always marked text.
    const bool binary =
        !output && pin->GetArraySize() >= kBinaryElements && pin->GetVariableType() != 4;
    CString text = u"{\"pin-name\":\"" + Escape(CString(pin->Get_variable())) +
                   u"\", \"pin-type\":\"" + Escape(CString(pin->Get_type())) +
                   u"\", \"pin-save\":\"" + (binary ? u"binary" : u"text") + u"\", ";
    if (binary) {
      CString position;
      // The offset is fixed at the moment the values are appended, so each binary entry points at
      // its own block.
      position.Format(u"%d", AppendData(pin));
      text += u"\"pin-binary-pos\":\"" + position + u"\", ";
    }
    const bool textInput = !output && !binary;
    // Initial values appear only for text inputs; outputs and binary inputs keep the key with an
    // empty value. The blank before "pin-initial" is the one difference in layout between the two
    // linked input kinds.
    text += u"\"pin-shape\":\"" + Escape(pin->GetArrayDimension()) + u"\", \"pin-interface\":\"" +
            Escape(CString(pin->Get_auto_interface())) + u"\", \"pin-datatype\":\"" +
            Escape(CString(pin->Get_auto_datatype())) + u"\"," +
            (kind == EntryKind::InputLinkedTask ? u"" : u" ") + u"\"pin-initial\":\"" +
            (textInput ? Escape(pin->GetValues()) : CString()) + u"\", ";
    // The prefix does not follow the pin's direction: a linked output still writes
    // "in-symbol-name", and only an unlinked output writes "out-symbol-name". Together with the
    // last key this gives "in-symbol-pin-interface" for the one and "out-symbol-pin-type" for the
    // other.
    const CString prefix = kind == EntryKind::OutputUnlinked ? u"out" : u"in";
    const CString lastKey =
        kind == EntryKind::InputUnlinked || kind == EntryKind::OutputUnlinked ? u"type"
                                                                              : u"interface";
    text += u"\"" + prefix + u"-symbol-name\":\"" + Escape(linked.name) + u"\", \"" + prefix +
            u"-symbol-id\":\"" + Escape(linked.id) + u"\", \"" + prefix +
            u"-symbol-pin-name\":\"" + Escape(linked.pin) + u"\", \"" + prefix +
            u"-symbol-pin-" + lastKey + u"\":\"" + Escape(linked.last) + u"\"}";
    return text;
  }

  // Appends the pin's value memory to the data file; the offset it starts at, -1 without a
  // data file or value memory.
  int AppendData(CSvgNodePgPin *pin) {
    if (!m_dataOpen || pin->GetValuePointer() == nullptr)
      return -1;
    // Going to the end first makes Tell return where the new block starts. If the first pin has
    // 200 elements of code 2, it takes bytes 0 to 1599 and the next pin gets 1600.
    m_data.Seek(0, qm::BinaryFile::Origin::End);
    const std::int64_t position = m_data.Tell();
    const int size = ElementSize(pin->GetVariableType());
    // The count is widened before the multiplication, so the product is formed in size_t. A type
    // without an element size writes nothing but still gets the current offset.
    if (size > 0)
      m_data.Write(pin->GetValuePointer(), static_cast<std::size_t>(pin->GetArraySize()) * size);
    return static_cast<int>(position);
  }

  static CString Escape(const CString &text) { return CJsonBuilder::Escape(text); }

  static CString Join(const std::vector<CString> &entries) {
    CString joined;
    for (std::size_t i = 0; i < entries.size(); ++i)
      joined += (i == 0 ? u"" : u",\n\t\t\t") + entries[i];
    return joined;
  }

  bool m_perPage;
  CString m_dataPath;
  qm::FileWriter m_json;
  qm::BinaryFile m_data;
  bool m_jsonOpen = false;
  bool m_dataOpen = false;
};

// The name of a page's file pair: its file path in lower case, every ".svg" removed, after the
// last backslash.
CString PageExportName(const CString &fileName) {
  // "Pages\Main.SVG" becomes "pages\main.svg", then "pages\main", then "main". Lowering comes
  // first so that the extension is found in any case. Pages of the same name in different folders
  // end up with one name, which the export checks for.
  CString name = fileName;
  name.MakeLower();
  name.Replace(u".svg", u"");
  const int slash = name.ReverseFind(u'\\');
  return slash >= 0 ? name.Mid(slash + 1) : name;
}

} // namespace

void CTaskManager::ExportLogicTask(TaskStruct &task) {
  // The built-in logic task has no files to export, and without a project there is no folder to
  // write to.
  if (task.id == u"logic_svg" || m_pProject == nullptr)
    return;
  const CString folder = m_pProject->GetProjectPath() + u"task\\" + task.id + u"\\";
  // Old files go first, so that a page removed or renamed since the last export leaves none
  // behind.
  qm::DeleteMatchingFiles(folder + u"*.json");
  qm::DeleteMatchingFiles(folder + u"*.dat");
  const auto write = [&](const CString &name, const std::vector<CSvgNodeUse *> &symbols,
                         bool perPage) {
    ExportWriter writer(folder + name + u".json", folder + name + u".dat", perPage);
    if (writer.IsOpen())
      writer.Write(symbols);
    // Close stands first in the condition so that it runs even when the JSON file never opened;
    // otherwise the data file would not be closed and removed here.
    if (!writer.Close() || !writer.IsOpen()) {
      CString message;
      message.Format(u"error : Could not write the logic task file (%s).",
                     (folder + name + u".json").GetString());
      Report(message, CString());
    }
  };
  CDataPageHandler &pages = m_pProject->GetPageHandler();
  // Held until the export ends, because the ordering and the writing follow raw node pointers into
  // the pages.
  qm::ScopedLock lock(pages.GetLock());
  if (task.taskType == 3) {
    std::set<CString> names;
    for (const auto &page : pages.GetPageList()) {
      const CString name = PageExportName(CString(page->szFileName));
      // The first page in the list keeps the name. Writing a second one would overwrite its file
      // pair.
      if (!names.insert(name).second) {
        CString message;
        message.Format(u"error : %s - The page %s exports under the name of an earlier page (%s); "
                       u"it is not exported.",
                       task.id.GetString(), page->szFileName, name.GetString());
        Report(message, CString());
        continue;
      }
      std::vector<CSvgNodeUse *> starts;
      if (page->nKind == 0 && page->pSvgHandler && page->pSvgHandler->GetRootObject())
        CollectStartSymbols(page->pSvgHandler->GetRootObject(), task.id, starts);
      // Also runs for a page that was not searched, which then gets a file with an empty object
      // list.
      write(name, OrderSymbols(starts, task.id), true);
    }
    return;
  }
  // Start symbols of all searched pages are pooled and ordered together into one file named after
  // the task.
  std::vector<CSvgNodeUse *> starts;
  for (const auto &page : pages.GetPageList())
    if (page->nKind == 0 && page->pSvgHandler && page->pSvgHandler->GetRootObject())
      CollectStartSymbols(page->pSvgHandler->GetRootObject(), task.id, starts);
  write(task.id, OrderSymbols(starts, task.id), false);
}
