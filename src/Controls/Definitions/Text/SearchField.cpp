// The search field: a round one-line field with a search icon at the left (a menu or a plain magnifying glass), a
// cancel icon at the right, and a grey descriptive text while it is empty and not being edited. Clicking an icon
// sends an event to the field; with a menu, the field shows it itself unless a handler of the application takes it.

#include "Appearance/AppearanceCore/ThemeImageMap.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Appearance/AppearanceCore/ThemeMetricValues.h"
#include "Controls/Definitions/StandardControl.h"
#include "Controls/Definitions/Text/UnicodeDualIconTextView.h"
#include "Support/CallGuard.h"
#include "TBObjects/ArchiveKeys.h"

#include <Platform/AXElement.h>
#include <Platform/Displays.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventTargets.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Private/MenusPrivate.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/SearchField.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/ThemeText.h>

#include <new>

namespace {

constexpr ControlKind kSearchFieldKind { kControlKindSignatureOrvel, 'srfd' };
// The part codes identify the icons to the base class. The same codes are compared with the
// focused part, to draw the focus ring and to drop the focus when an icon goes.
constexpr ControlPartCode kSearchPart = 31;
constexpr ControlPartCode kCancelPart = 30;
constexpr OptionBits kNoOptions = 0;
constexpr OptionBits kSendWithoutPropagation = 1;
constexpr DwWindowLevelKey kPopUpMenuLevelKey = 11;
constexpr UInt32 kTitleAttributeID = 4;
constexpr float kCancelFocusThreshold = 0.25f;
constexpr float kPlaceholderGrey = 0.5f;
constexpr PxThemeTextTruncation kTruncateEnd = 2;
// How far a plain magnifying glass lets the text move left, by size, and how far the text of the mini size moves up.
constexpr float kTextFieldNormalHorizontalNoMenuFudge = -5;
constexpr float kTextFieldSmallHorizontalNoMenuFudge = -4;
constexpr float kTextFieldMiniHorizontalNoMenuFudge = -3;
constexpr float kTextFieldVerticalFudgeNormalSize = 0;
constexpr float kTextFieldVerticalFudgeSmallSize = 0;
// Negative, so the text rectangle's top moves up by 1 and its height grows by 1, while its bottom
// edge stays.
constexpr float kTextFieldVerticalFudgeMiniSize = -1;

// Only the search click is handled by the class itself. A cancel click is sent as well, but its
// effect is left to other handlers.
constexpr EventTypeSpec kSearchFieldEvents[] = {
    { kEventClassSearchField, kEventSearchFieldSearchClicked },
};

// Encode writes these keys and InitializeFromArchive reads them. A changed name would no longer
// match the archives already written.
constexpr ArchiveKey<KyStringRef> kDescriptionKey { "PxDescription", "PxSearchField_CantEncodeDescription",
    "PxSearchField_CantDecodeDescription" };
constexpr ArchiveKey<SInt32> kAttributesKey { "PxAttributes", "PxSearchField_CantEncodeAttributes",
    "PxSearchField_CantDecodeAttributes" };
constexpr ArchiveKey<MenuRef> kMenuKey { "PxMenuRef", "PxSearchField_CantEncodeSearchMenu",
    "PxSearchField_CantDecodeSearchMenu" };

/// The theme metrics of one size of the field.
struct SizeMetrics {
    // These are identifiers of theme metrics, not lengths. Metric() looks the length up each time
    // a rectangle is computed.
    ThemeMetric contentHeight, insetTop, insetBottom;
    ThemeMetric leftWithSearch, leftPlain, rightWithCancel, rightPlain;
    ThemeMetric searchWidth, cancelWidth;
    float noMenuFudge;    ///< Added to the text's left edge when the magnifying glass is plain.
    float verticalFudge;  ///< Added to the text rectangle's top, which grows by as much.
    ThemeImageSize image; ///< The icons' image size.
    UInt16 frame;         ///< The round frame's kind.
    ThemeFontID font;     ///< The descriptive text's font.
};

// The initializers go by position, so this table and the two below must follow the member order of
// SizeMetrics.
constexpr SizeMetrics kNormalMetrics { kThemeMetricRoundTextFieldContentHeight,
    kThemeMetricRoundTextFieldContentInsetTop, kThemeMetricRoundTextFieldContentInsetBottom,
    kThemeMetricRoundTextFieldSearchInsetLeft, kThemeMetricRoundTextFieldContentInsetLeft,
    kThemeMetricRoundTextFieldCancelInsetRight, kThemeMetricRoundTextFieldContentInsetRight,
    kThemeMetricSearchFieldSearchIconWidth, kThemeMetricSearchFieldCancelIconWidth,
    kTextFieldNormalHorizontalNoMenuFudge, kTextFieldVerticalFudgeNormalSize, kThemeImageSizeNormal,
    kPxThemeFrameTextFieldRound, kThemeSystemFont };
constexpr SizeMetrics kSmallMetrics { kThemeMetricRoundTextFieldSmallContentHeight,
    kThemeMetricRoundTextFieldSmallContentInsetTop, kThemeMetricRoundTextFieldSmallContentInsetBottom,
    kThemeMetricRoundTextFieldSmallSearchInsetLeft, kThemeMetricRoundTextFieldSmallContentInsetLeft,
    kThemeMetricRoundTextFieldSmallCancelInsetRight, kThemeMetricRoundTextFieldSmallContentInsetRight,
    kThemeMetricSmallSearchFieldSearchIconWidth, kThemeMetricSmallSearchFieldCancelIconWidth,
    kTextFieldSmallHorizontalNoMenuFudge, kTextFieldVerticalFudgeSmallSize, kThemeImageSizeSmall,
    kPxThemeFrameTextFieldRoundSmall, kThemeSmallSystemFont };
constexpr SizeMetrics kMiniMetrics { kThemeMetricRoundTextFieldMiniContentHeight,
    kThemeMetricRoundTextFieldMiniContentInsetTop, kThemeMetricRoundTextFieldMiniContentInsetBottom,
    kThemeMetricRoundTextFieldMiniSearchInsetLeft, kThemeMetricRoundTextFieldMiniContentInsetLeft,
    kThemeMetricRoundTextFieldMiniCancelInsetRight, kThemeMetricRoundTextFieldMiniContentInsetRight,
    kThemeMetricMiniSearchFieldSearchIconWidth, kThemeMetricMiniSearchFieldCancelIconWidth,
    kTextFieldMiniHorizontalNoMenuFudge, kTextFieldVerticalFudgeMiniSize, kThemeImageSizeMini,
    kPxThemeFrameTextFieldRoundMini, kThemeMiniSystemFont };

float Metric(ThemeMetric inMetric)
{
    return static_cast<float>(MetricValue(inMetric));
}

// The overrides tell the base class which icons exist, where they lie and how they are drawn.
// Nearly all of that follows from three things: the attributes, the menu and the control size.
// Code that changes the attributes or the menu must therefore call SyncBounds and Invalidate.
class PxSearchField : public PxDualIconTextView {
public:
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxSearchField, PxView>(KYSTR("orvel.PxSearchField"), "PxSearchField");
    }

    explicit PxSearchField(PxObjectRef inRef)
        : PxDualIconTextView(inRef)
    {
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    KyStringRef GetAccessibleSubRoleSelf(UInt64 inIdentifier) override;
    ControlKind GetKindSelf() override { return kSearchFieldKind; }
    // These are the sizes that Metrics() has tables for.
    bool IsSizeAllowedSelf(ControlSize inSize) override
    {
        return inSize == kControlSizeNormal || inSize == kControlSizeSmall || inSize == kControlSizeMini;
    }

    bool HasLeftIcon() override { return SupportsSearch(); }
    bool HasRightIcon() override { return SupportsCancel(); }
    ControlPartCode GetLeftIconPart() override { return kSearchPart; }
    ControlPartCode GetRightIconPart() override { return kCancelPart; }
    // A menu changes how the icon reacts to the mouse, not whether a click is reported:
    // LeftIconPressed sends the same event in both cases.
    IconBehavior GetLeftIconBehavior() override { return HasMenu() ? kDisplayMenu : kMomentary; }
    KyStringRef GetAccessibilityTitle() override;
    KyStringRef GetAccessibilityLeftIconConvenienceAttributeName() override { return KYSTR("AXSearchButton"); }
    KyStringRef GetAccessibilityRightIconConvenienceAttributeName() override { return KYSTR("AXClearButton"); }
    KyStringRef CopyAccessibilityRoleDescription() override
    {
        return _AXCopyRoleDescriptionWithSubrole(KYSTR("AXTextField"), KYSTR("AXSearchField"));
    }
    void LeftIconPressed() override;
    void RightIconPressed() override;
    void GetTotalBounds(PxRect* outBounds) override;
    void GetViewFrameBounds(PxRect* outBounds) override;
    void GetLeftIconBounds(PxRect* outBounds) override;
    void GetRightIconBounds(PxRect* outBounds) override;
    void GetTextFieldBounds(PxRect* outBounds) override;
    void DrawFrame(DwContextRef inContext, ThemeDrawState inState) override;
    void DrawLeftIcon(DwContextRef inContext, ThemeDrawState inState) override;
    void DrawRightIcon(DwContextRef inContext, ThemeDrawState inState) override;
    void DrawAdornment(DwContextRef inContext) override;

    OSStatus SetAttributes(OptionBits inAttributesToSet, OptionBits inAttributesToClear);
    // A field with a menu shows the search icon even if the attribute is not set, and the answer
    // says so. The stored attributes stay as given, so the icon disappears again with the menu
    // unless it was asked for itself.
    OptionBits GetAttributes() const
    {
        return SupportsSearch() ? fAttributes | kPxSearchFieldAttributesSearchIcon : fAttributes;
    }
    OSStatus SetSearchMenu(MenuRef inMenu);
    MenuRef GetSearchMenu() const { return fSearchMenu.Get(); }
    void SetDescriptiveText(KyStringRef inText);
    // Returns the field's own reference without retaining it; PxSearchFieldCopyDescriptiveText
    // adds the retain for its caller.
    KyStringRef GetDescriptiveText() const { return fDescription.Get(); }

private:
    bool HasMenu() const { return fSearchMenu.Get() != nullptr; }
    // Either a menu or the attribute brings the icon, so both have to be gone before it vanishes.
    bool SupportsSearch() const { return HasMenu() || (fAttributes & kPxSearchFieldAttributesSearchIcon) != 0; }
    bool SupportsCancel() const { return (fAttributes & kPxSearchFieldAttributesCancel) != 0; }
    const SizeMetrics& Metrics() const;
    // The text area by the theme's insets. GetTextFieldBounds adds the vertical shift to it, while
    // DrawFrame fills it unshifted.
    void GetFieldBounds(PxRect* outBounds);
    Ref<DwImageRef> CreateIconImage(ThemeImageID inImage, bool inPressed) const;
    ThemeImageID SearchImage() const;
    void DrawIcon(DwContextRef inContext, ThemeImageID inImage, ThemeDrawState inState, const PxRect& inArea,
        ControlPartCode inPart, DwFocusRingOrdering inSource, float inThreshold);
    void SendIconEvent(UInt32 inKind);
    void ClearFocusIfOn(ControlPartCode inPart);
    OSStatus FinishInitialize();
    void SearchIconWithMenuBadgePressed();
    static OSStatus ClassEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);

    // Holds only what was set explicitly; the icon that a menu brings is not recorded here.
    UInt32 fAttributes = 0;
    Ref<MenuRef> fSearchMenu;
    Ref<KyStringRef> fDescription;
};

// Initialisation, archives and debugging.

void PxSearchField::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxSearchField");
        DisplayDebugInfoForControlSize(GetSizeInternal(), ioLog);
    }
    PxDualIconTextView::PrintDebugInfo(ioLog);
}

OSStatus PxSearchField::Initialize(EventRef inEvent)
{
    PX_TRY(PxDualIconTextView::Initialize(inEvent), "Initialize_CantInitBaseClass");
    // PxSearchFieldCreate leaves out parameters that are zero or null, so a missing one simply
    // means none.
    ReadParam(inEvent, kEventParamSearchFieldAttributes, typeSearchFieldAttributes, fAttributes);
    // The event only lends its menu and text. The field keeps references of its own, which outlast
    // the event.
    fSearchMenu = Retained(GetParamOrZero<MenuRef>(inEvent, kEventParamSearchMenu));
    fDescription = Retained(GetParamOrZero<KyStringRef>(inEvent, kEventParamSearchDescription));
    return FinishInitialize();
}

OSStatus PxSearchField::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxDualIconTextView::InitializeFromArchive(inEvent, inArchive),
        "PxSearchField_CantInitializePxDualIconTextView");
    ArchiveReader reader(inArchive);
    Ref<KyStringRef> description;
    // Description and attributes are read into locals and taken over after the reader's status has
    // been checked, so a failed read does not replace these two.
    SInt32 attributes = 0;
    reader.Get(kDescriptionKey, description).Get(kAttributesKey, attributes).Get(kMenuKey, fSearchMenu);
    PX_PROPAGATE(reader.Status());
    fDescription = std::move(description);
    fAttributes = static_cast<UInt32>(attributes);
    return FinishInitialize();
}

// The common end of both ways to create a field. It runs after the attributes, menu and
// description are in place.
OSStatus PxSearchField::FinishInitialize()
{
    SetArchivingIgnored(false);
    if (TControlText* const text = GetTextObject())
        text->SetSingleLineControl(true);
    // The handler sits on the field's own event target and gets the field as its user data.
    // Handlers that the application adds later to the same target run before it and can take the
    // click for themselves.
    PX_VERIFY(InstallEventHandler(
        GetEventTarget(), ClassEventHandler, std::size(kSearchFieldEvents), kSearchFieldEvents, this, nullptr));
    // Comes last, because the text's rectangle depends on the icons, and so on the attributes and
    // the menu set before.
    SyncBounds();
    return noErr;
}

OSStatus PxSearchField::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxDualIconTextView::Encode(inArchive), "PxSearchField_CantEncodeSuperClass");
    ArchiveWriter writer(inArchive);
    // Just values that differ from the empty state are written. fAttributes is used rather than
    // GetAttributes(), so an icon owed to the menu alone is not archived as an attribute.
    writer.PutIf(fDescription.Get() != nullptr, kDescriptionKey, fDescription.Get())
        .PutIf(fAttributes != 0, kAttributesKey, static_cast<SInt32>(fAttributes))
        .PutIf(HasMenu(), kMenuKey, fSearchMenu.Get());
    return writer.Status();
}

// Settings.

OSStatus PxSearchField::SetAttributes(OptionBits inAttributesToSet, OptionBits inAttributesToClear)
{
    const UInt32 old = fAttributes;
    // Clearing comes after setting, so a bit named in both arguments ends up cleared. With old
    // bits 01, set 10 and clear 01, the result is 10 and changed is 11.
    fAttributes = (old | inAttributesToSet) & ~inAttributesToClear;
    const UInt32 changed = old ^ fAttributes;
    // An icon that goes must not keep the keyboard focus. The test also runs when an icon appears,
    // where it finds no focus to clear.
    if ((changed & kPxSearchFieldAttributesCancel) != 0)
        ClearFocusIfOn(kCancelPart);
    if ((changed & kPxSearchFieldAttributesSearchIcon) != 0)
        ClearFocusIfOn(kSearchPart);
    // Setting bits that are already set causes neither a new layout nor a redraw.
    if (changed != 0) {
        SyncBounds();
        Invalidate();
    }
    return noErr;
}

OSStatus PxSearchField::SetSearchMenu(MenuRef inMenu)
{
    // Asked before the menu is replaced, to see whether the change makes the icon come or go.
    // Exchanging one menu for another keeps the icon, and with it the focus.
    const bool searched = SupportsSearch();
    fSearchMenu = Retained(inMenu);
    if (searched != SupportsSearch())
        ClearFocusIfOn(kSearchPart);
    // Needed even if the icon stays: a plain magnifying glass moves the text's left edge by
    // noMenuFudge, a menu icon does not.
    SyncBounds();
    Invalidate();
    return noErr;
}

void PxSearchField::SetDescriptiveText(KyStringRef inText)
{
    // Null removes the text. No new layout is needed, since no rectangle depends on the
    // description.
    fDescription = Retained(inText);
    Invalidate();
}

// The window is tested as well, because the focus is cleared through the window and a field
// outside any window has none.
void PxSearchField::ClearFocusIfOn(ControlPartCode inPart)
{
    if (GetFocusPartSelf() == inPart && GetWindowRef() != nullptr)
        ClearKeyboardFocus(GetWindowRef());
}

// Geometry.

const SizeMetrics& PxSearchField::Metrics() const
{
    switch (GetSizeInternal()) {
    case kControlSizeSmall: return kSmallMetrics;
    case kControlSizeMini: return kMiniMetrics;
    // Any other size is laid out as the normal one.
    default: return kNormalMetrics;
    }
}

// Keeps the field's origin and width but takes the height from the theme. If the insets were 4 and
// 4 and the content 14, the frame would be 22 high, whatever height the bounds have.
void PxSearchField::GetViewFrameBounds(PxRect* outBounds)
{
    const SizeMetrics& metrics = Metrics();
    *outBounds = GetBounds();
    outBounds->size.height = Metric(metrics.insetTop) + Metric(metrics.contentHeight) + Metric(metrics.insetBottom);
}

void PxSearchField::GetFieldBounds(PxRect* outBounds)
{
    const SizeMetrics& metrics = Metrics();
    GetViewFrameBounds(outBounds);
    // Each side has a wider or narrower inset according to whether its icon is shown.
    const float left = Metric(SupportsSearch() ? metrics.leftWithSearch : metrics.leftPlain);
    const float right = Metric(SupportsCancel() ? metrics.rightWithCancel : metrics.rightPlain);
    outBounds->origin.x += left;
    outBounds->size.width -= left + right;
    // The shift applies to an icon without a menu. Take a field 200 wide with insets of 20: the
    // text starts at 20 and is 160 wide. With the normal size's -5 it starts at 15 and is 165
    // wide, so its right edge stays at 180.
    if (!HasMenu() && (fAttributes & kPxSearchFieldAttributesSearchIcon) != 0) {
        outBounds->origin.x += metrics.noMenuFudge;
        outBounds->size.width -= metrics.noMenuFudge;
    }
    outBounds->origin.y += Metric(metrics.insetTop);
    outBounds->size.height = Metric(metrics.contentHeight);
}

// The rectangle for the text itself, also used for the descriptive text so that both appear in the
// same place.
void PxSearchField::GetTextFieldBounds(PxRect* outBounds)
{
    GetFieldBounds(outBounds);
    outBounds->origin.y += Metrics().verticalFudge;
    outBounds->size.height -= Metrics().verticalFudge;
}

// Without the icon the rectangle is empty. Otherwise it covers the frame's full height at the left
// end, with the theme's width for the icon.
void PxSearchField::GetLeftIconBounds(PxRect* outBounds)
{
    *outBounds = {};
    if (!SupportsSearch())
        return;
    GetViewFrameBounds(outBounds);
    outBounds->size.width = Metric(Metrics().searchWidth);
}

void PxSearchField::GetRightIconBounds(PxRect* outBounds)
{
    *outBounds = {};
    if (!SupportsCancel())
        return;
    GetViewFrameBounds(outBounds);
    const float width = Metric(Metrics().cancelWidth);
    // Measured back from the frame's right edge: in a frame from 0 to 200, an icon 22 wide starts
    // at 178.
    outBounds->origin.x = DwRectGetMaxX(*outBounds) - width;
    outBounds->size.width = width;
}

// The frame and the focus ring around it. The negative inset enlarges the rectangle on all four
// sides.
void PxSearchField::GetTotalBounds(PxRect* outBounds)
{
    GetViewFrameBounds(outBounds);
    const float outset = Metric(kThemeMetricFocusRectOutset);
    *outBounds = DwRectInset(*outBounds, -outset, -outset);
}

// Drawing.

Ref<DwImageRef> PxSearchField::CreateIconImage(ThemeImageID inImage, bool inPressed) const
{
    // There are just two looks, pressed and active, so the icon of an inactive field is drawn like
    // that of an active one.
    return ThemeImage(inImage, Metrics().image, inPressed ? kThemeStatePressed : kThemeStateActive);
}

ThemeImageID PxSearchField::SearchImage() const
{
    return HasMenu() ? kThemeImageControlRoundTextSearchMenu : kThemeImageControlRoundTextSearch;
}

void PxSearchField::DrawFrame(DwContextRef inContext, ThemeDrawState inState)
{
    PxRect frame {};
    GetViewFrameBounds(&frame);
    // The frame gets its focus look only if the text part has the focus, the field accepts input
    // and its window is the one with the user focus. An icon's focus is drawn by DrawIcon instead.
    const bool focused = TextPartHasFocus() && ShouldAcceptInput() && GetWindowRef() == GetUserFocusWindow();
    // An inactive state is replaced by the active one, so the frame does not change when its
    // window goes to the back.
    const PxThemeFrameDrawInfo info { 0, Metrics().frame,
        inState == kThemeStateInactive ? ThemeDrawState { kThemeStateActive } : inState, focused };
    PX_VERIFY(PxThemeDrawFrame(&frame, &info, inContext, kPxThemeOrientationNormal));
    PxRect field {};
    GetFieldBounds(&field);
    // The text area is painted white after the frame, over whatever the frame drew there.
    DwContextSetRGBFillColor(inContext, 1.0f, 1.0f, 1.0f, 1.0f);
    DwContextFillRect(inContext, field);
}

void PxSearchField::DrawIcon(DwContextRef inContext, ThemeImageID inImage, ThemeDrawState inState, const PxRect& inArea,
    ControlPartCode inPart, DwFocusRingOrdering inSource, float inThreshold)
{
    const Ref<DwImageRef> image = CreateIconImage(inImage, inState == kThemeStatePressed);
    // Returns before the focus drawing begins, so no begun focus is left without its end.
    if (image.Get() == nullptr)
        return;
    // Computed once and used for both tests below, so that the begin and end calls, and the saved
    // and restored graphics state, stay paired even if the focus changes in between.
    const bool ringed = GetFocusPartSelf() == inPart && IsActive();
    if (ringed) {
        DwContextSaveGState(inContext);
        _PxThemeBeginFocus(inContext, inSource, kNoOptions, inThreshold);
    }
    PX_VERIFY(PxViewDrawDwImage(inContext, &inArea, image));
    if (ringed) {
        _PxThemeEndFocus(inContext, kNoOptions);
        DwContextRestoreGState(inContext);
    }
}

void PxSearchField::DrawLeftIcon(DwContextRef inContext, ThemeDrawState inState)
{
    if (!SupportsSearch())
        return;
    PxRect area {};
    GetLeftIconBounds(&area);
    // Differs from the cancel icon in its place in the ring ordering and in the threshold of 0.
    DrawIcon(inContext, SearchImage(), inState, area, kSearchPart, DwFocusRingOrdering { 1 }, 0.0f);
}

void PxSearchField::DrawRightIcon(DwContextRef inContext, ThemeDrawState inState)
{
    if (!SupportsCancel())
        return;
    PxRect area {};
    GetRightIconBounds(&area);
    DrawIcon(inContext, kThemeImageControlRoundTextCancel, inState, area, kCancelPart, DwFocusRingOrdering { 2 },
        kCancelFocusThreshold);
}

// Draws the descriptive text, which is not part of the field's contents. It needs a description,
// an empty text and no focus in the text part, so it disappears as soon as the user starts to
// edit.
void PxSearchField::DrawAdornment(DwContextRef inContext)
{
    TControlText* const text = GetTextObject();
    if (fDescription.Get() == nullptr || TextPartHasFocus() || text == nullptr || text->GetCharacterCount() != 0)
        return;
    PxRect area {};
    GetTextFieldBounds(&area);
    // A field narrower than its insets, as a toolbar may lay it out, has no room for the text.
    if (area.size.width <= 0 || area.size.height <= 0)
        return;
    // The text is kept to one line and cut at its end if it is too long for the field.
    PxThemeTextInfo info { 0, kThemeStateActive, Metrics().font, 0, 0, 0, kTruncateEnd, 1, false };
    // The grey fill colour applies to this text alone; restoring the state gives the context its
    // former colour back.
    DwContextSaveGState(inContext);
    DwContextSetRGBFillColor(inContext, kPlaceholderGrey, kPlaceholderGrey, kPlaceholderGrey, 1.0f);
    PX_VERIFY(PxThemeDrawTextBox(fDescription.Get(), &area, &info, inContext, kPxThemeOrientationNormal));
    DwContextRestoreGState(inContext);
}

// Icons.

void PxSearchField::SendIconEvent(UInt32 inKind)
{
    Ref<EventRef> event;
    PX_REQUIRE(CreateEvent(nullptr, kEventClassSearchField, inKind, 0, kEventAttributeNone, event.Out()) == noErr,
        "CantCreateEvent");
    const ControlRef control = GetControlRef();
    PX_VERIFY(SetParam(event, kEventParamDirectObject, typeControlRef, control));
    SendEventToEventTargetWithOptions(event, GetEventTarget(), kSendWithoutPropagation);
}

void PxSearchField::LeftIconPressed()
{
    // The icon's presence is tested again here, so no click is reported for an icon that the field
    // does not show.
    if (SupportsSearch())
        SendIconEvent(kEventSearchFieldSearchClicked);
}

void PxSearchField::RightIconPressed()
{
    if (SupportsCancel())
        SendIconEvent(kEventSearchFieldCancelClicked);
}

// Reached when no handler before it has taken the search click. It supplies the standard
// behaviour, which is to show the menu.
OSStatus PxSearchField::ClassEventHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData)
{
    auto* const field = static_cast<PxSearchField*>(inUserData);
    PX_REQUIRE(field != nullptr && GetEventClass(inEvent) == kEventClassSearchField
            && GetEventKind(inEvent) == kEventSearchFieldSearchClicked,
        nullptr, OSStatus { eventNotHandledErr });
    // A field with a plain magnifying glass has nothing to show, so the event counts as not
    // handled and can go on to other handlers.
    if (!field->HasMenu())
        return eventNotHandledErr;
    field->SearchIconWithMenuBadgePressed();
    return noErr;
}

void PxSearchField::SearchIconWithMenuBadgePressed()
{
    PxRect icon {};
    // The menu opens at the icon's left edge and below the total bounds, so it does not cover the
    // focus ring.
    GetLeftIconBounds(&icon);
    PxRect total {};
    GetTotalBounds(&total);
    PxPoint where {};
    // Without a position on the screen no menu is shown.
    if (LocalToGlobalPoint({ icon.origin.x, DwRectGetMaxY(total) }, &where) != noErr)
        return;

    MenuRef menu = fSearchMenu.Get();
    // The menu has to appear above the field's window. If the pop-up level were 101, a window at
    // 100 would give 101 and need no change, while a window at 200 would give 201 and the menu
    // would be raised to that.
    const SInt32 level = _GetWindowLevel(GetWindowRef()) + 1;
    const bool raised = level > DwWindowLevelForKey(kPopUpMenuLevelKey);
    const SInt32 oldLevel = raised ? _GetMenuWindowLevel(menu) : 0;
    if (raised)
        _SetMenuWindowLevel(menu, level);
    // Takes the vertical coordinate before the horizontal one. It returns after the menu has been
    // closed, so the old level can be put back right away.
    PopUpMenuSelect(menu, static_cast<SInt16>(where.y), static_cast<SInt16>(where.x), 0);
    // The menu belongs to the application, which may show it elsewhere too, so the raised level
    // must not stay.
    if (raised)
        _SetMenuWindowLevel(menu, oldLevel);
}

// Accessibility.

KyStringRef PxSearchField::GetAccessibilityTitle()
{
    const KyStringRef text = fDescription.Get();
    // An empty description counts as no title, so that no blank name is passed on.
    return text != nullptr && KyStringGetLength(text) > 0 ? text : nullptr;
}

KyStringRef PxSearchField::GetAccessibleSubRoleSelf(UInt64 inIdentifier)
{
    // Identifier 0 stands for the field as a whole; the others are left to the base class.
    return inIdentifier == 0 ? KYSTR("AXSearchField") : PxDualIconTextView::GetAccessibleSubRoleSelf(inIdentifier);
}

OSStatus PxSearchField::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PX_PROPAGATE(PxDualIconTextView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    // The same condition decides in GetNamedAccessibleAttributeSelf whether the title is answered
    // here, so the list and the answers agree.
    if (fDescription.Get() != nullptr)
        KyArrayAppendValue(ioNames, KYSTR("AXTitle"));
    return noErr;
}

OSStatus PxSearchField::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    // The title is recognised by its attribute number rather than by its name. Other attributes,
    // and a field without a description, go to the base class.
    if (inIdentifier == 0 && inAttributeID == kTitleAttributeID && fDescription.Get() != nullptr)
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, fDescription.Get());
    return PxDualIconTextView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

/// The search field behind a reference, or null (reported) for any other view.
PxSearchField* RequireSearchField(PxViewRef inView, const char* inLabel)
{
    // The functions below start with this check, so a null result, for a view of another class,
    // becomes paramErr there.
    auto* const field = ViewCast<PxSearchField>(inView);
    PX_CHECK_AS(field != nullptr, "searchField != NULL", inLabel);
    return field;
}

}

PX_BUILT_IN_CLASS(_PxSearchFieldRegisterClass, PxSearchField)

OSStatus PxSearchFieldCreate(const PxRect* inBounds, OptionBits inAttributes, MenuRef inSearchMenu,
    KyStringRef inDescriptiveText, PxViewRef* outSearchField)
try {
    PX_REQUIRE(outSearchField != nullptr, "PxSearchFieldCreate_InvalidParam", OSStatus { paramErr });
    // Without bounds the field starts with an empty rectangle.
    const Rect bounds = inBounds != nullptr ? ToSkRect(*inBounds) : Rect {};
    Ref<EventRef> event;
    // The settings travel to the new object as parameters of this event, and
    // PxSearchField::Initialize reads them from it.
    PX_PROPAGATE(CreateControlConstructEvent(nullptr, &bounds, nullptr, event.Out()));
    if (inAttributes != 0)
        PX_VERIFY(
            SetParam(event, kEventParamSearchFieldAttributes, typeSearchFieldAttributes, UInt32 { inAttributes }));
    if (inSearchMenu != nullptr)
        PX_VERIFY(SetParam(event, kEventParamSearchMenu, typeMenuRef, inSearchMenu));
    if (inDescriptiveText != nullptr)
        PX_VERIFY(SetParam(event, kEventParamSearchDescription, typeKyStringRef, inDescriptiveText));
    PxObjectRef object = nullptr;
    // The result is stored for the caller only on success; after a failure the output keeps its
    // former value.
    const OSStatus status = CreateObjectOfOwnClass(PxSearchField::GetClassID(), event, &object);
    if (status == noErr)
        *outSearchField = reinterpret_cast<PxViewRef>(object);
    return status;
}
PX_CATCH(memFullErr)

OSStatus PxSearchFieldChangeAttributes(
    PxViewRef inSearchField, OptionBits inAttributesToSet, OptionBits inAttributesToClear)
try {
    PxSearchField* const field = RequireSearchField(inSearchField, "PxSFSetAttributes_NoView");
    if (field == nullptr)
        return paramErr;
    // Both masks are tested before anything is changed, so a request with one unknown bit leaves
    // the field as it was.
    PX_REQUIRE((inAttributesToSet & ~kPxSearchFieldValidAttributes) == 0, "PxSFSetAttributes_BadAttributes",
        OSStatus { paramErr });
    PX_REQUIRE((inAttributesToClear & ~kPxSearchFieldValidAttributes) == 0, "PxSFSetAttributes_BadClearAttributes",
        OSStatus { paramErr });
    return field->SetAttributes(inAttributesToSet, inAttributesToClear);
}
PX_CATCH(memFullErr)

OSStatus PxSearchFieldGetAttributes(PxViewRef inSearchField, OptionBits* outAttributes)
try {
    const PxSearchField* const field = RequireSearchField(inSearchField, "PxSFGetAttributes_NoView");
    if (field == nullptr)
        return paramErr;
    PX_REQUIRE(outAttributes != nullptr, "PxSFGetAttributes_NoOutParam", OSStatus { paramErr });
    *outAttributes = field->GetAttributes();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxSearchFieldSetSearchMenu(PxViewRef inSearchField, MenuRef inSearchMenu)
try {
    PxSearchField* const field = RequireSearchField(inSearchField, "PxSFSetSearchMenu_NoView");
    // A null menu is accepted and removes the present one.
    return field != nullptr ? field->SetSearchMenu(inSearchMenu) : OSStatus { paramErr };
}
PX_CATCH(memFullErr)

OSStatus PxSearchFieldGetSearchMenu(PxViewRef inSearchField, MenuRef* outSearchMenu)
try {
    const PxSearchField* const field = RequireSearchField(inSearchField, "PxSFGetSearchMenu_NoView");
    if (field == nullptr)
        return paramErr;
    // The caller gets the menu without a reference of its own and has to retain it to keep it
    // beyond the field's use of it.
    PX_REQUIRE(outSearchMenu != nullptr, "PxSFGetSearchMenu_NoMenu", OSStatus { paramErr });
    *outSearchMenu = field->GetSearchMenu();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxSearchFieldSetDescriptiveText(PxViewRef inSearchField, KyStringRef inDescription)
try {
    PxSearchField* const field = RequireSearchField(inSearchField, "PxSFSetDescriptiveText_NoView");
    if (field == nullptr)
        return paramErr;
    field->SetDescriptiveText(inDescription);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxSearchFieldCopyDescriptiveText(PxViewRef inSearchField, KyStringRef* outDescription)
try {
    const PxSearchField* const field = RequireSearchField(inSearchField, "PxSFGetDescriptiveText_NoView");
    if (field == nullptr)
        return paramErr;
    PX_REQUIRE(outDescription != nullptr, "PxSFGetDescriptiveText_NoOutParam", OSStatus { paramErr });
    *outDescription = nullptr;
    // The caller receives a reference of its own and must release it. A field without a
    // description gives null together with noErr.
    if (const KyStringRef text = field->GetDescriptiveText())
        *outDescription = static_cast<KyStringRef>(KyRetain(text));
    return noErr;
}
PX_CATCH(memFullErr)
