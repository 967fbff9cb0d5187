#include "sdk/project/ProjectRequest.h"

#include "sdk/project/CreationRecords.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

using enum RequestCopy;

bool IsOneOf(int code, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The creation records of codes 22 and 215 that the poster built for the request.
constexpr int kCreateFromTemplate = 22;
constexpr int kCreate3DFromTemplate = 215;

} // namespace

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

RequestCopies GetRequestCopies(int code) {
  if (IsOneOf(code, {8, 9, 10, 15, 23, 58, 62, 110, 111, 114, 219}))
    return {Text, Text, None, None};
  if (IsOneOf(code, {11, 19, 20, 25, 28, 60,  61,  72,  74,  79,  80,  81,  82,  85,  92,
                     93, 94, 95, 97, 98, 106, 107, 108, 120, 129, 130, 132, 200, 224, 226}))
    return {Text, None, None, None};
  if (IsOneOf(code, {16, 17, 24, 59, 89, 90, 133, 216, 217, 222, 223}))
    return {None, Text, Text, None};
  if (IsOneOf(code, {18, 26, 118, 119, 218, 225}))
    return {None, Text, None, None};
  if (IsOneOf(code, {100, 124, 125, 126, 227}))
    return {None, None, Text, None};
  if (IsOneOf(code, {65, 67, 105, 128, 213, 221}))
    return {Value4, Text, None, None};
  if (IsOneOf(code, {66, 131}))
    return {Value4, Text, Text, None};
  if (IsOneOf(code, {3, 4, 5, 6, 38, 39, 204, 205, 206}))
    return {Value4, Value8, None, None};
  if (IsOneOf(code, {7, 203}))
    return {Value4, Value4, None, None};
  if (code == 122)
    return {Value4, Value4, Value1, None};
  if (IsOneOf(code, {32, 33, 34, 35, 36, 37, 208, 209, 210}))
    return {Value4, Value4, Value4, None};
  if (IsOneOf(code, {40, 207}))
    return {Value4, Value2, Value8, None};
  if (IsOneOf(code, {64, 77, 78, 115}))
    return {Value1, None, None, None};
  if (IsOneOf(code, {69, 70, 71, 73, 83, 99}))
    return {Value4, None, None, None};
  if (code == 84)
    return {Text, Value4, Value4, Text};
  if (code == 86)
    return {Text, Value4, Value4, None};
  if (IsOneOf(code, {87, 88, 101, 102}))
    return {Text, Text, Text, Text};
  if (IsOneOf(code, {103, 104}))
    return {Text, None, Text, Text};
  return {};
}

bool IsRendezvousRequest(int code) {
  return IsOneOf(code, {29, 41, 42, 68, 96, 112, 113, 127, 201});
}

RequestGuard GetRequestGuard(int code) {
  if (IsOneOf(code, {11, 12, 14,  20,  21,  22,  30,  31,  55,  56,  57, 63,
                     65, 67, 106, 108, 109, 211, 212, 214, 215, 220, 221}))
    return RequestGuard::Edit;
  if (IsOneOf(code, {43, 44, 45, 46, 47, 48, 54, 66, 100, 107, 126, 131, 227}))
    return RequestGuard::Freeze;
  if (code == 130 || code == 132)
    return RequestGuard::Task;
  return RequestGuard::None;
}

RequestMerge GetRequestMerge(int code) {
  if (code == 40)
    return RequestMerge::AnyTarget;
  if (code == 7 || code == 27 || code == 202 || code == 203)
    return RequestMerge::SameTarget;
  return RequestMerge::None;
}

std::uint8_t GetRequiredSlots(int code) {
  const bool needsTarget =
      (code >= 3 && code <= 7) || code == 19 || code == 27 || (code >= 30 && code <= 40) ||
      (code >= 43 && code <= 57) || (code >= 69 && code <= 83) || code == 115 ||
      IsOneOf(code, {10,  11,  12,  14,  15,  16,  18,  20,  21,  22,  23,  24,  25,
                     26,  58,  59,  60,  61,  63,  89,  90,  100, 114, 129, 130, 132,
                     200, 214, 215, 216, 218, 219, 220, 222, 223, 224, 225, 226, 227}) ||
      (code >= 202 && code <= 212);
  const bool needsFirst =
      IsOneOf(code, {8,   9,   11,  12,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,
                     58,  59,  60,  61,  62,  63,  72,  74,  79,  80,  81,  82,  84,  85,  86,  89,
                     90,  97,  98,  100, 107, 108, 109, 110, 111, 114, 124, 125, 126, 129, 130, 132,
                     133, 200, 214, 215, 216, 217, 218, 219, 220, 222, 223, 224, 225, 226, 227});
  const bool needsSecond = IsOneOf(code, {8, 9, 67, 110, 111, 124, 125, 126, 128, 131, 213, 221});
  const bool needsThird = IsOneOf(code, {18, 131, 218});
  return (needsTarget ? kSlotTarget : 0) | (needsFirst ? kSlotFirst : 0) |
         (needsSecond ? kSlotSecond : 0) | (needsThird ? kSlotThird : 0);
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
  if (nCode == kCreateFromTemplate)
    FreeCreationRecord(static_cast<CSvgNodeBase *>(pFirst));
  if (nCode == kCreate3DFromTemplate)
    FreeCreationRecord(static_cast<CX3DNodeBase *>(pFirst));
  Complete(RequestState::Dropped);
}

void ProjectRequest::Complete(RequestState state, std::any result) {
  if (completion)
    completion->Complete(state, std::move(result));
}

void *ProjectRequest::Keep(Copy &copy, RequestCopy kind, const void *argument) {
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
