// Keyboard-layout documents for the tests, and reading the data that the compiler makes of them.
#pragma once

#include "Keyboards/Source/Compileuchr.h"
#include "Support/KyValues.h"

#include <Platform/KyData.h>
#include <Platform/UnicodeKeyTranslation.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KeyboardTests {

// Gives tests a layout document, compiles such documents into key-translation bytes and replays
// key strokes against them. XML goes through Compile into an owned byte vector, which Field reads
// as raw values and Type hands to UCKeyTranslate. The key codes here match the code attributes in
// kAccentLayout. Dead-key state lives with the caller, between calls to Type.
constexpr UInt16 kKeyA = 0, kKeyS = 1, kKeyD = 2, kKeyE = 14, kKeySpace = 49;
// These are event modifier bits shifted right by eight, the form UCKeyTranslate takes: shiftKey
// 0x200 becomes 2 and rightShiftKey 0x2000 becomes 32.
constexpr UInt32 kShift = 2, kCaps = 4, kOption = 8, kRightShift = 32;

/// A layout with shift and option tables, a dead acute accent on option-E, and one key that types a face.
constexpr std::string_view kAccentLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE keyboard SYSTEM "keylayout.dtd">
<!-- Accents for the tests. -->
<keyboard group="0" id="5000" name="Accent Keys" maxout="2">
  <layouts>
    <layout first="0" last="255" modifiers="mods" mapSet="keys"/>
  </layouts>
  <modifierMap id="mods" defaultIndex="0">
    <keyMapSelect mapIndex="0"><modifier keys=""/></keyMapSelect>
    <keyMapSelect mapIndex="1"><modifier keys="anyShift caps?"/></keyMapSelect>
    <keyMapSelect mapIndex="2"><modifier keys="anyOption"/></keyMapSelect>
  </modifierMap>
  <keyMapSet id="keys">
    <keyMap index="0">
      <key code="0" action="a"/>
      <key code="1" output="&#x0008;"/>
      <key code="2" output="&#x1F600;"/>
      <key code="14" action="e"/>
      <key code="49" output=" "/>
    </keyMap>
    <keyMap index="1">
      <key code="0" output="A"/>
      <key code="14" output="E"/>
      <key code="49" output=" "/>
    </keyMap>
    <keyMap index="2" baseMapSet="keys" baseIndex="0">
      <key code="14" action="acute"/>
    </keyMap>
  </keyMapSet>
  <actions>
    <action id="a"><when state="none" output="a"/><when state="acuted" output="&#xE1;"/></action>
    <action id="e"><when state="none" output="e"/><when state="acuted" output="&#xE9;"/></action>
    <action id="acute"><when state="none" next="acuted"/><when state="acuted" output="&#xB4;"/></action>
  </actions>
  <terminators>
    <when state="acuted" output="&#xB4;"/>
  </terminators>
</keyboard>
)";

struct Compiled {
    SInt32 status = 0;
    std::vector<UInt8> data;
    SInt32 group = 0;
    SInt32 id = 0;
    std::string name;
};

inline Compiled Compile(std::string_view inXML)
{
    Compiled result;
    // Both start as null because the checks below use that, not the status, to decide what was
    // handed over and must be released.
    KyDataRef data = nullptr;
    KyStringRef name = nullptr;
    result.status =
        CompileuchrData(MakeData(inXML.data(), inXML.size()).Get(), &data, &result.group, &result.id, &name);
    if (data != nullptr) {
        const ByteSpan bytes = BytesOfData(data);
        // The bytes are copied before the release, so the result stays valid without the data
        // object.
        result.data.assign(bytes.begin(), bytes.end());
        KyRelease(data);
    }
    if (name != nullptr) {
        result.name = ToStdString(name);
        KyRelease(name);
    }
    return result;
}

// Copies with memcpy because the offset need not be aligned for T. A value that does not fit
// wholly comes back as zero: a UInt32 at offset 6 of 8 bytes would end at 10. Zero can therefore
// also mean that the read was out of range.
template<typename T>
T Field(const std::vector<UInt8>& inData, size_t inOffset)
{
    T value {};
    if (inOffset + sizeof(T) <= inData.size())
        std::memcpy(&value, inData.data() + inOffset, sizeof(T));
    return value;
}

// Points into the vector without copying, so the vector must outlive the result and must not be
// resized meanwhile.
inline const UCKeyboardLayout* LayoutOf(const std::vector<UInt8>& inData)
{
    return reinterpret_cast<const UCKeyboardLayout*>(inData.data());
}

/// The characters of one key stroke, or nothing when the translation fails.
inline std::optional<std::u16string> Type(const std::vector<UInt8>& inData, UInt16 inKey, UInt32 inModifiers,
    UInt32& ioState, OptionBits inOptions = 0, UInt16 inAction = kUCKeyActionDown, UniCharCount inCapacity = 20)
{
    // The buffer holds 20 units, so inCapacity must not exceed that. With kAccentLayout and
    // ioState at 0, option-E gives an empty string and leaves the accent pending in ioState; a
    // plain E with the same ioState then gives U+00E9.
    UniChar characters[20] {};
    UniCharCount length = 0;
    if (UCKeyTranslate(LayoutOf(inData), inData.size(), inKey, inAction, inModifiers, 0, inOptions, &ioState,
            inCapacity, &length, characters)
        != noErr)
        return std::nullopt;
    // The length counts UTF-16 units, so key D's U+1F600 arrives as two, 0xD83D and 0xDE00.
    return std::u16string(reinterpret_cast<const char16_t*>(characters), length);
}

}
