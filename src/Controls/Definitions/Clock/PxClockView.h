// The clock view: a row of date or time fields, laid out by the international formats, and edited one at a time.
#pragma once

#include "Controls/Definitions/General/PxFocusableView.h"
#include "Controls/Definitions/StandardControl.h"

#include <Platform/DateTime.h>
#include <Platform/Scripts.h>
#include <Plexa/Clock.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/ThemeButtons.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/ThemeTypes.h>

#include <array>

class PxClockView;

/// The positions of a clock's layout. Fields and separators alternate; the rest frame them.
enum ClockPartIndex : SInt16 {
    kNoPartIndex = -1,
    kHourDayIndex = 0,
    kFirstSeparatorIndex = 1,
    kMinuteMonthIndex = 2,
    kSecondSeparatorIndex = 3,
    kSecondYearIndex = 4,
    kMarkerIndex = 5,
    kArrowsIndex = 6, ///< As a hit, the upper arrow.
    kTextStartIndex = 7,
    kGapIndex = 8,
    kUnusedIndex = 9,
    kDownArrowIndex = 10, ///< A hit only: no entry of the layout.
    kLayoutEntryCount = 10,
};

constexpr UInt16 PartBit(SInt16 inIndex)
{
    return UInt16(1u << inIndex);
}

ControlPartCode MapPartIndexToControlPartCode(SInt16 inIndex);
SInt16 MapControlPartCodeToPartIndex(ControlPartCode inPart);

struct LeftRight {
    SInt16 left = 0;
    SInt16 right = 0;
};

/// Where each entry lies across the view, which of them may be hit, and the width that all of it needs.
struct ClockLayout {
    std::array<LeftRight, kLayoutEntryCount> entries {};
    UInt16 hitSet = 0;
    SInt16 width = 0;
};

/// A number parts table as the number formatter takes it, borrowed from its resource; no bytes where there is none.
struct ClockNumberParts {
    const void* bytes = nullptr;
    SInt32 length = 0;
};

/// A number parts table fetched when a number first needs it: numbers without a leading zero need none, so a missing
/// table is looked for, and reported, only where it counts.
class LazyNumberParts {
public:
    using Fetch = ClockNumberParts (*)();
    explicit LazyNumberParts(Fetch inFetch)
        : fFetch(inFetch)
    {
    }

    const ClockNumberParts& Get()
    {
        if (!fParts)
            fParts = fFetch();
        return *fParts;
    }

private:
    Fetch fFetch;
    std::optional<ClockNumberParts> fParts;
};

/// The formats of the current script system, locked for as long as the scope lasts. Null when there are none.
class [[nodiscard]] PxClockViewIntl0Prep {
public:
    PxClockViewIntl0Prep();
    PxClockViewIntl0Prep(const PxClockViewIntl0Prep&) = delete;
    ~PxClockViewIntl0Prep();

    /// Reports a missing resource.
    bool IsValid() const;
    const Intl0Rec& Formats() const { return **reinterpret_cast<Intl0Hndl>(fIntlRes); }

    Handle fIntlRes = nullptr;
    SInt8 fSavedHandleState = 0;
};

/// The clock's port, font and theme state for measuring or drawing, put back at the end of the scope.
class [[nodiscard]] PxClockViewDrawPrep {
public:
    explicit PxClockViewDrawPrep(PxClockView& inView);
    PxClockViewDrawPrep(const PxClockViewDrawPrep&) = delete;
    ~PxClockViewDrawPrep();

    PxThemeTextInfo GetTextInfo() const;

    PxClockView& fView;
    const SavedPort fSavePort;
    ThemeDrawingState fThemeDrawingState = nullptr;
    FontState fFontState {};
    ThemeFontID fThemeFont = kThemeSystemFont;
    SInt16 fAscent = 0;
    SInt16 fTxHeight = 0;
    bool fIsScaled = false;
};

/// The state of typing a year digit by digit.
struct YearInput {
    static constexpr UInt8 kMaxKeys = 4;

    LongDateTime newSeconds = 0; ///< The date to go back to.
    UInt16 minYear = 0;
    UInt16 maxYear = 0;
    UInt8 keys[kMaxKeys + 1] {}; ///< Counted.
};

class PxClockView : public PxFocusableView {
public:
    explicit PxClockView(PxObjectRef inRef);
    ~PxClockView() override;
    static KyStringRef GetClassID();

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;

    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus CopyAccessibleActionDescriptionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindClock }; }
    UInt32 GetBehaviors() override;
    bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    bool AcceptKeyInputSelf(char inCharCode, SInt16 inKeyCode, UInt32 inModifiers) override;
    bool AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef inEvent) override;

    /// Whatever part a point hits, the arrows included while no field is selected.
    virtual bool IsHitByPointSelfGuts(const PxPoint& inPoint, ControlPartCode* outPart);

    /// The internal flag word.
    enum : UInt16 {
        kClockNoEdit = 1u << 1,
        kClockIsEditable = 1u << 2,
        kClockIsLive = 1u << 3,
    };

    bool IsDisplayOnly() const { return (fFlags & kClockNoEdit) != 0; }
    bool IsEditable() const { return (fFlags & kClockIsEditable) != 0; }
    bool IsLive() const { return (fFlags & kClockIsLive) != 0; }
    bool IsDate() const { return fKind == kControlClockTypeMonthDayYear || fKind == kControlClockTypeMonthYear; }
    bool IsTime() const { return fKind == kControlClockTypeHourMinute || fKind == kControlClockTypeHourMinuteSecond; }
    const ControlFontStyleRec& Style() const { return fStyle; }

private:
    friend class PxClockViewDrawPrep;

    OSStatus InitializeCommon();

    // The date and time.
    void GetClockTime(LongDateRec* outTime) const;
    void SetClockTimeInternal(const LongDateRec* inTime);
    void SetClockTime(const LongDateRec* inTime);
    bool AreTimesEqual(const LongDateRec& inFirst, const LongDateRec& inSecond) const;
    bool IsModified() const { return fModified; }
    void SetModified(bool inModified, bool inSendChangedEvent);
    void SendDateOrTimeChangedEvent();
    void SetCurrentTime();
    LongDateTime Seconds() const;

    // The live timer.
    void CalculateNextClockTimerFireTime(EventTime* outInterval, bool* outNeedsSync) const;
    void SyncClockAnimationTimer(bool inAllowTimer);
    void InvalidateWhole();
    bool RedrawFromTimer();
    static void ClockAnimationTimer(EventLoopTimerRef inTimer, void* inView);

    // The layout.
    SInt16 CalcParts(ClockLayout& outLayout, const Intl0Rec& inFormats, const PxClockViewDrawPrep& inPrep);
    Rect GetEditRect(const ClockLayout& inLayout) const;
    Rect GetTextRect(const ClockLayout& inLayout, const PxClockViewDrawPrep& inPrep, SInt16* outBaseline) const;
    Rect GetArrowsRect(const ClockLayout& inLayout) const;
    bool GetArrowsRect(PxRect* outRect);
    bool GetArrowRect(ControlPartCode inPart, PxRect* outRect);
    bool GetTextPartRect(ControlPartCode inPart, PxRect* outRect);
    SInt16 PtToPartIndex(Point inPoint, const ClockLayout& inLayout, UInt16 inHitSet) const;
    static void FindExtremes(const ClockLayout& inLayout, SInt16* outLeftmost, SInt16* outRightmost);
    UInt16 GetClockSelectablePartSet() const;
    bool IsPartSelectable(ControlPartCode inPart) const;

    // The texts.
    void GetPartIndexString(SInt16 inIndex, const Intl0Rec& inFormats, Str255 outString) const;
    void GetEntryString(SInt16 inIndex, const Intl0Rec& inFormats, LazyNumberParts& ioParts, Str255 outString) const;
    void GetDrawnString(SInt16 inIndex, const Intl0Rec& inFormats, LazyNumberParts& ioParts, Str255 outString) const;
    KyStringRef CopyClockTimeString();
    KyStringRef CopyClockPartString(ControlPartCode inPart);
    SInt16 HourInCycle(const Intl0Rec& inFormats) const;
    void MarkerText(const Intl0Rec& inFormats, Str255 outString) const;

    // The drawing.
    PxThemeFrameDrawInfo GetFrameDrawInfo() const;
    PxThemeButtonDrawInfo GetArrowDrawInfo() const;
    void DrawStringPtrRect(ConstStr255Param inString, const Rect& inRect, SInt16 inBaseline,
        const PxClockViewDrawPrep& inPrep, PxThemeTextHorizontalFlush inFlush, DwContextRef inContext);
    void DrawFields(const ClockLayout& inLayout, const Intl0Rec& inFormats, const PxClockViewDrawPrep& inPrep,
        DwContextRef inContext);
    void DrawSelection(const ClockLayout& inLayout, const Rect& inTextRect, DwContextRef inContext);
    void DrawArrows(const ClockLayout& inLayout, DwContextRef inContext);
    void Redraw();

    // The editing.
    void SetCurrentClockPart(ControlPartCode inPart);
    void SelectIndexByMouse(SInt16 inIndex);
    ControlPartCode GetNextSelectablePart(const ClockLayout& inLayout, UInt16 inHitSet, bool inForward) const;
    void TrackArrow(SInt16 inIndex, const ClockLayout& inLayout);
    void TrackFields(SInt16 inIndex, const ClockLayout& inLayout);
    std::optional<PxPoint> WaitForMouse(OptionBits inOptions, EventTimeout inTimeout, MouseTrackingResult* outResult);
    LongDateField SelectedDateField() const;
    ToggleResults MyToggleDate(const Intl0Rec& inFormats, SInt8 inDelta, UniChar inCharacter);
    void InitializeYearInput();
    void HandleYearCharacter(UniChar inCharacter);
    void TypeYear(SInt32 inNumber);
    bool IsFirstPartSelected(UInt8 inDateOrder) const;
    bool IsLastPartSelected(UInt8 inDateOrder) const;

    // Accessibility.
    bool HasField(UInt64 inIdentifier) const;
    bool IsFieldIdentifier(UInt64 inIdentifier) const;
    OSStatus AnswerElement(EventRef ioEvent, UInt64 inIdentifier, const char* inLabel);
    OSStatus AnswerRect(EventRef ioEvent, UInt32 inAttributeID, const PxRect& inRect);
    OSStatus SetFieldValue(UInt64 inIdentifier, EventRef inEvent);
    void InvalidateForAccessibility();

    UInt16 fKind = kControlClockTypeHourMinute;
    UInt16 fFlags = 0;
    LongDateRec fDateTime {};
    SInt16 fSelPart = kNoPartIndex;
    YearInput fYearInput;
    ControlFontStyleRec fStyle {};
    EventLoopTimerRef fTimer = nullptr;
    bool fHasDrawnNormally = false;
    bool fNeedsSync = true;
    bool fAnimate = false;
    bool fModified = false;
};
