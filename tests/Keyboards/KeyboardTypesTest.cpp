// Keyboard types: the current and last type, their Gestalt value and their physical layouts.

#include <Plexa/InputState.h>
#include <Plexa/KeyboardTypes.h>

#include <Platform/Compatibility.h>

#include <gtest/gtest.h>

namespace {

// Checks three pieces of process-wide keyboard state against one another: the current type, the
// last type and the published Gestalt value. The second test leaves type 198 and the Gestalt value
// -7 behind, so the first has to read before it runs. The third is independent of that state,
// since it passes its types in.
SInt32 GestaltKeyboard()
{
    SInt32 value = -1;
    Gestalt(gestaltKeyboardType, &value);
    return value;
}

TEST(KeyboardTypesTest, TheLastTypeComesFromTheHardwareBeforeAnyKey)
{
    EXPECT_EQ(LMGetKbdLast(), GetKeyboardType());
    EXPECT_EQ(LMGetKbdType(), LMGetKbdLast());
}

TEST(KeyboardTypesTest, SettingTheTypeKeepsTheOldOneAndPublishesANewOne)
{
    const struct {
        UInt8 type;
        SInt32 gestalt;
    } cases[] = { { 1, 5 }, { 5, 9 }, { 10, 17 }, { 19, 2 }, { 0, 0 }, { 20, 20 }, { 198, 198 } };
    for (const auto& c : cases) {
        const UInt8 before = LMGetKbdType();
        LMSetKbdType(c.type);
        EXPECT_EQ(LMGetKbdLast(), before);
        EXPECT_EQ(LMGetKbdType(), c.type);
        EXPECT_EQ(GestaltKeyboard(), c.gestalt) << int(c.type);
    }

    // The table ended on 198, so setting 198 again is a repeat. The values -7 and 3 are markers
    // that show which of the two the repeat overwrites.
    SetGestaltValue(gestaltKeyboardType, -7);
    LMSetKbdLast(3);
    LMSetKbdType(198);
    EXPECT_EQ(LMGetKbdLast(), 198) << "copied even when unchanged";
    EXPECT_EQ(GestaltKeyboard(), -7) << "an unchanged type is not published again";
}

TEST(KeyboardTypesTest, LayoutTypesFoldTheHighTypesOntoThreeFamilies)
{
    // 31, 32 and 33 run ANSI, ISO, JIS, and 191 fits that cycle of three: 191 - 31 = 160,
    // remainder 1, ISO. The cycle restarts at 192, where the old count would give JIS. 201 stands
    // apart, as 201 - 192 = 9 would give ANSI.
    const struct {
        SInt16 type;
        PhysicalKeyboardLayoutType layout;
    } cases[] = {
        { 0, kKeyboardUnknown },
        { 256, kKeyboardUnknown },
        { -3, kKeyboardUnknown },
        { 40, kKeyboardANSI },
        { 31, kKeyboardANSI },
        { 32, kKeyboardISO },
        { 33, kKeyboardJIS },
        { 191, kKeyboardISO },
        { 192, kKeyboardANSI },
        { 193, kKeyboardISO },
        { 194, kKeyboardJIS },
        { 201, kKeyboardJIS },
        { 10, kKeyboardUnknown },
        { 11, kKeyboardUnknown },
        { 14, kKeyboardUnknown },
        { 15, kKeyboardUnknown },
        { 19, kKeyboardUnknown },
        { 208, kKeyboardUnknown },
        { 1, kKeyboardANSI },
        { 4, kKeyboardISO },
        { 18, kKeyboardJIS },
        { 30, kKeyboardJIS },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KBGetLayoutType(c.type), c.layout) << c.type;
}

}
