#include "sdk/project/ProjectRequest.h"

#include "sdk/project/CreationRecords.h"

#include <cstring>

void RequestCompletion::Complete(RequestState state, std::any result) {
  {
    std::lock_guard lock(m_mutex);
    if (m_state != RequestState::Pending)
      return;
    m_state = state;
    m_result = std::move(result);
  }
  m_event.Set();
}

RequestState RequestCompletion::GetState() const {
  std::lock_guard lock(m_mutex);
  return m_state;
}

std::any RequestCompletion::GetResult() const {
  std::lock_guard lock(m_mutex);
  return m_result;
}

ProjectRequest::ProjectRequest(int code, const void *first, const void *second, const void *third,
                               const void *target, void *result,
                               std::shared_ptr<RequestCompletion> completion)
    : nCode(code), pResult(result), completion(std::move(completion)) {
  const RequestCopies copies = GetRequestCopies(code);
  pFirst = Keep(m_copies[0], copies.first, first);
  pSecond = Keep(m_copies[1], copies.second, second);
  pThird = Keep(m_copies[2], copies.third, third);
  pTarget = Keep(m_copies[3], copies.target, target);
}

ProjectRequest::~ProjectRequest() {
  if (nCode == kRequestCreateAsync)
    FreeCreationRecord(static_cast<CSvgNodeBase *>(pFirst));
  if (nCode == kRequest3DCreateAsync)
    FreeCreationRecord(static_cast<CX3DNodeBase *>(pFirst));
  Complete(RequestState::Dropped);
}

void ProjectRequest::Complete(RequestState state, std::any result) {
  if (completion)
    completion->Complete(state, std::move(result));
}

void *ProjectRequest::Keep(Copy &copy, RequestCopy kind, const void *argument) {
  using enum RequestCopy;
  if (kind == None || argument == nullptr)
    return const_cast<void *>(argument);
  if (kind == Text) {
    copy.text = static_cast<const char16_t *>(argument);
    return const_cast<char16_t *>(copy.text.GetString());
  }
  const std::size_t size = kind == Value8 ? 8 : kind == Value4 ? 4 : kind == Value2 ? 2 : 1;
  std::memcpy(copy.value, argument, size);
  return copy.value;
}

bool HasRequiredSlots(const ProjectRequest &r) {
  const std::uint8_t needs = GetRequiredSlots(r.nCode);
  return !((needs & kSlotTarget) && r.pTarget == nullptr) &&
         !((needs & kSlotFirst) && r.pFirst == nullptr) &&
         !((needs & kSlotSecond) && r.pSecond == nullptr) &&
         !((needs & kSlotThird) && r.pThird == nullptr);
}
