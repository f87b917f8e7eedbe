// Input methods for the tests: text-service components registered in the process, each with a bundle folder
// whose information dictionary may declare input modes.
#pragma once

#include "Support/KyValues.h"

#include <Platform/Components.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Plexa/TextServices.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Registers text services inside the test process and writes the bundle folders that describe
// them. RegisterFakeInputMethod makes the component first; given a bundle identifier, it has
// MakeFakeBundle build an information dictionary, which WriteBundleInfo writes out as XML, and
// then ties the folder's URL to the component. The folders go below XDG_DATA_HOME, so that
// variable must be set before a bundle is asked for.
constexpr UInt32 kTextServiceFlag = 0x8000;

// Answers noErr to every request without looking at it, so a call that reaches the component
// succeeds and does nothing.
inline ComponentResult FakeInputMethodEntry(ComponentParameters*, Handle)
{
    return noErr;
}

// A mode given by its name alone is on by default and visible, with no script or icon; an empty
// scriptKey or iconFile leaves that key out of the declaration.
struct FakeMode {
    std::string name;
    bool isDefault = true;
    bool isVisible = true;
    std::string scriptKey = {};
    std::string iconFile = {};
    bool isPrimaryInScript = false;
};

/// Writes a bundle folder's information dictionary.
inline void WriteBundleInfo(const std::filesystem::path& inFolder, KyDictionaryRef inInfo)
{
    const auto xml = Adopted(KyPropertyListCreateXMLData(nullptr, inInfo));
    std::ofstream(inFolder / "Info.xml", std::ios::binary)
        .write(reinterpret_cast<const char*>(KyDataGetBytePtr(xml)), KyDataGetLength(xml));
}

/// A bundle folder with the identifier and, when modes are given, their declaration.
inline std::filesystem::path MakeFakeBundle(const std::string& inBundleID, const std::vector<FakeMode>& inModes)
{
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Components" / (inBundleID + ".bundle");
    std::filesystem::create_directories(folder);
    auto info = MakeMutableDictionary();
    KyDictionarySetValue(info, KYSTR("KyBundleIdentifier"), MakeString(inBundleID));
    // Without modes the declaration is left out altogether, rather than written with an empty
    // list.
    if (!inModes.empty()) {
        auto list = MakeMutableDictionary();
        for (const FakeMode& mode : inModes) {
            auto description = MakeMutableDictionary();
            KyDictionarySetValue(description, KYSTR("tsInputModeDefaultStateKey"), BooleanObject(mode.isDefault));
            KyDictionarySetValue(description, KYSTR("tsInputModeIsVisibleKey"), BooleanObject(mode.isVisible));
            if (!mode.scriptKey.empty())
                KyDictionarySetValue(description, KYSTR("tsInputModeScriptKey"), MakeString(mode.scriptKey));
            if (!mode.iconFile.empty())
                KyDictionarySetValue(description, KYSTR("tsInputModeMenuIconFileKey"), MakeString(mode.iconFile));
            if (mode.isPrimaryInScript)
                KyDictionarySetValue(description, KYSTR("tsInputModePrimaryInScriptKey"), kKyBooleanTrue);
            KyDictionarySetValue(list, MakeString(mode.name), description);
        }
        auto declaration = MakeMutableDictionary();
        KyDictionarySetValue(declaration, KYSTR("tsInputModeListKey"), list);
        KyDictionarySetValue(info, KYSTR("ComponentInputModeDict"), declaration);
    }
    WriteBundleInfo(folder, info);
    return folder;
}

/// Registers a text service of a class and script; with a bundle identifier it gets a bundle. A name that is empty
/// gives the component an empty name.
inline Component RegisterFakeInputMethod(const std::string& inName, OSType inClass, ScriptCode inScript,
    const std::string& inBundleID = {}, const std::vector<FakeMode>& inModes = {}, UInt32 inFlags = kTextServiceFlag)
{
    // The script goes into the flags from bit 8 up: smJapanese is 1, so a flagged Japanese service
    // has 0x8000 | 0x100 = 0x8100, the value that stored entries carry.
    const ComponentDescription description { kTextServiceComponentType, inClass, 'test',
        inFlags | (UInt32(inScript) << 8), 0 };
    // A length byte and then the text: "Kana" gives five bytes, the first of them 4, and an empty
    // name a single zero byte. The length byte limits a name to 255 bytes.
    std::vector<UInt8> pascal { UInt8(inName.size()) };
    pascal.insert(pascal.end(), inName.begin(), inName.end());
    Handle name = NewHandle(Size(pascal.size()));
    std::memcpy(*name, pascal.data(), pascal.size());
    const Component component = RegisterComponent(&description, FakeInputMethodEntry, 0, name, nullptr, nullptr);
    DisposeHandle(name);
    if (!inBundleID.empty()) {
        const auto folder = MakeFakeBundle(inBundleID, inModes);
        const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(folder.c_str()), KyIndex(folder.string().size()), true));
        EXPECT_EQ(SetComponentBundleURL(component, url), noErr);
    }
    return component;
}

/// A length-prefixed name.
struct PName {
    Str255 bytes {};
    explicit PName(const std::string& inText)
    {
        // The text may have at most 255 bytes, the room that Str255 has after its length byte.
        bytes[0] = UInt8(inText.size());
        std::memcpy(bytes + 1, inText.data(), inText.size());
    }
    // Points into this object, so a temporary PName serves as an argument for the length of the
    // call.
    operator ConstStringPtr() const { return bytes; }
};
