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
