// What the migration of the earlier release's preferences reads: the user's encoding file, and the stored default
// input method of a class, an XML property list of any shape.

#include "FuzzTarget.h"

#include "TextServicesMgr/Sources/PreferenceMigration.h"

#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>

namespace {

constexpr ScriptCode kJapanese = 1;

void ReadStoredDefault(ByteSpan inXML)
{
    KyDataRef data = KyDataCreate(nullptr, inXML.data(), static_cast<KyIndex>(inXML.size()));
    KyPropertyListRef list = KyPropertyListCreateFromXMLData(nullptr, data, 0, nullptr);
    KyRelease(data);
    if (list == nullptr)
        return;
    Str255 name {};
    ComponentDescription description {};
    ParseOldDefaultInputMethodEntry(list, name, &description);
    KyPreferencesSetValue(KYSTR("OrvelDefaultInputMethodOfClass"), list, KYSTR("orvel.Plexa"),
        kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    Component component = nullptr;
    UpdatePrefsReadDefaultInputMethodOfClass(kJapanese, &component);
    KyRelease(list);
}

void Run(ByteSpan inInput)
{
    if (inInput.empty())
        return;
    const ByteSpan rest = inInput.subspan(1);
    if (inInput[0] % 2 == 0)
        ParseUserTextEncoding(reinterpret_cast<const char*>(rest.data()), rest.size());
    else
        ReadStoredDefault(rest);
}

std::vector<UInt8> Seed(UInt8 inKind, std::string_view inText)
{
    std::vector<UInt8> bytes { inKind };
    bytes.insert(bytes.end(), inText.begin(), inText.end());
    return bytes;
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    const std::string entry = "<array><string>Kana</string><string>...tsvcinpmtest</string><integer>33024</integer>"
                              "</array>";
    return {
        Seed(0, "0x1:0x0"),
        Seed(0, "1"),
        Seed(1, std::string(kHeader) + entry + "</plist>"),
        Seed(1,
            std::string(kHeader) + "<dict><key>inpm</key><dict><key>smJapanese</key>" + entry
                + "</dict></dict></plist>"),
    };
}

}

PLEXA_FUZZ_TARGET(MigrationPreferences, Run, Seeds);
