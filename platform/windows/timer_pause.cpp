#include "platform/windows/timer_pause.h"

#include <algorithm>
#include <chrono>

#include "platform/windows/end_request.h"

// Windows 10 1803 and later; older mingw-w64 headers lack the name.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace pivrak {

namespace {

// The coarse timer's tick, which a plain timer may oversleep by.
constexpr std::int64_t coarseTick = 160'000;  // in 100 ns units

// a * b / c, rounded up, for a * b beyond 64 bits (a pause of 2^32 steps).
std::int64_t scaledUp(std::int64_t a, std::int64_t b, std::int64_t c) {
  return a / c * b + (a % c * b + c - 1) / c;
}

std::int64_t counterNow() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace

TimerPause::TimerPause() {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
  highResolution_ = timer_ != nullptr;
  if (timer_ == nullptr) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  ticksPerSecond_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

TimerPause::~TimerPause() {
  if (timer_ != nullptr) CloseHandle(timer_);
}

void TimerPause::pauseSteps(std::uint32_t steps) {
  constexpr std::int64_t stepMicroseconds = std::chrono::microseconds(step).count();
  const std::int64_t total = static_cast<std::int64_t>(steps) * stepMicroseconds;
  const std::int64_t deadline = counterNow() + scaledUp(total, ticksPerSecond_, 1'000'000);
  for (;;) {
    const std::int64_t left = deadline - counterNow();
    if (left <= 0) return;
    // In 100 ns units, rounded up so that a wake-up never comes early.
    std::int64_t sleep = scaledUp(left, 10'000'000, ticksPerSecond_);
    if (!highResolution_) {
      if (sleep <= coarseTick) {
        SwitchToThread();
        continue;
      }
      sleep -= coarseTick;
    }
    if (!sleepFor(sleep)) return;
  }
}

bool TimerPause::sleepFor(std::int64_t hundredNanoseconds) {
  if (timer_ == nullptr) {
    Sleep(
        static_cast<DWORD>(std::min<std::int64_t>(hundredNanoseconds / 10'000 + 1, INFINITE - 1)));
    return true;
  }
  LARGE_INTEGER due{};
  due.QuadPart = -hundredNanoseconds;  // negative: relative to now
  if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) == FALSE) return false;
  return waitUnlessEnded(timer_, INFINITE) == WAIT_OBJECT_0;
}

}  // namespace pivrak
