// The library's own resources: the about dialog, the library's version and the text list definition.
#include "Dialogs/LibraryResources.h"

#include "Support/ByteStream.h"

#include <Plexa/Dialogs.h>
#include <Plexa/Lists.h>

#include <climits>
#include <string_view>

namespace {

constexpr ResType kTemplateType = 'DLOG', kExtensionType = 'dlgx', kItemListType = 'DITL', kStringListType = 'STR#';
constexpr ResType kControlTemplateType = 'CNTL', kTextType = 'TEXT', kVersionType = 'vers';
constexpr ResID kVersionID = 1;
constexpr ResType kListDefinitionType = 'LDEF';

/// The text list definition's bytes are never run: the list manager draws a list holding this resource as text.
constexpr std::string_view kTextListDefinition = "Plexa text list definition";

constexpr Rect kAboutBounds { 0, 0, 246, 340 };
constexpr SInt16 kMovableModalProcID = 5;
constexpr UInt16 kOnParentScreen = 0x700A;
constexpr UInt32 kAboutFlags = kDialogFlagsUseThemeBackground | kDialogFlagsUseControlHierarchy
    | kDialogFlagsHandleMovableModal | kDialogFlagsUseThemeControls;
constexpr std::string_view kTemplateTitle = "About";

constexpr Rect kOKRect { 214, 256, 234, 324 }, kIconRect { 16, 154, 48, 186 }, kNameRect { 56, 20, 74, 320 },
    kVersionRect { 78, 20, 94, 320 }, kCreditsRect { 102, 20, 182, 320 }, kRightsRect { 188, 20, 204, 320 };
constexpr SInt16 kAutoScrollingTextBoxProcID = 433;
constexpr SInt16 kTicksBeforeScrolling = 120, kTicksBetweenSteps = 4;

constexpr std::string_view kStrings[] = { "About Plexa", "Plexa", "Version " PLEXA_VERSION_TEXT,
    "Copyright the Plexa developers" };
constexpr std::string_view kCredits = "Plexa is a toolbox for the windows, menus, controls, dialogs and text of "
                                      "desktop applications.\rDesign, code and artwork: the Plexa developers.";
constexpr UInt8 kDevelopmentStage = 0x20;
constexpr SInt16 kVersionRegion = 0;

constexpr unsigned kDecimalBase = 10;
constexpr unsigned kDigitBits = 4;

/// Two decimal digits in a byte, each in four bits: the last digit of each number.
constexpr UInt8 PackDigits(unsigned inHigh, unsigned inLow)
{
    return static_cast<UInt8>((inHigh % kDecimalBase) << kDigitBits | inLow % kDecimalBase);
}

BigEndianWriter& WriteCounted(BigEndianWriter& ioWriter, std::string_view inText)
{
    return ioWriter.Write<UInt8>(static_cast<UInt8>(inText.size())).WriteBytes(inText.data(), inText.size());
}

std::vector<UInt8> Template()
{
    BigEndianWriter writer;
    writer.Write<Rect>(kAboutBounds).Write<SInt16>(kMovableModalProcID);
    writer.Write<UInt8>(0).Write<UInt8>(0).Write<UInt8>(0).Write<UInt8>(0);
    writer.Write<SInt32>(0).Write<SInt16>(kAboutDialogID);
    WriteCounted(writer, kTemplateTitle).Align(2);
    writer.Write<UInt16>(kOnParentScreen);
    return writer.Take();
}

std::vector<UInt8> Extension()
{
    BigEndianWriter writer;
    writer.Write<SInt16>(0).Write<UInt32>(kAboutFlags);
    return writer.Take();
}

void WriteItem(BigEndianWriter& ioWriter, UInt8 inType, const Rect& inRect, std::string_view inData)
{
    ioWriter.Write<UInt32>(0).Write<Rect>(inRect).Write<UInt8>(inType);
    WriteCounted(ioWriter, inData).Align(2);
}

void WriteResourceItem(BigEndianWriter& ioWriter, UInt8 inType, const Rect& inRect, ResID inID)
{
    const char id[] = { static_cast<char>(inID >> CHAR_BIT), static_cast<char>(inID) };
    WriteItem(ioWriter, inType, inRect, std::string_view(id, sizeof(id)));
}

/// OK, the icon, the name, the version, the credits and the rights notice.
std::vector<UInt8> ItemList()
{
    constexpr SInt16 kItemCount = 6;
    BigEndianWriter writer;
    writer.Write<SInt16>(kItemCount - 1);
    WriteItem(writer, kButtonItemKind, kOKRect, "OK");
    WriteResourceItem(writer, kIconItemKind | kItemDisableBit, kIconRect, kAboutDialogID);
    WriteItem(writer, kStaticTextItemKind | kItemDisableBit, kNameRect, {});
    WriteItem(writer, kStaticTextItemKind | kItemDisableBit, kVersionRect, {});
    WriteResourceItem(writer, kResourceControlItemKind | kItemDisableBit, kCreditsRect, kAboutDialogID);
    WriteItem(writer, kStaticTextItemKind | kItemDisableBit, kRightsRect, {});
    return writer.Take();
}

std::vector<UInt8> CreditsControl()
{
    BigEndianWriter writer;
    writer.Write<Rect>(kCreditsRect).Write<SInt16>(kAboutDialogID).Write<UInt8>(1).Write<UInt8>(0);
    writer.Write<SInt16>(kTicksBetweenSteps).Write<SInt16>(kTicksBeforeScrolling);
    writer.Write<SInt16>(kAutoScrollingTextBoxProcID).Write<SInt32>(0);
    WriteCounted(writer, {});
    return writer.Take();
}

std::vector<UInt8> Strings()
{
    BigEndianWriter writer;
    writer.Write<SInt16>(static_cast<SInt16>(std::size(kStrings)));
    for (const std::string_view text : kStrings)
        WriteCounted(writer, text);
    return writer.Take();
}

std::vector<UInt8> Version()
{
    BigEndianWriter writer;
    writer.Write<UInt8>(PackDigits(PLEXA_VERSION_MAJOR / kDecimalBase, PLEXA_VERSION_MAJOR));
    writer.Write<UInt8>(PackDigits(PLEXA_VERSION_MINOR, PLEXA_VERSION_PATCH));
    writer.Write<UInt8>(kDevelopmentStage).Write<UInt8>(0).Write<SInt16>(kVersionRegion);
    WriteCounted(writer, PLEXA_VERSION_TEXT);
    WriteCounted(writer, kStrings[2]);
    return writer.Take();
}

void Add(ResType inType, ResID inID, const std::vector<UInt8>& inBytes)
{
    const RMResourceEntry entry { inType, inID, nullptr, inBytes.data(), static_cast<Size>(inBytes.size()) };
    RMAddSystemResource(&entry);
}

}

void ProvideLibraryResources()
{
    static const bool sProvided = [] {
        Add(kTemplateType, kAboutDialogID, Template());
        Add(kExtensionType, kAboutDialogID, Extension());
        Add(kItemListType, kAboutDialogID, ItemList());
        Add(kControlTemplateType, kAboutDialogID, CreditsControl());
        Add(kStringListType, kAboutDialogID, Strings());
        Add(kTextType, kAboutDialogID, std::vector<UInt8>(kCredits.begin(), kCredits.end()));
        Add(kVersionType, kVersionID, Version());
        Add(kListDefinitionType, kTextLDEF, std::vector<UInt8>(kTextListDefinition.begin(), kTextListDefinition.end()));
        return true;
    }();
    (void)sProvided;
}
