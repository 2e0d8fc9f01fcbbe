// The handle owner, on real kernel handles (events).
#include "platform/UniqueHandle.h"

#include <gtest/gtest.h>

namespace {

// GetHandleInformation fails for a closed handle, which makes it a probe; the flags it fills in
// are not used.
bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != FALSE;
}

TEST(UniqueHandleTest, ResetClosesTheHandleHeldUnlessItIsTheNewOne) {
  enum class ResetTo { TheSame, Another, Nothing };
  struct Case {
    const char* label;
    ResetTo to;
    bool heldStaysOpen;
  } cases[] = {
      {"the handle it holds", ResetTo::TheSame, true},
      {"another handle", ResetTo::Another, false},
      {"no handle", ResetTo::Nothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HANDLE held = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, held);
    HANDLE next = nullptr;
    if (c.to == ResetTo::TheSame) next = held;
    // Created while held is still open, so the two values differ. A handle made after the close
    // could reuse the old value, and IsOpen(held) would then be true by accident.
    if (c.to == ResetTo::Another) next = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
      // The inner block ends the owner's life before the last check.
      UniqueKernelHandle owner(held);
      owner.Reset(next);
      EXPECT_EQ(next, owner.Get());
      EXPECT_EQ(c.heldStaysOpen, IsOpen(held));
      EXPECT_TRUE(next == nullptr || IsOpen(next));
    }
    // What the owner holds at the end is closed with it.
    EXPECT_TRUE(next == nullptr || !IsOpen(next));
  }
}

}  // namespace
