// The bevel button's life and its data.

#include "Controls/Definitions/Buttons/PxBevelButton.h"
#include "Support/CallGuard.h"

#include <Plexa/MenuList.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>

namespace {

// CreateBevelButtonControl writes the creation event under these names and Initialize reads them
// back, so the two must agree on both the name and the type of each value.
enum : EventParamName {
    kParamKind = 'ctbk',
    kParamBehavior = 'cbbh',
    kParamMenuID = 'cmid',
    kParamMenuBehavior = 'cmbh',
    kParamMenuPlacement = 'cmpl',
};

// Limits the flags accepted with kControlFontStyleTag: the use-mode bits are removed from what
// theme buttons otherwise allow.
constexpr SInt16 kStyleLimitMask = kButtonStyleLimitMask & ~kControlUseModeMask;
// Ticks run at about 60 a second, so this is a third of a second.
constexpr SInt16 kHoldForMenuTicks = 20;

// BEVEL_KEY(SInt16, MenuID) defines kMenuIDKey with the archive name "PxMenuID". The subject is
// therefore part of the stored format: after renaming one, values archived under the former name
// are no longer found.
#define BEVEL_KEY(Type, subject)                                                                                       \
    constexpr ArchiveKey<Type> k##subject##Key                                                                         \
    {                                                                                                                  \
        "Px" #subject, PX_KEY_LABELS("PxBevelButton", #subject)                                                        \
    }
BEVEL_KEY(SInt16, BevelType);
BEVEL_KEY(SInt16, ContentType);
BEVEL_KEY(SInt16, ContentResID);
BEVEL_KEY(bool, ScaledIcons);
BEVEL_KEY(SInt16, Transform);
BEVEL_KEY(SInt16, ClickBehavior);
BEVEL_KEY(bool, OffsetContents);
BEVEL_KEY(SInt16, GraphicAlignment);
BEVEL_KEY(SInt16, GraphicOffsetX);
BEVEL_KEY(SInt16, GraphicOffsetY);
BEVEL_KEY(SInt16, TextPlacement);
BEVEL_KEY(SInt16, TextAlignment);
BEVEL_KEY(SInt16, TextOffset);
BEVEL_KEY(SInt16, MenuID);
BEVEL_KEY(MenuRef, MenuRef);
BEVEL_KEY(bool, MenuIsCommand);
BEVEL_KEY(bool, MenuIsMultiValue);
BEVEL_KEY(bool, MenuOnRight);
BEVEL_KEY(bool, PopupCenter);
BEVEL_KEY(SInt16, MenuDelay);
BEVEL_KEY(SInt16, MenuValue);

// A missing parameter counts as success, so callers must give the variable its default beforehand.
// Other errors are passed on.
template<typename... Parameter>
OSStatus ReadOptionalParam(EventRef inEvent, Parameter&&... ioParameter)
{
    const OSStatus status = ReadParam(inEvent, ioParameter...);
    return status == eventParameterNotFoundErr ? OSStatus { noErr } : PX_VERIFY(status, "CantGetParameter");
}

SInt16 NotNegative(SInt16 inValue)
{
    return std::max<SInt16>(inValue, 0);
}

// The content type is tried against two name tables: resource types index the first directly,
// handle types index the second after their first constant is subtracted. An empty name means the
// table has no entry for the type, and a type that is in neither prints nothing.
void PrintContent(PxDebugLog& ioLog, const char* inTitle, const ControlButtonContentInfo& inContent)
{
    const PxDebugLog::Section section(ioLog, inTitle);
    const ControlContentType type = inContent.contentType;
    const char* const resource =
        NameAt(type, { "", "Icon Suite Resource ID", "CIcon Resource ID", "PICT Resource ID" });
    const char* const reference = NameAt(type - kControlContentIconSuiteHandle,
        { "Icon Suite Handle", "CIcon Handle", "PICT Handle", "IconRef", "", "DwImageRef" });
    if (type == kControlNoContent)
        ioLog.Write("Text Only\n");
    else if (*resource != '\0')
        ioLog.WriteProperty(resource, "%d", inContent.u.resID);
    else if (*reference != '\0')
        ioLog.WriteProperty(reference, "%lx", Printable(inContent.u.iconRef));
}

void PrintNamed(PxDebugLog& ioLog, const char* inProperty, const char* inName)
{
    if (*inName != '\0')
        ioLog.WriteProperty(inProperty, "%s", inName);
}

}

PX_BUILT_IN_CLASS(_PxBevelButtonRegisterClass, PxBevelButton)

KyStringRef PxBevelButton::GetClassID()
{
    return RegisteredBuiltInClassID<PxBevelButton, PxView>(KYSTR("orvel.PxBevelButton"), "Bevel Button");
}

PxBevelButton::PxBevelButton(PxObjectRef inRef)
    : PxThemeButton(inRef, kControlKindBevelButton, kViewPartButton, kControlStructureMetaPart)
{
    ChangeAutoInvalidateFlags(kOnValue | kOnTitle, 0);
}

// The button's own parameters are read before the base is initialized, because GetBehaviors needs
// fBehavior by then. InitializeCommon comes last, as it uses the menu ID and the menu flags
// gathered here.
OSStatus PxBevelButton::Initialize(EventRef inEvent)
{
    ControlButtonContentInfo content {};
    UInt16 menuBehavior = 0, menuPlacement = 0;
    PX_PROPAGATE(ReadOptionalParam(inEvent, kParamKind, fBevelType));
    PX_PROPAGATE(ReadOptionalParam(inEvent, kParamBehavior, fBehavior));
    PX_PROPAGATE(ReadOptionalParam(inEvent, kEventParamControlIconContent, kEventParamControlIconContent, content));
    PX_PROPAGATE(ReadOptionalParam(inEvent, kParamMenuID, fMenuID));
    PX_PROPAGATE(ReadOptionalParam(inEvent, kParamMenuBehavior, menuBehavior));
    PX_PROPAGATE(ReadOptionalParam(inEvent, kParamMenuPlacement, menuPlacement));
    fContent.Assign(content);
    // This bit has to be copied out before the next statement, whose mask keeps only the toggle
    // and sticky bits.
    fOffsetContents = (fBehavior & kControlBehaviorOffsetContents) != 0;
    fBehavior &= kControlBehaviorToggles | kControlBehaviorSticky;
    fIsCommandMenu = (menuBehavior & kControlBehaviorCommandMenu) != 0;
    fMultiValueMenu = (menuBehavior & kControlBehaviorMultiValueMenu) != 0;
    fMenuOnRight = (menuPlacement & kControlBevelButtonMenuOnRight) != 0;
    // A button that toggles or sticks has a meaning for a plain click, so its menu gets a delay of
    // 20 ticks; a push button gets 0.
    fMenuDelay = fBehavior != kControlBehaviorPushbutton ? kHoldForMenuTicks : 0;
    PX_TRY(PxView::Initialize(inEvent), "CantInitBaseClass");
    InitializeCommon();
    return noErr;
}

// The last step of both ways to initialize. It expects fMenuID, the menu flags and the behaviour
// to be final, and a menu without an ID to be attached already.
void PxBevelButton::InitializeCommon()
{
    if (fMenuID != 0) {
        // A menu already in the menu list belongs to someone else and is only referenced. One that
        // GetMenu has to load from a resource is owned by the button, which disposes of it later.
        const MenuRef listed = GetMenuHandle(fMenuID);
        AttachMenu(listed != nullptr ? listed : GetMenu(fMenuID), listed == nullptr);
    }
    // The condition is stored as a number: 1, the first item, for a single-value menu with items,
    // and 0 for an empty, command or multi-value menu.
    if (fMenuRef != nullptr)
        fMenuValue = IsSingleValueMenu() && CountMenuItems(fMenuRef) > 0;
    const DrawingDisabled quiet(this);
    SetMinimum(kViewValueOff);
    SetMaximum(kViewValueMixed);
    SetValue(kViewValueOff);
    // The value is announced only where it means something: with a menu, or for a sticky or
    // toggling button. A plain push button announces just its title. The menu must be attached
    // before this test, since TracksItself looks at fMenuRef.
    SetAccessibilityAttributes(TracksItself() || Toggles() ? kAATitle | kAAValueMinMax : kAATitle);
}

OSStatus PxBevelButton::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    // The base asks for the behaviours, which depend on the click behaviour.
    ArchiveReader reader(inArchive);
    reader.Get(kBevelTypeKey, fBevelType).Get(kClickBehaviorKey, fBehavior);
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxBevelButton_CantInitializePxView");
    // Only content named by a resource ID can be restored, matching what Encode writes; a handle
    // or reference would mean nothing in another process. A type stored without an ID is given ID
    // 0.
    if (const auto type = reader.Find(kContentTypeKey); type && IsResourceContent(*type))
        fContent.Assign({ *type, { .resID = reader.Find(kContentResIDKey).value_or(0) } });
    reader.Get(kScaledIconsKey, fForceScaledIcons)
        .Get(kTransformKey, fTransform)
        .Get(kOffsetContentsKey, fOffsetContents)
        .Get(kGraphicAlignmentKey, fGraphicAlignment)
        .Get(kGraphicOffsetXKey, fGraphicOffset.h)
        .Get(kGraphicOffsetYKey, fGraphicOffset.v)
        .Get(kTextPlacementKey, fTextPlacement)
        .Get(kTextAlignmentKey, fTextAlignment)
        .Get(kTextOffsetKey, fTextOffset)
        .Get(kMenuIDKey, fMenuID)
        .Get(kMenuIsCommandKey, fIsCommandMenu)
        .Get(kMenuIsMultiValueKey, fMultiValueMenu)
        .Get(kMenuOnRightKey, fMenuOnRight)
        .Get(kPopupCenterKey, fCenterPopupGlyph)
        .Get(kMenuDelayKey, fMenuDelay)
        .Get(kMenuValueKey, fMenuValue);
    // Encode stores the menu itself only when there is no ID. Leak gives up the reader's reference
    // and AttachMenu makes the button its owner. If the result is null it equals the unset
    // fMenuRef, and AttachMenu returns at once.
    if (fMenuID == 0)
        AttachMenu(reader.Find(kMenuRefKey).Leak(), true);
    GetFontStyle(reader, fStyle, "PxBevelButton_CantDecodeFontStyle");
    InitializeCommon();
    return reader.Status();
}

// Values equal to their defaults are left out of the archive. The defaults written here repeat the
// initial values of the members in the class, so a changed initial value has to be changed here as
// well, or a button read back would differ from the one stored.
OSStatus PxBevelButton::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxBevelButton_CantEncodeSuperClass");
    const ControlButtonContentInfo& content = fContent.Spec();
    ArchiveWriter writer(inArchive);
    writer.PutUnless(kBevelTypeKey, fBevelType, kThemeBevelButton)
        .PutIf(IsResourceContent(content.contentType), kContentTypeKey, content.contentType)
        .PutIf(IsResourceContent(content.contentType), kContentResIDKey, content.u.resID)
        .PutUnless(kScaledIconsKey, fForceScaledIcons, false)
        .PutUnless(kTransformKey, fTransform, 0)
        .PutUnless(kClickBehaviorKey, fBehavior, 0)
        .PutUnless(kOffsetContentsKey, fOffsetContents, false)
        .PutUnless(kGraphicAlignmentKey, fGraphicAlignment, 0)
        .PutUnless(kGraphicOffsetXKey, fGraphicOffset.h, 0)
        .PutUnless(kGraphicOffsetYKey, fGraphicOffset.v, 0)
        .PutUnless(kTextPlacementKey, fTextPlacement, 0)
        .PutUnless(kTextAlignmentKey, fTextAlignment, kControlBevelButtonAlignTextCenter)
        .PutUnless(kTextOffsetKey, fTextOffset, 0)
        .PutUnless(kMenuIDKey, fMenuID, 0)
        .PutIf(fMenuID == 0 && fMenuRef != nullptr, kMenuRefKey, fMenuRef.Get())
        .PutUnless(kMenuIsCommandKey, fIsCommandMenu, false)
        .PutUnless(kMenuIsMultiValueKey, fMultiValueMenu, false)
        .PutUnless(kMenuOnRightKey, fMenuOnRight, false)
        .PutUnless(kPopupCenterKey, fCenterPopupGlyph, false)
        .PutUnless(kMenuDelayKey, fMenuDelay, 0)
        .PutUnless(kMenuValueKey, fMenuValue, 0);
    PutFontStyle(writer, fStyle, "PxBevelButton_CantEncodeFontStyleData");
    return writer.Status();
}

void PxBevelButton::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        // The section lives until the inner block ends, so it is closed before the base prints its
        // own information.
        const PxDebugLog::Section section(ioLog, "PxBevelButton");
        ioLog.WriteProperty("Use Window Font", "%s", YesOrNo(UsesWindowFont(*this)));
        PrintContent(ioLog, "Requested Content", fContent.Spec());
        PrintContent(ioLog, "Loaded Content", fContent.Loaded().Info());
        ioLog.WriteProperty("MenuRef", "%lx", Printable(fMenuRef));
        if (fMenuRef != nullptr)
            ioLog.WriteProperty("Menu ID", "%d", fMenuID);
        ioLog.WriteProperty("Menu Value", "%d", fMenuValue);
        PrintNamed(ioLog, "Text Alignment",
            NameAt(fTextAlignment - kControlBevelButtonAlignTextFlushLeft,
                { "Flush Left", "Flush Right", "Sys Direction", "Centered" }));
        ioLog.WriteProperty("Text Offset", "%d", fTextOffset);
        // Subtracting the lowest constant turns the alignment into an index from 0, so the names
        // must stay in the order of the constants. The same holds for the text alignment and
        // placement, and PrintNamed drops the line when the name is empty.
        PrintNamed(ioLog, "Graphic Alignment",
            NameAt(fGraphicAlignment - kControlBevelButtonAlignSysDirection,
                { "Sys Direction", "Center", "Left", "Right", "Top", "Bottom", "Top Left", "Bottom Left", "Top Right",
                    "Bottom Right" }));
        ioLog.WriteProperty("Graphic H Offset", "%d", fGraphicOffset.h);
        ioLog.WriteProperty("Graphic V Offset", "%d", fGraphicOffset.v);
        PrintNamed(ioLog, "Text Placement",
            NameAt(fTextPlacement - kControlBevelButtonPlaceSysDirection,
                { "Sys Direction", "Normally", "Right of Graphic", "Left of Graphic", "Below Graphic",
                    "Above Graphic" }));
        ioLog.WriteProperty("ThemeButtonKind", "%d", fBevelType);
        PrintNamed(ioLog, "Button Behavior", Toggles() ? "Toggles" : IsSticky() ? "Sticky" : "Push Button");
        ioLog.WriteProperty("Menu On Right?", "%s", YesOrNo(fMenuOnRight));
        ioLog.WriteProperty("Command Menu?", "%s", YesOrNo(fIsCommandMenu));
        ioLog.WriteProperty("Multi Value Menu?", "%s", YesOrNo(fMultiValueMenu));
        DisplayDebugInfoForControlFontStyleRec(fStyle, UsesWindowFont(*this), ioLog);
    }
    PxView::PrintDebugInfo(ioLog);
}

// The result follows fBehavior, which is why both initializers fill that member before they call
// the base.
UInt32 PxBevelButton::GetBehaviors()
{
    UInt32 behaviors = PxThemeButton::GetBehaviors() | kPxViewIsMadeForCompositing;
    SetBits(behaviors, kControlHasRadioBehavior, IsSticky());
    SetBits(behaviors, kControlAutoToggles, Toggles());
    return behaviors;
}

// A menu outweighs the click behaviour: a sticky button with a menu is still a menu or pop-up
// button. Without one, sticky is tested before toggling.
KyStringRef PxBevelButton::GetRole()
{
    if (fMenuRef != nullptr)
        return fIsCommandMenu ? KYSTR("AXMenuButton") : KYSTR("AXPopUpButton");
    return IsSticky() ? KYSTR("AXRadioButton") : Toggles() ? KYSTR("AXCheckBox") : KYSTR("AXButton");
}

OSStatus PxBevelButton::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    // One lambda passes the caller's size and buffer along, so each case only picks a value. The
    // value's type sets the size that a client sees, which is why bool members go out as Boolean
    // and the 16-bit delay as SInt32.
    const auto answer = [&](const auto& inValue) { return AnswerData(inValue, inSize, outSize, outBuffer); };
    switch (inTag) {
    case kControlContentTag: return answer(fContent.Spec());
    case kControlBevelButtonTransformTag: return answer(fTransform);
    case kControlBevelButtonTextAlignTag: return answer(fTextAlignment);
    case kControlBevelButtonTextOffsetTag: return answer(fTextOffset);
    case kControlBevelButtonGraphicAlignTag: return answer(fGraphicAlignment);
    case kControlBevelButtonGraphicOffsetTag: return answer(fGraphicOffset);
    case kControlBevelButtonTextPlaceTag: return answer(fTextPlacement);
    case kControlBevelButtonMenuRefTag: return answer(fMenuRef.Get());
    case kControlBevelButtonMenuValueTag: return answer(fMenuValue);
    case kControlBevelButtonIsMultiValueMenuTag: return answer(Boolean { fMultiValueMenu });
    case kControlBevelButtonCenterPopupGlyphTag: return answer(Boolean { fCenterPopupGlyph });
    case kControlBevelButtonScaleIconTag: return answer(Boolean { fForceScaledIcons });
    case kControlBevelButtonKindTag: return answer(fBevelType);
    case kControlBevelButtonLastMenuTag: return answer(fLastMenuID);
    case kControlBevelButtonMenuDelayTag: return answer(SInt32 { fMenuDelay });
    case kControlFontStyleTag: return answer(fStyle);
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    }
}

OSStatus PxBevelButton::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    // Only the lowest bit of the byte counts: 1 and 3 turn the flag on, 0 and 2 turn it off.
    const auto takeFlag = [&](bool& outFlag) {
        return TakeAndSet<Boolean>(inSize, inData, [&](Boolean inByte) { outFlag = (inByte & 1) != 0; });
    };
    switch (inTag) {
    case kControlContentTag:
        // What was cached for the previous icon must not be applied to the new content. It is
        // dropped even if the data is then refused, which costs no more than working it out again.
        fIconStats.reset();
        return TakeAndSet<ControlButtonContentInfo>(inSize, inData, [&](auto inSpec) { fContent.Assign(inSpec); });
    case kControlBevelButtonTransformTag: return TakeData(fTransform, inSize, inData);
    case kControlBevelButtonTextAlignTag: return TakeData(fTextAlignment, inSize, inData);
    case kControlBevelButtonTextOffsetTag:
        // A negative offset is stored as 0 instead of being refused, so -5 becomes 0.
        return TakeAndSet<SInt16>(inSize, inData, [&](SInt16 inBy) { fTextOffset = NotNegative(inBy); });
    case kControlBevelButtonGraphicAlignTag: return TakeData(fGraphicAlignment, inSize, inData);
    case kControlBevelButtonGraphicOffsetTag:
        // Each direction is limited on its own: h of -3 with v of 4 gives h 0 and v 4. The
        // vertical field comes first in a Point, hence the order of the initializer.
        return TakeAndSet<Point>(inSize, inData, [&](Point inBy) {
            fGraphicOffset = { NotNegative(inBy.v), NotNegative(inBy.h) };
        });
    // Goes through SetTextPlacement because a new placement changes the text alignment and offset
    // too.
    case kControlBevelButtonTextPlaceTag:
        return TakeAndSet<SInt16>(inSize, inData, [&](SInt16 inPlace) { SetTextPlacement(inPlace); });
    // Both tags attach a menu; only the owned one also makes the button responsible for disposing
    // of it.
    case kControlBevelButtonMenuRefTag:
    case kControlBevelButtonOwnedMenuRefTag:
        return TakeAndSet<MenuRef>(
            inSize, inData, [&](MenuRef inMenu) { AttachMenu(inMenu, inTag == kControlBevelButtonOwnedMenuRefTag); });
    case kControlBevelButtonMenuValueTag:
        // Without a menu there are no items to limit the value by, so a request of the right size
        // is refused. One of the wrong size goes on to TakeAndSet, as for the other tags.
        if (inSize == sizeof(fMenuValue) && fMenuRef == nullptr)
            return kDataNotSupportedErr;
        // The value is raised to 1 first and then limited to the number of items. With 10 items, 0
        // becomes 1 and 12 becomes 10; with an empty menu the second limit wins and the value is
        // 0.
        return TakeAndSet<SInt16>(inSize, inData,
            [&](SInt32 inItem) { fMenuValue = std::min<SInt32>(std::max(inItem, 1), CountMenuItems(fMenuRef)); });
    case kControlBevelButtonIsMultiValueMenuTag:
        // Null data of the right size is accepted and changes nothing.
        if (inSize == sizeof(Boolean) && inData == nullptr)
            return noErr;
        return TakeAndSet<Boolean>(inSize, inData, [&](Boolean inByte) { SetMultiValueMenu((inByte & 1) != 0); });
    case kControlBevelButtonCenterPopupGlyphTag: return takeFlag(fCenterPopupGlyph);
    case kControlBevelButtonScaleIconTag: return takeFlag(fForceScaledIcons);
    case kControlBevelButtonKindTag: return TakeData(fBevelType, inSize, inData);
    case kControlBevelButtonLastMenuTag: return TakeData(fLastMenuID, inSize, inData);
    case kControlBevelButtonMenuDelayTag:
        // The delay arrives as 32 bits but is kept in 16, so only the low half survives: 65546 is
        // stored as 10.
        return TakeAndSet<SInt32>(inSize, inData, [&](SInt32 inTicks) { fMenuDelay = LowHalf(inTicks); });
    // The title's size depends on the font, so the cached size goes before the new style is taken.
    case kControlFontStyleTag: fLabelSize.reset(); return TakeFontStyle(fStyle, inSize, inData, kStyleLimitMask);
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

// Attaching the menu that is already there changes nothing, ownership included. A null menu
// detaches the current one.
void PxBevelButton::AttachMenu(MenuRef inMenu, bool inOwned)
{
    if (inMenu == fMenuRef)
        return;
    // The reference is replaced before the owned menu, so fMenuRef no longer names the previous
    // menu when that one is disposed of.
    fMenuRef = Retained(inMenu);
    fOwnedMenu.Reset(inOwned ? inMenu : nullptr);
}

// Overwrites the text offset, and for each placement but the normal one the alignment as well. A
// client that wants its own alignment or offset has to set them after the placement.
void PxBevelButton::SetTextPlacement(ControlButtonTextPlacement inPlacement)
{
    fTextPlacement = inPlacement;
    fTextOffset = 0;
    switch (inPlacement) {
    case kControlBevelButtonPlaceSysDirection: fTextAlignment = kControlBevelButtonAlignTextSysDirection; break;
    case kControlBevelButtonPlaceToRightOfGraphic: fTextAlignment = kControlBevelButtonAlignTextFlushLeft; break;
    case kControlBevelButtonPlaceToLeftOfGraphic: fTextAlignment = kControlBevelButtonAlignTextFlushRight; break;
    case kControlBevelButtonPlaceBelowGraphic:
    case kControlBevelButtonPlaceAboveGraphic: fTextAlignment = kControlBevelButtonAlignTextCenter; break;
    }
}

// Switching to one value removes the check marks that the client may have set on several items.
// Switching to many values leaves the marks alone, and neither direction changes fMenuValue.
void PxBevelButton::SetMultiValueMenu(bool inMultiValue)
{
    fMultiValueMenu = inMultiValue;
    if (inMultiValue || fMenuRef == nullptr)
        return;
    // Menu items count from 1, so the loop stops before 0 and an empty menu is skipped.
    for (MenuItemIndex item = CountMenuItems(fMenuRef); item > 0; --item)
        CheckMenuItem(fMenuRef, item, false);
}

OSStatus CreateBevelButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    ControlBevelThickness inThickness, ControlBevelButtonBehavior inBehavior, const ControlButtonContentInfo* inContent,
    MenuID inMenuID, ControlBevelButtonMenuBehavior inMenuBehavior, ControlBevelButtonMenuPlacement inMenuPlacement,
    ControlRef* outControl)
try {
    // Any thickness other than small or large gives the normal bevel.
    const ThemeButtonKind kind = inThickness == kControlBevelButtonSmallBevel ? kThemeSmallBevelButton
        : inThickness == kControlBevelButtonLargeBevel                        ? kThemeLargeBevelButton
                                                                              : kThemeBevelButton;
    return ControlBuilder(inWindow, inBounds, "CantCreateEvent", "CantAddParameter")
        .WithTitle(inTitle)
        .With(kParamKind, kind)
        .With(kParamBehavior, inBehavior)
        .WithRecord(kEventParamControlIconContent, inContent)
        .With(kParamMenuID, inMenuID)
        .With(kParamMenuBehavior, inMenuBehavior)
        .With(kParamMenuPlacement, inMenuPlacement)
        .Create(PxBevelButton::GetClassID(), outControl);
}
// An exception from the body is returned as memFullErr, so none reaches a caller that expects only
// a status. The functions below end the same way.
PX_CATCH(memFullErr)

OSStatus GetBevelButtonMenuValue(ControlRef inButton, SInt16* outValue)
try {
    return GetViewData(inButton, kControlBevelButtonMenuValueTag, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetBevelButtonMenuValue(ControlRef inButton, SInt16 inValue)
try {
    // SetDataSelf limits the value to the menu's items, so 0 does not clear the choice in a menu
    // with items: it selects item 1.
    return SetViewData(inButton, kControlBevelButtonMenuValueTag, inValue);
}
PX_CATCH(memFullErr)

OSStatus GetBevelButtonMenuHandle(ControlRef inButton, MenuRef* outMenu)
try {
    return GetViewData(inButton, kControlBevelButtonMenuRefTag, outMenu);
}
PX_CATCH(memFullErr)

OSStatus GetBevelButtonContentInfo(ControlRef inButton, ControlButtonContentInfo* outContent)
try {
    return GetViewData(inButton, kControlContentTag, outContent);
}
PX_CATCH(memFullErr)

OSStatus SetBevelButtonContentInfo(ControlRef inButton, const ControlButtonContentInfo* inContent)
try {
    // Taking sizeof only uses the type, so inContent is not read here, even when it is null.
    return SetControlData(inButton, kControlNoPart, kControlContentTag, sizeof(*inContent), inContent);
}
PX_CATCH(memFullErr)

OSStatus SetBevelButtonTransform(ControlRef inButton, IconTransformType inTransform)
try {
    return SetViewData(inButton, kControlBevelButtonTransformTag, inTransform);
}
PX_CATCH(memFullErr)

OSStatus SetBevelButtonTextAlignment(ControlRef inButton, ControlButtonTextAlignment inAlignment, SInt16 inHOffset)
try {
    // The two values are set one after the other. If the alignment fails, the offset is not
    // touched; if the offset fails, the new alignment stays. A negative offset is taken as 0.
    PX_TRY(SetViewData(inButton, kControlBevelButtonTextAlignTag, inAlignment), "CantSetTextAlign");
    return SetViewData(inButton, kControlBevelButtonTextOffsetTag, inHOffset);
}
PX_CATCH(memFullErr)

OSStatus SetBevelButtonTextPlacement(ControlRef inButton, ControlButtonTextPlacement inPlacement)
try {
    // This also resets the text offset, so a call to SetBevelButtonTextAlignment belongs after it,
    // not before.
    return SetViewData(inButton, kControlBevelButtonTextPlaceTag, inPlacement);
}
PX_CATCH(memFullErr)

OSStatus SetBevelButtonGraphicAlignment(
    ControlRef inButton, ControlButtonGraphicAlignment inAlignment, SInt16 inHOffset, SInt16 inVOffset)
try {
    // Both checks come before the first change, so a refused call leaves the button as it was.
    // Negative offsets are refused here, although the data tag itself would turn them into 0.
    PX_CHECK(inAlignment >= kControlBevelButtonAlignSysDirection && inAlignment <= kControlBevelButtonAlignBottomRight);
    PX_CHECK(inHOffset >= 0 && inVOffset >= 0);
    PX_TRY(SetViewData(inButton, kControlBevelButtonGraphicAlignTag, inAlignment), "CantSetGraphicAlign");
    // MakePoint takes the horizontal value first, the reverse of the order of the fields in a
    // Point.
    return SetViewData(inButton, kControlBevelButtonGraphicOffsetTag, MakePoint(inHOffset, inVOffset));
}
PX_CATCH(memFullErr)
