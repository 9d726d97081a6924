#pragma once
// PZ_ASSERT(condition, why): a precondition a function states, checked in debug and sanitizer
// builds and compiled out of release builds. A failed check is a bug in the caller, never bad
// input: bad input gets an error line and the game goes on, a broken promise stops the program
// where it was broken, naming the condition and the place.

#include <cstdio>
#include <cstdlib>

namespace pz::detail {
[[noreturn]] inline void assertFailed(const char* condition, const char* why, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: PZ_ASSERT(%s) failed: %s\n", file, line, condition, why);
  std::abort();
}
}  // namespace pz::detail

#if defined(PZ_CHECKED) && PZ_CHECKED
#define PZ_ASSERT(condition, why) \
  ((condition) ? static_cast<void>(0) : ::pz::detail::assertFailed(#condition, why, __FILE__, __LINE__))
#else
// Unevaluated, so the condition still compiles and names in it still count as used.
#define PZ_ASSERT(condition, why) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
