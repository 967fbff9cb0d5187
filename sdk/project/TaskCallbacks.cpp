// The callbacks of task modules: tags, variables, arrays, pins and messages of the active
// project.
#include "sdk/project/TaskCallbacks.h"

#include "sdk/core/Dimension.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"
#include "sdk/quillmar/QmrApi.h"

#include <cstring>

namespace {

// A module's text, read up to the bound; null reads as empty.
CString ModuleText(const char16_t *text) {
  if (text == nullptr)
    return CString();
  int length = 0;
  // The bound is tested before the character is read, so a text without terminator is never read
  // past kMaxModuleText.
  while (length < kMaxModuleText && text[length] != u'\0')
    ++length;
  return CString(std::u16string_view(text, static_cast<std::size_t>(length)));
}

bool IsTagName(const CString &name) {
  return name.Left(1) == u"@";
}

// The descriptor of a name: tags on the calling thread, other names through the worker.
VariableStruct ResolveArray(CQMRProject *project, const CString &name) {
  // Stays as constructed when nothing resolves; SetArrayValue tells that by a null pValue.
  VariableStruct var;
  if (project == nullptr)
    return var;
  if (IsTagName(name))
    project->GetDBManager().GetTagVariablePointer(name, &var);
  else
    project->SendRequest(kRequestGetVariablePointer, nullptr, name.GetString(), &var, nullptr);
  return var;
}

// Bytes of one element for a type code. A result of 0 makes SetArrayValue copy nothing, without a
// report.
int ElementSize(int type) {
  switch (type) {
  case 0:
  case 1:
    return 4;
  case 2:
    return 8;
  case 3:
    return 1;
  default:
    return 0; // strings are owned by the project: not copied
  }
}

void Report(CQMRProject *project, const CString &message) {
  project->ReportMessage(message, CString());
}

} // namespace

void CallBack_SetValue(const char16_t *name, double value) {
  CQMRProject *project = GetActiveProject();
  const CString text = ModuleText(name);
  // Only tags take a value here; a project variable is set through SetArrayValue.
  if (project == nullptr || !IsTagName(text))
    return;
  // %f writes six decimals, so 21.5 goes to the database as 21.500000.
  CString formatted;
  formatted.Format(u"%f", value);
  CDBManager &database = project->GetDBManager();
  // A module writes its tags at every run: a missing tag is told once per task until it
  // exists again, not at every run.
  if (TaskStruct *task = CTaskManager::CallingTask()) {
    const int bracket = text.Find(u'[');
    // The subscript is cut off, so @K1.y[2] and @K1.y[3] share the entry @K1.y. The bracket must
    // lie beyond index 1, which leaves at least one character after the @.
    const CString tagId = bracket > 1 ? text.Left(bracket) : text;
    bool exists = false;
    {
      // Held for the lookup alone and released before Setvalue; the tag pointer is only compared
      // with null and not kept.
      qm::ScopedLock lock(database.GetTagLock());
      exists = database.FindTag(tagId) != nullptr;
    }
    // The insert fails when the tag is already noted, and the write ends silently. The first time
    // it succeeds and control goes on to Setvalue, which reports the missing tag: five runs
    // writing a missing @K1.x give one report.
    if (!exists && !task->missingTags.insert(tagId).second)
      return;
    // Forgetting the tag once it exists lets a later deletion be reported again.
    if (exists)
      task->missingTags.erase(tagId);
  }
  database.Setvalue(text, formatted);
}

VariableStruct CallBack_GetValue(const char16_t *name) {
  // Returned unfilled when no project is active: type -1 and a null pValue.
  VariableStruct var;
  if (CQMRProject *project = GetActiveProject())
    project->GetVariablePointer(ModuleText(name), &var);
  return var;
}

VariableStruct CallBack_GetArrayValue(const char16_t *name) {
  return ResolveArray(GetActiveProject(), ModuleText(name));
}

void CallBack_SetArrayValue(const char16_t *name, const void *source, int32_t type, int32_t count) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return;
  CString whole = ModuleText(name);
  // A null source is refused even with a count of 0, unlike in SetReShapeArrayValue.
  if (source == nullptr || count < 0) {
    CString message;
    message.Format(u"error : SetArrayValue refused a null source or a negative count. (%s)",
                   whole.GetString());
    Report(project, message);
    return;
  }
  CString index;
  const int bracket = whole.Find(u'[');
  // Splits @K1.a[2] into @K1.a and [2]. In x[1] the bracket is at index 1, so the text stays whole
  // and is looked up as a name with its subscript.
  if (bracket >= 2) {
    index = whole.Mid(bracket);
    whole = whole.Left(bracket);
  }
  VariableStruct var = ResolveArray(project, whole);
  // A name that does not resolve ends here without a report.
  if (var.pValue == nullptr)
    return;
  // The copy below moves raw bytes and converts nothing, and its element size comes from this
  // type, so both sides must agree.
  if (type != var.type) {
    Report(project, u"warning : SetArrayValue different value type.");
    return;
  }
  const int offset = SubscriptsToFlatIndex(CString(var.dimension), index);
  // Added in 64 bits, since offset plus count could overflow an int. With 10 elements, offset 9
  // and count 1 just fit, while offset 2 and count 9 make 11 and are refused whole; nothing is
  // copied in part.
  if (static_cast<std::int64_t>(offset) + count > var.count) {
    Report(project, u"error : Index is greater than memory dimensions.");
    return;
  }
  const int size = ElementSize(type);
  if (size > 0 && count > 0)
    std::memcpy(static_cast<unsigned char *>(var.pValue) + static_cast<std::size_t>(offset) * size,
                source, static_cast<std::size_t>(count) * size);
}

void CallBack_SetPinInterfaceVariable(const char16_t *pin, void *memory, int32_t type,
                                      int32_t count) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return;
  const CString path = ModuleText(pin);
  if (memory == nullptr || count < 0) {
    CString message;
    message.Format(u"error : Could not set interface variable to pin (%s)", path.GetString());
    Report(project, message);
    return;
  }
  // A count of 0 is accepted and passed on as one element.
  project->SetPinInterfaceVariable(path, memory, type, count == 0 ? 1 : count);
}

void CallBack_SetReShapeArrayValue(const char16_t *pin, const void *memory, int32_t type,
                                   int32_t count) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return;
  const CString path = ModuleText(pin);
  CString message;
  // Tested before the memory, so a tag name gets this message even when the source is null too.
  if (IsTagName(path)) {
    message.Format(u"error : SetReShapeArrayValue function included @ character. (%s)",
                   path.GetString());
    Report(project, message);
    return;
  }
  // Null memory is let through when the count is 0; only a null source that should supply elements
  // is refused.
  if ((memory == nullptr && count > 0) || count < 0) {
    message.Format(u"error : SetReShapeArrayValue refused a null source or a negative count. (%s)",
                   path.GetString());
    Report(project, message);
    return;
  }
  qmrSetReShapeArrayValue(path.GetString(), memory, type, count);
}

void CallBack_PrintMessage(const char16_t *message, const char16_t *second) {
  // With no active project the message is dropped. The second text becomes the report's object,
  // empty when the module passes null.
  if (CQMRProject *project = GetActiveProject())
    project->ReportMessage(ModuleText(message), ModuleText(second));
}
