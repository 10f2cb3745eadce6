#include "platform/windows/end_request.h"

#include <atomic>

namespace pivrak {

namespace {

std::atomic<bool> endFlag{false};
HANDLE endSignal = nullptr;  // manual reset: every wait after the request ends at once

}  // namespace

bool endRequested() { return endFlag.load(std::memory_order_relaxed); }

HANDLE endEvent() { return endSignal; }

DWORD waitUnlessEnded(HANDLE object, DWORD milliseconds) {
  const HANDLE handles[] = {object, endSignal};
  const DWORD count = endSignal != nullptr ? 2 : 1;
  return WaitForMultipleObjects(count, handles, FALSE, milliseconds);
}

void prepareEndRequest() {
  if (endSignal == nullptr) endSignal = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

void requestEnd() {
  endFlag = true;
  SetEvent(endSignal);
}

}  // namespace pivrak
