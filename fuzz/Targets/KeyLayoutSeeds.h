// Small keyboard layouts for the key-layout targets, and a walk over every key of a layout.
#pragma once

#include <Platform/UnicodeKeyTranslation.h>

#include <string_view>

// Supplies layouts as XML text and a walk that drives UCKeyTranslate over a fixed grid of inputs.
// The first layout has a shifted map based on the plain one and a character that needs two UTF-16
// units; the second has dead keys, a range of states and terminators. TranslateEveryKey doesn't
// check the data, so callers pass it only layouts that have already been checked.
inline constexpr std::string_view kSeedLayouts[] = {
    R"(<keyboard group="0" id="1" name="Plain"><layouts><layout first="0" last="0" modifiers="m" mapSet="k"/></layouts>)"
    R"(<modifierMap id="m" defaultIndex="0"><keyMapSelect mapIndex="1"><modifier keys="anyShift caps?"/></keyMapSelect></modifierMap>)"
    R"(<keyMapSet id="k"><keyMap index="0"><key code="0" output="a"/><key code="1" output="&#x1F600;"/></keyMap>)"
    R"(<keyMap index="1" baseMapSet="k" baseIndex="0"><key code="0" output="A"/></keyMap></keyMapSet></keyboard>)",
    R"(<?xml version="1.0"?><keyboard group="0" id="2" name="Dead" maxout="2"><layouts><layout first="0" last="9" modifiers="m" mapSet="k"/></layouts>)"
    R"(<modifierMap id="m" defaultIndex="0"><keyMapSelect mapIndex="0"><modifier keys="command?"/></keyMapSelect></modifierMap>)"
    R"(<keyMapSet id="k"><keyMap index="0"><key code="0" action="a"/><key code="2" action="dead"/><key code="3" output="ab"/>)"
    R"(<key code="4"><action><when state="none" output="x"/><when state="2" through="4" next="10" multiplier="3" output="y"/></action></key></keyMap></keyMapSet>)"
    R"(<actions><action id="a"><when state="none" output="a"/><when state="acute" output="&#xE1;"/></action>)"
    R"(<action id="dead"><when state="none" next="acute"/></action></actions>)"
    R"(<terminators><when state="acute" output="&#xB4;"/><when state="4" output="cd"/></terminators></keyboard>)",
};

/// Every key code, key action and modifier combination, from rest and from each state the layout enters.
inline void TranslateEveryKey(const UCKeyboardLayout* inLayout, size_t inSize)
{
    // Besides rest and small states, these take in the largest 16-bit value and the first one past
    // it.
    constexpr UInt32 kStates[] = { 0, 1, 3, 6, 0xFFFF, 0x10000 };
    // Modifier bits already moved down by eight, so 2 is shift and 0xFF sets all eight.
    constexpr UInt32 kCombinations[] = { 0, 1, 2, 4, 8, 0x22, 0xFF };
    UniCharCount longest = 0;
    UCKeyboardLayoutStringMax(inLayout, inSize, &longest);
    // Goes two past 0x7F, the last 7-bit key code.
    for (UInt16 key = 0; key < 130; ++key) {
        for (const UInt32 combination : kCombinations) {
            for (const UInt32 start : kStates) {
                for (UInt16 action = kUCKeyActionDown; action <= kUCKeyActionDisplay; ++action) {
                    UniChar characters[20];
                    UniCharCount length = 0;
                    // Set again for each call, so no result depends on the state that the call
                    // before left.
                    UInt32 state = start;
                    // The keyboard type cycles through 0, 1 and 2, so key 5 uses type 2. Key-up
                    // passes option 1, which turns dead keys off.
                    UCKeyTranslate(inLayout, inSize, key, action, combination, key % 3, action == kUCKeyActionUp,
                        &state, std::size(characters), &length, characters);
                }
            }
        }
    }
}
