// What each classic definition id makes, and what its variant bits and its three numbers stand for.
#include "Controls/Source/Classic/StandardProcIDs.h"

#include "Controls/Source/Classic/ControlRegistry.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/ByteStream.h"

#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Plexa/BevelButton.h>
#include <Plexa/ChasingArrows.h>
#include <Plexa/CheckBox.h>
#include <Plexa/Clock.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/DisclosureControls.h>
#include <Plexa/FontMenus.h>
#include <Plexa/GroupBox.h>
#include <Plexa/IconView.h>
#include <Plexa/ImageWell.h>
#include <Plexa/International.h>
#include <Plexa/LittleArrows.h>
#include <Plexa/MenuItems.h>
#include <Plexa/PictureView.h>
#include <Plexa/Placard.h>
#include <Plexa/PopupArrow.h>
#include <Plexa/PopupButton.h>
#include <Plexa/ProgressBar.h>
#include <Plexa/PushButton.h>
#include <Plexa/RadioButton.h>
#include <Plexa/RoundButton.h>
#include <Plexa/ScrollBar.h>
#include <Plexa/Separator.h>
#include <Plexa/Slider.h>
#include <Plexa/Tabs.h>
#include <Plexa/TextControls.h>
#include <Plexa/UserPane.h>
#include <Plexa/WindowHeader.h>

#include <algorithm>
#include <climits>

namespace {

using Request = ClassicControlRequest;

constexpr ResType kTabListResourceType = 'tab#';
constexpr ResType kListDescriptionResourceType = 'ldes';
constexpr ControlFontStyleRec kPlainStyle {};

/// Each kind names the variant bits for itself.
constexpr SInt16 kBit0 = 1, kBit1 = 2, kBit2 = 4, kBit3 = 8;

ControlButtonContentInfo ContentOf(ControlContentType inType, std::optional<SInt16> inResourceID)
{
    ControlButtonContentInfo content { inType, { .iconRef = nullptr } };
    if (inResourceID)
        content.u.resID = *inResourceID;
    return content;
}

void MakeButton(Request& ioRequest, ControlRef* outControl)
{
    enum : SInt16 {
        kPush,
        kCheckBox,
        kRadio,
        kTogglingCheckBox,
        kTogglingRadio,
        kNone,
        kIconOnLeft,
        kIconOnRight
    };
    const SInt16 kind = ioRequest.procID & (kBit0 | kBit1 | kBit2);
    const Request& r = ioRequest;
    if (kind == kCheckBox || kind == kTogglingCheckBox) {
        CreateCheckBoxControl(r.window, r.bounds, r.title, r.value, kind == kTogglingCheckBox, outControl);
    } else if (kind == kRadio || kind == kTogglingRadio) {
        CreateRadioButtonControl(r.window, r.bounds, r.title, r.value, kind == kTogglingRadio, outControl);
    } else if (kind != kNone) {
        const ControlButtonContentInfo icon = ContentOf(kControlContentCIconRes, std::exchange(ioRequest.maximum, 0));
        if (kind == kPush)
            CreatePushButtonControl(r.window, r.bounds, r.title, outControl);
        else
            CreatePushButtonWithIconControl(r.window, r.bounds, r.title, &icon, kind, outControl);
    }
}

void MakeScrollBar(Request& r, ControlRef* outControl)
{
    const bool liveTracking = r.Has(kBit1);
    CreateScrollBarControl(r.window, r.bounds, r.value, r.minimum, r.maximum, 0, liveTracking, nullptr, outControl);
}

void MakeBevelButton(Request& r, ControlRef* outControl)
{
    // The minimum packs the behaviours and the type of the content.
    constexpr UInt16 kBehaviorMask = 0x8300, kMenuBehaviorMask = 0x6000;
    const ControlContentType type = static_cast<UInt8>(r.minimum);
    const bool isResource = type >= kControlContentIconSuiteRes && type <= kControlContentPictRes;
    const ControlButtonContentInfo content = ContentOf(type, isResource ? std::optional(r.maximum) : std::nullopt);
    const ControlBevelThickness thickness = r.procID & (kBit0 | kBit1);
    const ControlBevelButtonMenuPlacement placement = r.procID & kBit2;
    CreateBevelButtonControl(r.window, r.bounds, r.title, thickness, r.minimum & kBehaviorMask, &content, r.value,
        r.minimum & kMenuBehaviorMask, placement, outControl);
}

void MakeSlider(Request& r, ControlRef* outControl)
{
    const bool liveTracking = r.Has(kBit0), valueCountsTickMarks = r.Has(kBit1);
    ControlSliderOrientation orientation =
        r.Has(kBit2) ? kControlSliderPointsUpOrLeft : kControlSliderPointsDownOrRight;
    if (r.Has(kBit3))
        orientation = kControlSliderDoesNotPoint;
    CreateSliderControl(r.window, r.bounds, valueCountsTickMarks ? r.minimum : r.value, r.minimum, r.maximum,
        orientation, valueCountsTickMarks ? r.value : 0, liveTracking, nullptr, outControl);
}

void MakeDisclosureTriangle(Request& r, ControlRef* outControl)
{
    const auto orientation = r.Has(kBit0) ? kControlDisclosureTrianglePointLeft : kControlDisclosureTrianglePointRight;
    const bool autoToggles = r.Has(kBit1);
    CreateDisclosureTriangleControl(r.window, r.bounds, orientation, r.title, r.value, false, autoToggles, outControl);
}

void MakeProgressOrRelevanceBar(Request& r, ControlRef* outControl)
{
    if (r.Has(kBit0))
        CreateRelevanceBarControl(r.window, r.bounds, r.value, r.minimum, r.maximum, outControl);
    else
        CreateProgressBarControl(r.window, r.bounds, r.value, r.minimum, r.maximum, false, outControl);
}

void MakeLittleArrows(Request& r, ControlRef* outControl)
{
    CreateLittleArrowsControl(r.window, r.bounds, r.value, r.minimum, r.maximum, 1, outControl);
}

/// Nothing when the resource is missing or of another version. A resource shorter than it says gives the tabs
/// that it holds whole.
std::optional<std::vector<ControlTabInfoRec>> ReadTabList(SInt16 inResourceID)
{
    constexpr size_t kReservedBytes = 6;
    BigEndianReader reader(BytesOfControlResource(kTabListResourceType, inResourceID));
    if (reader.Read<SInt16>() != 0)
        return std::nullopt;
    const SInt16 count = reader.Read<SInt16>();
    if (!reader.Ok())
        return std::nullopt;
    std::vector<ControlTabInfoRec> tabs;
    for (SInt16 left = count; left > 0; --left) {
        ControlTabInfoRec tab {};
        tab.iconSuiteID = reader.Read<SInt16>();
        reader.ReadCountedString(tab.name);
        reader.Skip(kReservedBytes);
        if (!reader.Ok())
            break;
        tabs.push_back(tab);
    }
    return tabs;
}

void MakeTabs(Request& r, ControlRef* outControl)
{
    const auto tabs = ReadTabList(r.value);
    const UInt16 size = r.procID & kBit0, direction = (r.procID & (kBit1 | kBit2)) / kBit1;
    if (!tabs) {
        CreateTabsControl(r.window, r.bounds, size, direction, static_cast<UInt16>(r.maximum), nullptr, outControl);
        return;
    }
    // The tabs are handed over at creation, so that they are laid out once, not once for each tab.
    std::vector<ControlButtonContentInfo> icons;
    std::vector<Ref<KyStringRef>> names;
    std::vector<ControlTabEntry> entries;
    for (const ControlTabInfoRec& tab : *tabs) {
        icons.push_back(tab.iconSuiteID != 0 ? ContentOf(kControlContentIconSuiteRes, tab.iconSuiteID)
                                             : ControlButtonContentInfo {});
        names.push_back(Adopted(KyStringCreateWithPascalString(nullptr, tab.name, GetApplicationTextEncoding())));
    }
    for (size_t tab = 0; tab < tabs->size(); ++tab)
        entries.push_back({ icons[tab].contentType != kControlNoContent ? &icons[tab] : nullptr, names[tab], true });
    CreateTabsControl(
        r.window, r.bounds, size, direction, static_cast<UInt16>(entries.size()), entries.data(), outControl);
}

/// The value of a popup packs how its title looks.
struct PopupTitleLook {
    explicit PopupTitleLook(SInt16 inValue)
        : justification(static_cast<UInt8>(inValue))
        , style(static_cast<Style>(inValue >> CHAR_BIT))
    {
    }

    SInt16 justification;
    Style style;
};

bool IsPopupGroupBox(const Request& r)
{
    return r.Has(kBit1) && !r.Has(kBit0);
}

void MakeGroupBox(Request& r, ControlRef* outControl)
{
    const bool primary = !r.Has(kBit2), hasCheckBox = r.Has(kBit0) && !r.Has(kBit1);
    const PopupTitleLook look(r.value);
    if (IsPopupGroupBox(r))
        CreatePopupGroupBoxControl(r.window, r.bounds, r.title, primary, r.minimum, true, r.maximum, look.justification,
            look.style, outControl);
    else if (hasCheckBox)
        CreateCheckGroupBoxControl(r.window, r.bounds, r.title, r.value, primary, false, outControl);
    else
        CreateGroupBoxControl(r.window, r.bounds, r.title, primary, outControl);
}

void MakePopupButton(Request& r, ControlRef* outControl)
{
    const bool variableWidth = !r.Has(kBit0), listsResources = r.Has(kBit2);
    const PopupTitleLook look(r.value);
    CreatePopupButtonControl(
        r.window, r.bounds, r.title, r.minimum, variableWidth, r.maximum, look.justification, look.style, outControl);

    const ControlRef popup = *outControl;
    const MenuRef menu = popup != nullptr && listsResources ? GetControlPopupMenuHandle(popup) : nullptr;
    if (menu == nullptr)
        return;
    AppendResMenu(menu, static_cast<ResType>(r.refCon));
    if (const UInt16 count = CountMenuItems(menu); count != 0) {
        SetControlVisibility(popup, false, false);
        SetControl32BitMinimum(popup, 1);
        SetControl32BitMaximum(popup, count);
        SetControl32BitValue(popup, 1);
        SetControlVisibility(popup, true, false);
    }
}

void MakePopupArrow(Request& r, ControlRef* outControl)
{
    const ControlPopupArrowOrientation orientation = r.procID & (kBit0 | kBit1);
    const ControlPopupArrowSize size = r.Has(kBit2);
    CreatePopupArrowControl(r.window, r.bounds, orientation, size, outControl);
}

void MakeImageWell(Request& r, ControlRef* outControl)
{
    const bool isResource = r.minimum != kControlNoContent && (r.minimum & kControlContentIsReference) == 0;
    const ControlButtonContentInfo content = ContentOf(r.minimum, isResource ? std::optional(r.value) : std::nullopt);
    CreateImageWellControl(r.window, r.bounds, &content, outControl);
}

void MakePicture(Request& r, ControlRef* outControl)
{
    const ControlButtonContentInfo content = ContentOf(kControlContentPictRes, r.value);
    const bool dontTrack = r.Has(kBit0);
    CreatePictureControl(r.window, r.bounds, &content, dontTrack, outControl);
}

void MakeIcon(Request& r, ControlRef* outControl)
{
    const bool dontTrack = r.Has(kBit0), isSuite = r.Has(kBit1), isReference = r.Has(kBit2);
    ControlButtonContentInfo content =
        ContentOf(isSuite && !isReference ? kControlContentIconSuiteRes : kControlContentCIconRes, r.value);
    if (isReference && !isSuite)
        content = ContentOf(kControlContentIconRef, std::nullopt);
    CreateIconControl(r.window, r.bounds, &content, dontTrack, outControl);
}

void MakeClock(Request& ioRequest, ControlRef* outControl)
{
    const ControlClockType type = ioRequest.procID & (kBit0 | kBit1);
    CreateClockControl(
        ioRequest.window, ioRequest.bounds, type, static_cast<UInt16>(std::exchange(ioRequest.value, 0)), outControl);
}

void MakeUserPane(Request& ioRequest, ControlRef* outControl)
{
    CreateUserPaneControl(
        ioRequest.window, ioRequest.bounds, static_cast<UInt16>(std::exchange(ioRequest.value, 0)), outControl);
}

void MakeWindowHeader(Request& r, ControlRef* outControl)
{
    const bool isListHeader = r.Has(kBit0);
    CreateWindowHeaderControl(r.window, r.bounds, isListHeader, outControl);
}

void MakeDisclosureButton(Request& r, ControlRef* outControl)
{
    const bool autoToggles = r.Has(kBit0);
    CreateDisclosureButtonControl(r.window, r.bounds, r.value, autoToggles, outControl);
}

void MakeRoundButton(Request& r, ControlRef* outControl)
{
    const ControlButtonContentInfo content = ContentOf(kControlNoContent, std::nullopt);
    CreateRoundButtonControl(
        r.window, r.bounds, r.Has(kBit0) ? kControlSizeLarge : kControlSizeNormal, &content, outControl);
}

void MakeEditText(Request& r, ControlRef* outControl)
{
    const bool forDialog = r.Has(kBit0), isPassword = r.Has(kBit1), useInlineInput = r.Has(kBit2);
    if (forDialog)
        CreateEditTextDialogControl(r.window, r.bounds, outControl);
    else
        CreateEditTextControl(r.window, r.bounds, nullptr, isPassword, useInlineInput, &kPlainStyle, outControl);
}

void MakeEditUnicodeText(Request& r, ControlRef* outControl)
{
    const bool isPassword = r.Has(kBit1);
    CreateEditUnicodeTextControl(r.window, r.bounds, nullptr, isPassword, &kPlainStyle, outControl);
}

void MakeShrinkToFitEdit(Request& r, ControlRef* outControl)
{
    constexpr Str255 kNoText {};
    CreateShrinkToFitEditControl(r.window, r.bounds, kNoText, &kPlainStyle, outControl);
}

void MakeStaticText(Request& r, ControlRef* outControl)
{
    constexpr ControlFontStyleRec kWindowFont { kControlUseFontMask, kControlFontWindowFont };
    CreateStaticTextControl(r.window, r.bounds, nullptr,
        r.Has(kControlUsesOwningWindowsFontVariant) ? &kWindowFont : &kPlainStyle, outControl);
}

void MakeScrollingTextBox(Request& r, ControlRef* outControl)
{
    const bool autoScroll = r.Has(kBit0);
    CreateScrollingTextBoxControl(r.window, r.bounds, r.value, autoScroll, r.minimum, r.maximum, 1, outControl);
}

void MakeListBox(Request& r, ControlRef* outControl)
{
    // What lies past the end of the description, or all of one that is missing, reads as zero.
    BigEndianReader reader(r.value != 0 ? BytesOfControlResource(kListDescriptionResourceType, r.value) : ByteSpan {});
    const auto readPaddedFlag = [&] {
        const bool flag = reader.Read<UInt8>() != 0;
        reader.Skip(1);
        return flag;
    };
    reader.Skip(sizeof(SInt16));
    const SInt16 rows = reader.Read<SInt16>(), columns = reader.Read<SInt16>();
    const SInt16 cellHeight = reader.Read<SInt16>(), cellWidth = reader.Read<SInt16>();
    const bool verticalScroll = readPaddedFlag(), horizontalScroll = readPaddedFlag();
    const SInt16 definitionID = reader.Read<SInt16>();
    const bool hasGrowSpace = readPaddedFlag(), autoSize = r.Has(kBit0);

    if (ListDefSpec definition {}; GetListDefSpecFromLDEFID(definitionID, &definition) == noErr)
        CreateListBoxControl(r.window, r.bounds, autoSize, rows, columns, horizontalScroll, verticalScroll, cellHeight,
            cellWidth, hasGrowSpace, &definition, outControl);
}

void MakeDataBrowser(Request& r, ControlRef* outControl)
{
    CreateDataBrowserControl(r.window, r.bounds, static_cast<DataBrowserViewStyle>(r.refCon), outControl);
}

template<OSStatus (*Create)(WindowRef, const Rect*, ControlRef*)>
void MakePlain(Request& r, ControlRef* outControl)
{
    Create(r.window, r.bounds, outControl);
}

/// What is still to be set on the control once it is made.
enum Leftover {
    kNothing = 0,
    kValues = 1,
    kTitle = 2,
    kBoth = kValues | kTitle
};

struct StandardKind {
    SInt16 definitionID;
    void (*make)(Request& ioRequest, ControlRef* outControl);
    Leftover leftover;
};

constexpr StandardKind kStandardKinds[] = {
    { 0, MakeButton, kValues },
    { 1, MakeScrollBar, kTitle },
    { 2, MakeBevelButton, kNothing },
    { 3, MakeSlider, kTitle },
    { 4, MakeDisclosureTriangle, kValues },
    { 5, MakeProgressOrRelevanceBar, kTitle },
    { 6, MakeLittleArrows, kTitle },
    { 7, MakePlain<CreateChasingArrowsControl>, kBoth },
    { 8, MakeTabs, kTitle },
    { 9, MakePlain<CreateSeparatorControl>, kBoth },
    { 10, MakeGroupBox, kValues },
    { 11, MakeImageWell, kTitle },
    { 12, MakePopupArrow, kBoth },
    { 14, MakePlain<CreatePlacardControl>, kBoth },
    { 15, MakeClock, kBoth },
    { 16, MakeUserPane, kBoth },
    { 17, MakeEditText, kBoth },
    { 18, MakeStaticText, kBoth },
    { 19, MakePicture, kTitle },
    { 20, MakeIcon, kBoth },
    { 21, MakeWindowHeader, kBoth },
    { 22, MakeListBox, kTitle },
    { 23, MakeButton, kValues },
    { 24, MakeScrollBar, kTitle },
    { 25, MakePopupButton, kNothing },
    { 26, MakePlain<CreateRadioGroupControl>, kBoth },
    { 27, MakeScrollingTextBox, kTitle },
    { 28, MakeShrinkToFitEdit, kBoth },
    { 29, MakeDataBrowser, kBoth },
    { 30, MakeDisclosureButton, kTitle },
    { 31, MakeRoundButton, kTitle },
    { 57, MakeEditUnicodeText, kTitle },
    { 63, MakePopupButton, kNothing },
};

}

std::optional<StandardControl> CreateStandardControl(ClassicControlRequest& ioRequest)
{
    const auto kind =
        std::ranges::find(kStandardKinds, ioRequest.procID / kVariantsPerDefinition, &StandardKind::definitionID);
    if (kind == std::end(kStandardKinds))
        return std::nullopt;

    StandardControl made;
    kind->make(ioRequest, &made.control);
    made.needsValues = (kind->leftover & kValues) != 0 && !(kind->make == MakeGroupBox && IsPopupGroupBox(ioRequest));
    made.needsTitle = (kind->leftover & kTitle) != 0;
    return made;
}

std::span<const UInt8> BytesOfControlResource(ResType inType, SInt16 inID)
{
    const Handle resource = GetResource(inType, inID);
    if (resource == nullptr || *resource == nullptr)
        return {};
    return { reinterpret_cast<const UInt8*>(*resource), static_cast<size_t>(GetHandleSize(resource)) };
}
