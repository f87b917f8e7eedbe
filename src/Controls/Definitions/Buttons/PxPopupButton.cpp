// The pop-up button's life, its data, and how it finds and lets go of its menu.

#include "Controls/Definitions/Buttons/PxPopupButton.h"

#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Plexa/MenuList.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>

#include <climits>

namespace {

// Creates, archives and answers data for a pop-up button, which can also serve as the title of a
// group box, and manages the menu it shows. Initialize and InitializeFromArchive both end up in
// InitializeCommon, which has AcquirePopupMenuRef find the menu by id. A menu can also be bound
// directly through a data tag. fMenu is the menu in use, and fOwnedMenu is set besides when the
// button is responsible for it. Each change of menu goes through SetMenuRefMember, and changes
// that affect measurement drop the layout, which is made again when asked for.
enum : EventParamName {
    kParamMenuID = 'menu',
    kParamVariableWidth = 'varw',
    kParamTitleWidth = 'ttlw',
    kParamTitleJustification = 'ttlj',
    kParamTitleStyle = 'ttls',
    kParamGroupStyle = 'grou',
};

constexpr ArchiveKey<SInt16> kTitleWidthKey { "PxTitleWidth", PX_KEY_LABELS("PxPopupButton", "TitleWidth") };
constexpr ArchiveKey<SInt16> kTitleStyleKey { "PxTitleStyle", PX_KEY_LABELS("PxPopupButton", "TitleStyle") };
constexpr ArchiveKey<SInt16> kJustKey { "PxJustification", PX_KEY_LABELS("PxPopupButton", "TitleJustification") };
constexpr ArchiveKey<bool> kCheckKey { "PxCheckCurrent", PX_KEY_LABELS("PxPopupButton", "CheckCurrent") };
constexpr ArchiveKey<MenuRef> kMenuKey { "PxMenuRef", PX_KEY_LABELS("PxPopupButton", "MenuReference") };
constexpr ArchiveKey<SInt16> kExtraHeightKey { "PxExtraHeight", PX_KEY_LABELS("PxPopupButton", "ExtraHeight") };
constexpr ArchiveKey<bool> kGroupBoxKey { "PxGroupBox", "PxPopupButton_CantEncodeGroupBox",
    "PxPopupButton_CantDecodeIsGroupBox" };
constexpr ArchiveKey<bool> kPrimaryKey { "PxPrimaryGroup", "PxPopupButton_CantEncodePrimaryGroup",
    "PxPopupButton_CantDecodePrimaryGroupBox" };

// Reads the style from its lowest bit up, one name per bit. A style of 5 has the first and third
// bits set and gives "Bold, Underline"; 0 gives "Normal".
std::string NamesOfStyle(Style inStyle)
{
    std::string names;
    for (const char* name : { "Bold", "Italic", "Underline", "Outline", "Shadow", "Condensed", "Extended" }) {
        if ((inStyle & 1) != 0)
            names.append(names.empty() ? "" : ", ").append(name);
        inStyle >>= 1;
    }
    return names.empty() ? "Normal" : names;
}

OSStatus CreatePopupButtonControlCommon(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    OSType inGroupStyle, MenuID inMenuID, Boolean inVariableWidth, SInt16 inTitleWidth, SInt16 inJustification,
    Style inTitleStyle, ControlRef* outControl)
{
    // A title width below kControlPopupButtonMeasuresTitle is sent as 0, while that constant
    // itself passes through and asks for measuring. Of the justification only the low byte counts,
    // with its sign: 0x00FF is sent as -1.
    return ControlBuilder(inWindow, inBounds)
        .With(kParamMenuID, inMenuID)
        .With(kParamVariableWidth, inVariableWidth)
        .With(kParamTitleWidth, inTitleWidth < kControlPopupButtonMeasuresTitle ? SInt16 { 0 } : inTitleWidth)
        .With(kParamTitleJustification, SInt16 { static_cast<SInt8>(inJustification) })
        .With(kParamTitleStyle, typeChar, inTitleStyle)
        .With(kParamGroupStyle, typeType, inGroupStyle)
        .WithTitle(inTitle)
        .Create(PxPopupButton::GetClassID(), outControl);
}

}

PX_BUILT_IN_CLASS(_PxPopupButtonRegisterClass, PxPopupButton)

KyStringRef PxPopupButton::GetClassID()
{
    return RegisteredBuiltInClassID<PxPopupButton, PxView>(KYSTR("orvel.PxPopupButton"), "PxPopupButton");
}

PxPopupButton::PxPopupButton(PxObjectRef inRef)
    : PxThemeButton(inRef, kControlKindPopupButton, kControlPopupButtonPart, kControlStructureMetaPart)
{
    // The control's data holds a copy of the menu reference, kept by SetMenuRefMember. It starts
    // cleared, so it names no menu until one is set.
    SetContrlData(NewHandleClear(sizeof(PopupPrivateData)));
    SetSizeInternal(kControlSizeAuto);
    ChangeAutoInvalidateFlags(kOnValue | kOnTitle, 0);
}

PxPopupButton::~PxPopupButton()
{
    // The menu can outlive the button if something else holds it, so an open one must not keep its
    // command target.
    if (fMenuIsOpen && fMenu != nullptr)
        _SetNextMenuCommandTarget(fMenu, nullptr);
    DisposeHandle(GetContrlData());
    // Cleared after disposal, so that nothing that runs later in the destruction finds a stale
    // handle.
    SetContrlData(nullptr);
}

bool PxPopupButton::HasInvertedBounds() const
{
    // A negative height counts as inverted only when the compatibility switch expects such
    // coordinates.
    return ShouldExpectInvertedVerticalCoords() && GetBounds().size.height < 0;
}

OSStatus PxPopupButton::Initialize(EventRef inEvent)
{
    bool variableWidth = false;
    PX_TRY(ReadParam(inEvent, kParamMenuID, fMenuID), "CantGetParameter");
    PX_TRY(ReadParam(inEvent, kParamVariableWidth, variableWidth), "CantGetParameter");
    PX_TRY(ReadParam(inEvent, kParamTitleWidth, fLabelWidth), "CantGetParameter");
    PX_TRY(ReadParam(inEvent, kParamTitleJustification, fLabelJust), "CantGetParameter");
    PX_TRY(ReadParam(inEvent, kParamTitleStyle, typeChar, fLabelStyle), "CantGetParameter");
    // Unlike the parameters above, this one may be missing, and fGroupStyle then keeps its initial
    // value.
    ReadParam(inEvent, kParamGroupStyle, typeType, fGroupStyle);
    // The menu has to be found before the base is initialized, because its item count sets the
    // control's range.
    PX_TRY(InitializeCommon(variableWidth), "CantInitializeCommon");

    const SInt32 count = fMenu != nullptr ? CountMenuItems(fMenu) : 0;
    // The range is written back into the event for the base to read. A menu of 5 items gives a
    // minimum of 1, a maximum of 5 and a value of 1; an empty or absent menu gives 0 for all
    // three.
    SetParam(inEvent, kEventParamControlMinimum, std::min(count, 1));
    SetParam(inEvent, kEventParamControlMaximum, count);
    SetParam(inEvent, kEventParamControlValue, std::min(count, 1));
    const OSStatus status = PxView::Initialize(inEvent);
    // Drops a layout that may have been made during the base's initialization, whether that
    // succeeded or not.
    fLayout.reset();
    return status;
}

OSStatus PxPopupButton::InitializeCommon(bool inVariableWidth)
{
    // Keeps the id that was asked for, since AcquirePopupMenuRef replaces fMenuID with the id of
    // the menu it finds.
    fMenuResID = fMenuID;
    fIsFixedWidth = !inVariableWidth;
    // The marker becomes a flag and a width of 0, so that it is not taken for a real width later.
    fMeasuresLabel = fLabelWidth == kControlPopupButtonMeasuresTitle;
    if (fMeasuresLabel)
        fLabelWidth = 0;
    fLayout.reset();
    // An id of -1 marks a button without a menu, as in BindMenu and SetDataSelf.
    if (fMenu == nullptr && fMenuResID == kControlPopupButtonNoMenuID)
        fMenuID = -1;
    return PX_VERIFY(AcquirePopupMenuRef(), "cantAcquireMenu");
}

OSStatus PxPopupButton::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    // The base asks for the behaviours, which depend on the group's style.
    ArchiveReader reader(inArchive);
    // Encode writes the primary key only for a secondary group, so a group box without that key is
    // a primary one.
    if (reader.Find(kGroupBoxKey).value_or(false))
        fGroupStyle = reader.Find(kPrimaryKey).value_or(true) ? kPrimaryGroup : kSecondaryGroup;
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxPopupButton_CantInitializePxView");
    fLabelWidth = reader.Find(kTitleWidthKey).value_or(kControlPopupButtonMeasuresTitle);
    // The style is archived in the high byte: bold, which is 1, is stored as 256 and shifted back
    // to 1 here.
    fLabelStyle = static_cast<Style>(reader.Find(kTitleStyleKey).value_or(0) >> CHAR_BIT);
    reader.Get(kJustKey, fLabelJust).Get(kCheckKey, fChecksCurrent).Get(kExtraHeightKey, fExtraHeight);
    // Leak passes the reader's hold on the menu to fOwnedMenu, and SetMenuRefMember takes a
    // separate one for fMenu.
    fOwnedMenu.Reset(reader.Find(kMenuKey).Leak());
    SetMenuRefMember(fOwnedMenu);
    // An archive names no menu by its id: one written without a menu reads back as a pop-up made without one,
    // where looking for menu 0 would fail the whole archive.
    fMenuID = kControlPopupButtonNoMenuID;
    GetFontStyle(reader, fFontStyle, "PxPopupButton_CantDecodeFontStyle");
    // The archive has no key for a variable width, so it follows from the title width: a measured
    // title means a variable one. The comparison has to be made before InitializeCommon replaces
    // the marker by 0.
    PX_PROPAGATE(InitializeCommon(fLabelWidth == kControlPopupButtonMeasuresTitle));
    if (IsGroupBox())
        GetSubviews(reader, *this, "PxPopupButton_CantDecodeEmbeddedSubViews");
    return reader.Status();
}

OSStatus PxPopupButton::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxPopupButton_CantEncodeSuperClass");
    ArchiveWriter writer(inArchive);
    // The menu itself is archived, whether owned or borrowed, and reads back as an owned one. A
    // measured title writes no width, which is how InitializeFromArchive recognizes it.
    writer.PutIf(!fMeasuresLabel, kTitleWidthKey, fLabelWidth)
        .PutUnless(kTitleStyleKey, fLabelStyle << CHAR_BIT, 0)
        .PutUnless(kJustKey, fLabelJust, 0)
        .PutUnless(kCheckKey, fChecksCurrent, true)
        .PutUnless(kMenuKey, fMenu.Get(), nullptr)
        .PutUnless(kExtraHeightKey, fExtraHeight, 0)
        .PutIf(IsGroupBox(), kGroupBoxKey, true)
        .PutIf(fGroupStyle == kSecondaryGroup, kPrimaryKey, false);
    if (IsGroupBox())
        PutSubviews(writer, *this, "PxPopupButton_CantEncodeEmbeddedSubViews");
    PutFontStyle(writer, fFontStyle, "PxPopupButton_CantEncodeFontStyleData");
    return writer.Status();
}

void PxPopupButton::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxPopupButton");
        ioLog.WriteProperty("Menu", "0x%.8lX", Printable(fMenu));
        ioLog.WriteProperty("Variable Width", "%s", YesOrNo(!fIsFixedWidth));
        ioLog.WriteProperty("Title Width", "%d", fLabelWidth);
        ioLog.WriteProperty("Title Width Auto", "%s", YesOrNo(fMeasuresLabel));
        // Justifications are counted from flush left, so the names must follow the order of the
        // constants.
        ioLog.WriteProperty(
            "Title Just", "%s", NameAt(fLabelJust - kThemeTextFlushLeft, { "Left", "Right", "Left", "Center" }));
        ioLog.WriteProperty("Title Style", "%s", NamesOfStyle(fLabelStyle).c_str());
    }
    PxView::PrintDebugInfo(ioLog);
}

UInt32 PxPopupButton::GetBehaviors()
{
    UInt32 behaviors = PxThemeButton::GetBehaviors();
    // These calls also clear a bit when the condition is false, so they override what the base
    // answered for it.
    SetBits(behaviors, kControlHandlesTracking, ShouldPopupReportHandlesTracking());
    SetBits(behaviors, kControlSupportsEmbedding, IsGroupBox());
    SetBits(behaviors, kControlHasSpecialBackground, fGroupStyle == kSecondaryGroup);
    return behaviors;
}

OSStatus PxPopupButton::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    const auto answer = [&](const auto& inValue) { return AnswerData(inValue, inSize, outSize, outBuffer); };
    switch (inTag) {
    case kControlPopupButtonMenuIDTag: return answer(fMenuID);
    case kControlPopupButtonMenuRefTag: return answer(fMenu.Get());
    case kControlFontStyleTag: return answer(fFontStyle);
    case kControlPopupButtonCheckCurrentTag: return answer(Boolean { fChecksCurrent });
    case kControlPopupButtonExtraHeightTag: return answer(fExtraHeight);
    case kControlGroupBoxTitleRectTag:
        // The layout is brought up to date first, because a data change only drops it. A plain
        // pop-up button has no such rectangle and refuses the tag.
        return IsGroupBox() ? answer(ToSkRect(LayoutIfNecessary().buttonAndLabel)) : kDataNotSupportedErr;
    case kControlGroupBoxFrameRectTag:
        return IsGroupBox() ? answer(ToSkRect(LayoutIfNecessary().groupFrame)) : kDataNotSupportedErr;
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    }
}

OSStatus PxPopupButton::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    MenuRef menu = nullptr;
    switch (inTag) {
    // Returns at once, since the check mark calls for no new layout; the tags that break out of
    // the switch do.
    case kControlPopupButtonCheckCurrentTag: return TakeData(fChecksCurrent, inSize, inData);
    case kControlPopupButtonMenuIDTag:
        PX_PROPAGATE(TakeData(fMenuResID, inSize, inData));
        // The old menu has to go before the search, because AcquirePopupMenuRef reuses an owned
        // menu and would otherwise keep showing it under the new id.
        DropMenu();
        fMenuID = fMenuResID == kControlPopupButtonNoMenuID ? -1 : fMenuResID;
        AcquirePopupMenuRef();
        break;
    case kControlPopupButtonMenuRefTag:
    case kControlPopupButtonOwnedMenuRefTag:
        PX_PROPAGATE(TakeData(menu, inSize, inData));
        // Both tags bind the menu in the same way; only the owned one makes the button responsible
        // for releasing it.
        BindMenu(menu, inTag == kControlPopupButtonOwnedMenuRefTag);
        break;
    case kControlFontStyleTag: PX_PROPAGATE(TakeFontStyle(fFontStyle, inSize, inData, kButtonStyleLimitMask)); break;
    case kControlPopupButtonExtraHeightTag: PX_PROPAGATE(TakeData(fExtraHeight, inSize, inData)); break;
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
    InvalidateLayoutAndMenu();
    return noErr;
}

void PxPopupButton::InvalidateLayoutAndMenu()
{
    if (fMenu != nullptr)
        InvalidateMenuSize(fMenu);
    InvalidateLayout();
}

/// A menu of the id in the menu list comes before the button's own copy of the resource.
OSStatus PxPopupButton::AcquirePopupMenuRef()
{
    if (fMenuResID == kControlPopupButtonNoMenuID)
        return noErr;
    MenuRef menu = GetMenuHandle(fMenuID);
    if (menu == nullptr) {
        // A copy that was loaded earlier is used again, so a repeated call does not load the
        // resource twice.
        if (fOwnedMenu == nullptr)
            fOwnedMenu.Reset(GetMenu(fMenuResID));
        menu = fOwnedMenu;
    }
    // Comes before the check, so a failed search leaves no menu bound rather than the previous
    // one.
    SetMenuRefMember(menu);
    PX_REQUIRE(menu != NULL, "GetMenuFailed", resNotFound);
    // A menu's own id can differ from that of its resource, so it is read from the menu.
    fMenuID = GetMenuID(menu);
    return noErr;
}

void PxPopupButton::DropMenu()
{
    SetMenuRefMember(nullptr);
    fOwnedMenu.Reset();
}

// Binding a borrowed menu or null lets go of a different menu owned before. Resetting fOwnedMenu
// to the menu it already holds could release a menu that is still in use, hence the comparison.
void PxPopupButton::BindMenu(MenuRef inMenu, bool inOwned)
{
    // The menu that we own already stays ours, however it is handed in again.
    if (inMenu != fOwnedMenu)
        fOwnedMenu.Reset(inOwned ? inMenu : nullptr);
    SetMenuRefMember(inMenu);
    // The menu no longer comes from an id, so a later AcquirePopupMenuRef returns early and leaves
    // it bound.
    fMenuResID = kControlPopupButtonNoMenuID;
    fMenuID = inMenu != nullptr ? GetMenuID(inMenu) : -1;
}

void PxPopupButton::SetMenuRefMember(MenuRef inMenu)
{
    // fMenu holds a reference of its own, which keeps a borrowed menu alive while it is bound.
    fMenu = Retained(inMenu);
    // Keeps the copy in the control's data in step with fMenu. The handle is null if it could not
    // be allocated, and there is then nothing to update.
    if (const Handle data = GetContrlData())
        reinterpret_cast<PopupPrivateData*>(*data)->mHandle = inMenu;
}

OSStatus CreatePopupButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, MenuID inMenuID,
    Boolean inVariableWidth, SInt16 inTitleWidth, SInt16 inJustification, Style inTitleStyle, ControlRef* outControl)
try {
    return CreatePopupButtonControlCommon(inWindow, inBounds, inTitle, PxPopupButton::kNoGroup, inMenuID,
        inVariableWidth, inTitleWidth, inJustification, inTitleStyle, outControl);
}
PX_CATCH(memFullErr)

OSStatus CreatePopupGroupBoxControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, Boolean inPrimary,
    MenuID inMenuID, Boolean inVariableWidth, SInt16 inTitleWidth, SInt16 inJustification, Style inTitleStyle,
    ControlRef* outControl)
try {
    return CreatePopupButtonControlCommon(inWindow, inBounds, inTitle,
        inPrimary ? PxPopupButton::kPrimaryGroup : PxPopupButton::kSecondaryGroup, inMenuID, inVariableWidth,
        inTitleWidth, inJustification, inTitleStyle, outControl);
}
PX_CATCH(memFullErr)

MenuRef GetControlPopupMenuHandle(ControlRef inControl)
try {
    // The call cannot report an error, so null is returned both when there is no menu and when the
    // control refuses the request.
    MenuRef menu = nullptr;
    PX_VERIFY(GetViewData(inControl, kControlPopupButtonMenuRefTag, &menu));
    return menu;
}
PX_CATCH(nullptr)

void SetControlPopupMenuHandle(ControlRef inControl, MenuRef inMenu)
try {
    // Uses the tag for a borrowed menu, so the caller keeps its own reference and remains
    // responsible for it.
    PX_VERIFY(SetViewData(inControl, kControlPopupButtonMenuRefTag, inMenu));
}
PX_CATCH()

MenuID GetControlPopupMenuID(ControlRef inControl)
try {
    // The answer when the request fails, where a button created without a menu answers -1.
    MenuID menuID = 0;
    PX_VERIFY(GetViewData(inControl, kControlPopupButtonMenuIDTag, &menuID));
    return menuID;
}
PX_CATCH(MenuID {})

void SetControlPopupMenuID(ControlRef inControl, MenuID inMenuID)
try {
    // Leads to SetDataSelf, which lets go of the present menu before it looks for the new one.
    PX_VERIFY(SetViewData(inControl, kControlPopupButtonMenuIDTag, inMenuID));
}
PX_CATCH()
