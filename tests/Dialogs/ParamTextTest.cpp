// The parameter texts that citations stand for.

#include "Dialogs/Source/ParamText.h"
#include "Dialogs/DialogGlobals.h"
#include "Support/FreshProcess.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>
#include <string>

namespace {

// A counted string keeps its length in byte 0 and its characters after it, so "\x03one" gives the
// three characters "one" and a zero length gives an empty string.
std::string Text(ConstStr255Param inString)
{
    return { reinterpret_cast<const char*>(inString) + 1, inString[0] };
}

TEST(ParamTextTest, NullKeepsATextAndUnsetOnesReadEmpty)
{
    // No call unsets a text: the unset ones are those of a process where none was set.
    if (RanInFreshProcess())
        return;
    Str255 out0 {}, out1 {}, out2 {}, out3 {};
    // Both lengths start at 9 so that the checks below prove a write: a buffer left alone would
    // read as nine zero bytes, not as an empty string.
    out0[0] = out3[0] = 9;
    GetParamText(out0, nullptr, nullptr, out3);
    EXPECT_EQ(Text(out0), "");
    EXPECT_EQ(Text(out3), "");
    EXPECT_EQ(GetParamTextString(0), nullptr);

    ParamText(
        reinterpret_cast<ConstStr255Param>("\x03one"), reinterpret_cast<ConstStr255Param>("\x03two"), nullptr, nullptr);
    // Text 0 stays "one", text 1 becomes "TWO", and text 2 is set to a string of length zero. Text
    // 3 has been null in both calls and so is still unset, which only GetParamTextString tells
    // apart from empty.
    ParamText(
        nullptr, reinterpret_cast<ConstStr255Param>("\x03TWO"), reinterpret_cast<ConstStr255Param>("\x00"), nullptr);
    GetParamText(out0, out1, out2, out3);
    EXPECT_EQ(Text(out0), "one");
    EXPECT_EQ(Text(out1), "TWO");
    EXPECT_EQ(Text(out2), "");
    EXPECT_EQ(Text(out3), "");

    ASSERT_NE(GetParamTextString(1), nullptr);
    EXPECT_EQ(Text(*GetParamTextString(1)), "TWO");
    EXPECT_NE(GetParamTextString(2), nullptr);
    EXPECT_EQ(GetParamTextString(3), nullptr);
    EXPECT_EQ(GetParamTextString(-1), nullptr);
    EXPECT_EQ(GetParamTextString(4), nullptr);
}

TEST(ParamTextTest, TheFirstInitialisationOfDialogsLeavesNoTextAndLaterOnesKeepThem)
{
    // Only the process's first initialisation clears the texts.
    if (RanInFreshProcess())
        return;
    ParamText(reinterpret_cast<ConstStr255Param>("\x03one"), nullptr, nullptr, nullptr);
    // Taken before InitDialogs clears the slot, this handle is the only way left to reach the
    // text, so the test disposes of it.
    const StringHandle held = GetParamTextString(0);
    InitDialogs();
    for (SInt16 index = 0; index < kParamTextCount; ++index)
        EXPECT_EQ(GetParamTextString(index), nullptr) << index;
    EXPECT_EQ(Text(*held), "one") << "a handle given out earlier is not disposed of";
    DisposeHandle(reinterpret_cast<Handle>(held));

    ParamText(reinterpret_cast<ConstStr255Param>("\x03two"), nullptr, nullptr, nullptr);
    InitDialogs();
    ASSERT_NE(GetParamTextString(0), nullptr);
    EXPECT_EQ(Text(*GetParamTextString(0)), "two");
}

}
