/*
 * Tests the label stack: Push and Pop move the current label, Clear empties it, and each other
 * list operation tried here is refused with EHiddenProc while the stack keeps what it holds.
 */
#include "trace/CallStack.h"

#include <functional>
#include <gtest/gtest.h>

TEST(CallStack, PushAndPopKeepTheCurrentLabel) {
    TCallStack stack;
    EXPECT_TRUE(stack.Current().isEmpty());
    stack.Push("A.One");
    stack.Push("A.Two");
    EXPECT_EQ(stack.Current(), "A.Two");
    stack.Pop();
    EXPECT_EQ(stack.Current(), "A.One");
    stack.Pop();
    EXPECT_TRUE(stack.Current().isEmpty());
    // Popping an empty stack leaves the current label empty.
    stack.Pop();
    EXPECT_TRUE(stack.Current().isEmpty());
    EXPECT_EQ(stack.Count(), 0);
}

TEST(CallStack, ClearEmptiesListAndCurrentLabel) {
    TCallStack stack;
    stack.Push("A");
    stack.Push("B");
    stack.Clear();
    EXPECT_TRUE(stack.Current().isEmpty());
    EXPECT_EQ(stack.Count(), 0);
}

// The stack holds one label, so index 0 is in range for Delete, Exchange, Insert and Move, and the
// error checked is the refusal itself rather than a range error.
TEST(CallStack, EveryOtherListOperationRaisesHiddenProc) {
    TCallStack stack;
    stack.Push("Kept");
    const std::vector<std::function<void()>> operations{
        [&] { stack.Add("x"); },       [&] { stack.AddStrings({"x"}); },
        [&] { stack.Delete(0); },      [&] { stack.Exchange(0, 0); },
        [&] { stack.Insert(0, "x"); }, [&] { stack.InsertObject(0, "x", nullptr); },
        [&] { stack.Move(0, 0); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "no error raised";
        } catch (const EHiddenProc& e) {
            EXPECT_EQ(e.message(), "Error - use only push & pop to access stack");
            EXPECT_EQ(e.className(), "EHiddenProc");
        }
    }
    // After all seven refused calls, the one pushed label is still current and still alone.
    EXPECT_EQ(stack.Current(), "Kept");
    EXPECT_EQ(stack.Count(), 1);
}
