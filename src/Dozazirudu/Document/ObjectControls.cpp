// The options of a text object, set and read by tag: every pair is checked before any is applied, clear-all
// resets them to their defaults, and the layout service's line tags pass through. Also echo mode, the text view's
// administrator mode, the client callbacks and the window queries.

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/TextLayoutRanges.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/KyDictionary.h>

#include <cstdint>

namespace {

// Tested before a value is cut to its low byte: -1 has the low byte 0xFF, which would otherwise
// read as a flag that is on.
constexpr SInt32 kDefaultValue = -1;
// Stands for no particular direction asked for; SetLineDirection turns -1 into it and hands it to
// the engine as it is.
constexpr char kDefaultDirection = 3;
// A Fract has 30 fraction bits, so 1.0 is 0x40000000 and one half is 0x20000000. The line tags are
// compared with these exact values; nothing is rounded to them.
constexpr Fract kFractOne = 0x40000000;
constexpr Fract kFractHalf = 0x20000000;
constexpr UInt32 kNobody = 1;
constexpr UInt32 kClientOnly = 2;

// What ValidateValue demands of the object before a tag may be set: nothing, that the user can
// modify it, or that the client can.
enum class Rights {
    none,
    user,
    client
};

/// The rights each tag needs; tags not listed (the layout tags among them) need the user's.
Rights RightsOf(RUVControlTag inTag)
{
    // The privilege tags need no rights, since otherwise an object that nobody can modify could
    // never be opened again through this call.
    switch (inTag) {
    case kRUVLineDirectionTag:
    case kRUVJustificationTag:
    case kRUVDontCareTag: return Rights::user;
    case kRUVWordWrapStateTag:
    case kRUVAutoIndentStateTag:
    case kRUVTabSettingsTag:
    case kRUVMarginsTag: return Rights::client;
    case kRUVIOPrivilegesTag:
    case kRUVNoUserIOTag:
    case kRUVSelectionStateTag:
    case kRUVInlineStateTag:
    case kRUVKeyboardSyncStateTag:
    case kRUVRefConTag:
    case kRUVVisibilityTag:
    case kRUVFlattenMoviesTag:
    case kRUVDrawSelectionWhenInactiveTag:
    case kRUVDisableDragAndDropTag:
    case kRUVSingleLineOnlyTag:
    case kRUVTalvinEventHandlersTag:
    case kRUVDoFontSubstitutionTag:
    case kRUVFontFallbacksTag:
    case kRUVSingleLevelUndoTag:
    case kRUVCompositingTag:
    case kRUVClipBoundTag:
    case kRUVAutoScrollBehaviorTag: return Rights::none;
    default: return Rights::user;
    }
}

/// The tags whose value is an address, read at the width of a pointer.
bool CarriesPointer(RUVControlTag inTag)
{
    // A tag whose value ApplyValue reads through pointerValue or marginsPtr belongs here. Left
    // out, it would be tested for the default by its 32-bit sValue alone, and an address whose low
    // half is all ones would be taken for the marker.
    switch (inTag) {
    case kRUVMarginsTag:
    case kRUVClipBoundTag:
    case kRUVTalvinEventHandlersTag:
    case kRUVRefConTag:
    case kRUVFontFallbacksTag:
    case kRUVLayoutBaselineValuesTag:
    case kRUVLayoutHighlightColorTag:
    case kRUVLayoutDrawingContextTag: return true;
    default: return false;
    }
}

/// The 32-bit -1 that a caller writes into `sValue` of a cleared value. An address tag takes it for its default as
/// it takes the all-ones pointer: no record or object lies at that odd address, so it can only mean the marker.
constexpr uintptr_t kNarrowDefaultValue = UINT32_MAX;

/// Whether an address tag's value is either form of the marker. The reference constant is the client's own number,
/// never followed, so only the all-ones pointer is its default.
bool IsDefaultAddress(RUVControlTag inTag, const RUVControlData& inData)
{
    // With 64-bit pointers, 0x00000000FFFFFFFF and 0xFFFFFFFFFFFFFFFF both mean the default for a
    // clip rectangle, but a reference constant of 0x00000000FFFFFFFF is stored as given.
    return inData.wideValue == UINTPTR_MAX || (inTag != kRUVRefConTag && inData.wideValue == kNarrowDefaultValue);
}

bool IsDefault(RUVControlTag inTag, const RUVControlData& inData)
{
    if (CarriesPointer(inTag))
        return IsDefaultAddress(inTag, inData);
    return inData.sValue == kDefaultValue;
}

SInt8 LowByte(const RUVControlData& inData)
{
    return static_cast<SInt8>(inData.uValue & 0xFF);
}

bool LowByteOn(const RUVControlData& inData)
{
    // Only the low byte decides: 0x01 and 0x80 are on, while 0x100 is off because its low byte is
    // zero.
    return (inData.uValue & 0xFF) != 0;
}

bool VerifyJustification(SInt32 inValue)
{
    // The higher bytes are ignored, as SetJustification ignores them too, so what is accepted here
    // is what gets applied. Callers let the -1 marker through before they ask.
    switch (static_cast<SInt8>(inValue & 0xFF)) {
    case kRUVFlushDefault:
    case kRUVFlushLeft:
    case kRUVFlushRight:
    case kRUVCenter:
    case kRUVFullJust:
    case kRUVForceFullJust: return true;
    default: return false;
    }
}

bool VerifyLineDirection(SInt32 inValue)
{
    const auto direction = static_cast<SInt8>(inValue & 0xFF);
    return direction == kRUVLeftToRight || direction == kRUVRightToLeft;
}

CAttrObject* RulerAtStart(CDozazirudu* inEngine)
{
    // Null either when the engine has no ruler ranges or when no ruler lies at offset 0; callers
    // treat the two alike.
    CRulersRanges* rulers = inEngine->GetRulersRanges();
    return rulers != nullptr ? rulers->OffsetToObject(TCharOffset(0, false)) : nullptr;
}

/// The base direction given to the paragraph at the start of the text; not set where it was given none.
SInt8 RulerDirectionAtStart(CDozazirudu* inEngine)
{
    CAttrObject* ruler = RulerAtStart(inEngine);
    if (ruler == nullptr)
        return kDirectionNotSet;
    TAttrValueBuffer value {};
    // The attribute is written as raw bytes into a buffer meant for any attribute value; the
    // direction is its first byte.
    ruler->AttributeToBuffer(kAttrBaseDirection, value.data());
    return static_cast<SInt8>(value[0]);
}

SInt32 GetJustification(OpaqueRUVObject* inObject)
{
    PX_REQUIRE_AS(inObject != nullptr, "iRUVObject != NULL", "BadParameterError", SInt32 { GetDefaultLineDirection() });
    PX_REQUIRE_AS(inObject->fDozazirudu != nullptr, "iRUVObject->fDozazirudu != NULL", "BadParameterError",
        SInt32 { GetDefaultLineDirection() });
    if (RulerAtStart(inObject->fDozazirudu) == nullptr)
        return GetDefaultLineDirection();
    // Speaks for the whole text by its first paragraph, so paragraphs further on may be set
    // otherwise.
    return RulerJustificationAt(inObject->fDozazirudu, 0);
}

// Sets the whole text through a ruler command and remembers the choice in fChosenJustification,
// from which SetLineDirection restores it after a change of direction.
OSStatus SetJustification(OpaqueRUVObject* inObject, SInt32 inJustification)
{
    const auto justification = static_cast<SInt8>(inJustification == kDefaultValue ? 0 : inJustification & 0xFF);
    CDozazirudu* engine = inObject->fDozazirudu;
    // Comes before the command, so the single line already has a width to be centred in when the
    // new justification is applied.
    if (engine->GetSingleLineOnlyState() && justification == kRUVCenter)
        engine->SetSingleLineWithWidth(true);
    // A value that the first paragraph already has makes no command, so setting the same
    // justification twice adds no second edit.
    if (justification != RulerJustificationAt(engine, 0)) {
        const AttrObjModifier modifier(kAttrJustification, &justification, sizeof(justification), 0);
        PX_TRY_AS(inObject->NewCommand(kWholeTextRulerAction, &modifier, nullptr, nullptr), "status == 0 ",
            "setJustification_setJustification");
    }
    // Recorded even when no command was needed: the client has still chosen it, and a later change
    // of direction must keep it. A failed command leaves the earlier choice in place.
    inObject->fChosenJustification = justification;
    inObject->ShowSelection(true, true);
    return noErr;
}

// Takes kRUVLeftToRight, kRUVRightToLeft, -1 or kDefaultDirection. Right-to-left and -1 are turned
// into the engine's own values; others go through as they are, cut to a byte.
void SetLineDirection(OpaqueRUVObject* inObject, SInt32 inLineDirection)
{
    SInt8 direction = static_cast<SInt8>(inLineDirection);
    if (inLineDirection == kRUVRightToLeft)
        direction = kDirectionRightToLeft;
    else if (inLineDirection == kDefaultValue)
        direction = kDefaultDirection;
    CDozazirudu* engine = inObject->fDozazirudu;
    // The engine's direction is the one resolved for display: paragraphs given none follow their first strong
    // letter, so a direction that is asked for is given to them even where it is the engine's already.
    const bool given = direction == kDefaultDirection || RulerDirectionAtStart(engine) == direction;
    if (engine->GetDirection() != direction || !given) {
        // A new direction gives the paragraphs its default format; a justification that the client chose stays.
        inObject->SetDirection(direction);
        // Read after SetDirection and compared with what the text has now, so a justification is
        // put back only if the new direction displaced it. kRUVFlushDefault means no choice was
        // made, and the default of the new direction stands.
        const SInt8 chosen = inObject->fChosenJustification;
        // The justification reports its own failure.
        if (chosen != kRUVFlushDefault && GetJustification(inObject) != chosen)
            SetJustification(inObject, chosen);
    }
    inObject->ShowSelection(true, true);
}

OSStatus GetObjectMargins(OpaqueRUVObject* inObject, RUVMargins* outMargins)
{
    PX_REQUIRE_AS(inObject != nullptr && inObject->fDozazirudu != nullptr && outMargins != nullptr, "oMargins != NULL",
        "getObjectMargins_paramErr", OSStatus { paramErr });
    Rect margins {};
    // Rect and RUVMargins are both filled in the order top, left, bottom, right, here and in
    // SetObjectMargins; a change to one order must be made in both.
    inObject->fDozazirudu->GetFrames()->GetFramesMargins(&margins, false);
    *outMargins = RUVMargins { margins.top, margins.left, margins.bottom, margins.right };
    return noErr;
}

// Changes the frames, then the line width that follows from them, then redraws with the changes
// gathered on the way. A null record is refused with paramErr before anything changes.
OSStatus SetObjectMargins(OpaqueRUVObject* inObject, const RUVMargins* inMargins)
{
    PX_REQUIRE_AS(inObject != nullptr && inObject->fDozazirudu != nullptr && inMargins != nullptr, "iMargins != NULL",
        "setObjectMargins_paramErr", OSStatus { paramErr });
    CDozazirudu* engine = inObject->fDozazirudu;
    // Checked before the frames are touched, so a missing layout cannot leave new margins beside
    // an old line width.
    CTextLayoutRanges* layouts = engine->GetLayoutRanges();
    PX_REQUIRE_AS(layouts != nullptr, "iRUVObject->fDozazirudu->GetLayoutRanges() != NULL", "setObjectMargins_paramErr",
        OSStatus { paramErr });
    CDisplayChanges changes;
    const Rect margins { inMargins->topMargin, inMargins->leftMargin, inMargins->bottomMargin, inMargins->rightMargin };
    engine->GetFrames()->SetFramesMargins(margins, &changes);
    TLongPoint size {};
    engine->GetTextBoundsSize(&size, false, 0);
    // The lines get what the side margins leave: a text width of 500 with margins of 10 and 20
    // gives lines of 470. Top and bottom play no part.
    layouts->SetLineWidth(size.h - (inMargins->leftMargin + inMargins->rightMargin), nullptr);
    PX_TRY_AS(ReDrawObject(inObject, changes), "status == 0 ", "setObjectMargins_redrawObject");
    return noErr;
}

OSStatus GetTab(OpaqueRUVObject* inObject, RUVTab* outTab)
{
    PX_REQUIRE_AS(inObject != nullptr && inObject->fDozazirudu != nullptr && outTab != nullptr, "oTab != NULL",
        "getTab_paramErr", OSStatus { paramErr });
    // Without a ruler at the start the caller's record is left untouched and the result is still
    // noErr, so the caller should fill it beforehand.
    if (CAttrObject* ruler = RulerAtStart(inObject->fDozazirudu); ruler != nullptr) {
        TAttrValueBuffer value {};
        ruler->AttributeToBuffer(kAttrDefaultTab, value.data());
        std::memcpy(outTab, value.data(), sizeof(*outTab));
    }
    return noErr;
}

void SetTab(OpaqueRUVObject* inObject, const RUVTab* inTab)
{
    // The modifier is given the address and size of the caller's record, so that record must stay
    // valid until NewCommand returns.
    const AttrObjModifier modifier(kAttrDefaultTab, inTab, sizeof(*inTab), 0);
    inObject->NewCommand(kWholeTextRulerAction, &modifier, nullptr, nullptr);
    if (inObject->fDozazirudu->GetVisibilityState())
        inObject->ForceUpdate();
}

void SetAutoIndentState(OpaqueRUVObject* inObject, Boolean inNewAutoIndentState)
{
    inObject->fDozazirudu->SetAutoIndent(inNewAutoIndentState);
}

void SetSelectionDrawing(CDozazirudu* inEngine, bool inOn)
{
    if (CSelection* selection = inEngine->GetSelectionHandler(); selection != nullptr) {
        if (inOn)
            selection->EnableDrawing();
        else
            selection->DisableDrawing();
    }
}

void SetDragAndDrop(OpaqueRUVObject* inObject, Boolean inOn)
{
    // The support state is what ReadValue reports back, while InitDragging acts on it; both get
    // the same value so that they agree.
    inObject->SetDragAndDropSupportState(inOn);
    inObject->InitDragging(inOn);
}

// Handles the layout service's line tags, reached from ApplyValue when no other case matches. An
// unknown tag is therefore found only here, after the pairs before it have been applied.
OSStatus SetRunaiControls(OpaqueRUVObject* inObject, UInt32 inTag, const RUVControlData& inData)
{
    const bool isDefault = IsDefault(inTag, inData);
    switch (inTag) {
    case kRUVLayoutLineDirectionTag:
        SetLineDirection(inObject, isDefault ? kDefaultDirection : inData.sValue);
        return noErr;
    case kRUVLayoutJustFactorTag:
        // Just two outcomes: exactly 1.0 justifies fully, and every other value, the -1 marker
        // included, goes back to flush default.
        PX_TRY_AS(SetJustification(inObject, inData.sValue == kFractOne ? kRUVFullJust : kRUVFlushDefault),
            "status == 0 ", "setRunaiControls_setJustification");
        return noErr;
    // Maps the flush fraction to a justification: 0 is left, 0x20000000 is centre, 0x40000000 is
    // right and -1 is the default. Anything between, such as 0x10000000, is refused with paramErr.
    case kRUVLayoutFlushFactorTag: {
        SInt32 justification = kRUVFlushDefault;
        if (isDefault)
            justification = kRUVFlushDefault;
        else if (inData.sValue == 0)
            justification = kRUVFlushLeft;
        else if (inData.sValue == kFractHalf)
            justification = kRUVCenter;
        else if (inData.sValue == kFractOne)
            justification = kRUVFlushRight;
        else
            PX_REQUIRE_AS(false, "false", "setRunaiControls_badJustification", OSStatus { paramErr });
        PX_TRY_AS(SetJustification(inObject, justification), "status == 0 ", "setRunaiControls_setJustification");
        return noErr;
    }
    case kRUVLayoutBaselineValuesTag:
        // The marker becomes a null pointer, which is also what the clear-all reset passes for the
        // baselines.
        inObject->SetBaseLines(isDefault ? nullptr : static_cast<const SInt32*>(inData.pointerValue));
        return noErr;
    case kRUVLayoutOptionsTag: inObject->SetLayoutOptions(isDefault ? 0 : inData.uValue); return noErr;
    case kRUVLayoutHighlightColorTag:
        inObject->SetHighlightColor(isDefault ? nullptr : static_cast<DwColorRef>(inData.pointerValue));
        return noErr;
    case kRUVLayoutDrawingContextTag:
        inObject->SetDwContextRef(isDefault ? nullptr : static_cast<DwContextRef>(inData.pointerValue));
        return noErr;
    default: PX_REPORT("false", "setRunaiControls_badTag", paramErr); return paramErr;
    }
}

OSStatus GetRunaiControls(OpaqueRUVObject* inObject, UInt32 inTag, RUVControlData* outData)
{
    CDozazirudu* engine = inObject->fDozazirudu;
    const SInt32 justification = GetJustification(inObject);
    switch (inTag) {
    case kRUVLayoutBaselineValuesTag:
        // The caller puts the address of its own array in pointerValue beforehand, and the
        // baselines are written there; with null nothing is written and the call still succeeds.
        if (outData->pointerValue != nullptr)
            engine->GetBaseLines(static_cast<Fixed*>(outData->pointerValue));
        return noErr;
    case kRUVLayoutLineDirectionTag: outData->uValue = engine->GetDirection() != 0 ? 1 : 0; return noErr;
    case kRUVLayoutJustFactorTag:
    case kRUVLayoutFlushFactorTag:
        // The full width is cleared first, since sValue covers just 32 bits of it; a justification
        // matched by neither test below then reads as 0.
        outData->wideValue = 0;
        if (justification == kRUVFlushRight || justification == kRUVFullJust)
            outData->sValue = kFractOne;
        else if (justification == kRUVCenter)
            outData->sValue = kFractHalf;
        return noErr;
    case kRUVLayoutOptionsTag: outData->wideValue = engine->GetLayoutOptions(); return noErr;
    case kRUVLayoutHighlightColorTag: outData->pointerValue = engine->GetHighlightColor(); return noErr;
    case kRUVLayoutDrawingContextTag: outData->pointerValue = engine->GetDwContextRef(); return noErr;
    default: return paramErr;
    }
}

/// Checks one pair against the object as it stands, before anything is set.
OSStatus ValidateValue(
    const RUVControlTag* tagPtr, const RUVControlData* dataPtr, OpaqueRUVObject* iRUVObject, Boolean iClearAll)
{
    // Clear-all changes the text's rulers whatever the tags are, so it needs the client's right
    // even where each tag by itself would need none.
    PX_REQUIRE_AS(!iClearAll || iRUVObject->ClientCanModify(), "clientCanModify", "ruvSetRUVObjectControls_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    switch (RightsOf(*tagPtr)) {
    case Rights::user:
        // The rights are those the object has before the call. A pair that opens a read-only
        // object does not help a later pair of the same call; that takes two calls.
        PX_REQUIRE_AS(iRUVObject->UserCanModify(), "userCanModify", "ruvSetRUVObjectControls_readOnly",
            OSStatus { kRUVErrReadOnlyText });
        break;
    case Rights::client:
        PX_REQUIRE_AS(iRUVObject->ClientCanModify(), "clientCanModify", "ruvSetRUVObjectControls_readOnly",
            OSStatus { kRUVErrReadOnlyText });
        break;
    case Rights::none: break;
    }
    const SInt32 value = dataPtr->sValue;
    switch (*tagPtr) {
    case kRUVLineDirectionTag:
        PX_REQUIRE_AS(value == kDefaultValue || VerifyLineDirection(value), "VerifyLineDirection(sValue )", "set_Err",
            OSStatus { paramErr });
        break;
    case kRUVJustificationTag:
        // The marker is let through first because it stands for the default and is not itself a
        // justification.
        PX_REQUIRE_AS(value == kDefaultValue || VerifyJustification(value), "VerifyJustification( sValue )", "set_Err",
            OSStatus { paramErr });
        // Justification is kept in rulers, so a text without one at its start has nowhere to hold
        // it and the pair is refused early.
        PX_REQUIRE_AS(
            RulerAtStart(iRUVObject->fDozazirudu) != nullptr, "fCurrRuler != NULL", "set_Err", OSStatus { memFullErr });
        break;
    case kRUVAutoIndentStateTag:
        // Auto-indent and word wrap exclude each other, and the test looks at the wrap as it is
        // now. On a wrapping object, one call that turns wrap off and then auto-indent on is
        // refused; turn wrap off in a call of its own first. Turning auto-indent off passes at any
        // time.
        PX_REQUIRE_AS(
            !(LowByteOn(*dataPtr) && value != kDefaultValue && iRUVObject->fDozazirudu->GetFormatter()->HasWordWrap()),
            "iRUVObject->fDozazirudu->HasWordWrap() == false", "set_Err", OSStatus { kRUVAutoIndentNeedsNoWrapErr });
        break;
    case kRUVTabSettingsTag:
        // A tab is a record, with no -1 marker of its own: a negative position is refused, as is a
        // type outside the range from kRUVRightTab to kRUVCenterTab.
        PX_REQUIRE_AS(dataPtr->tabValue.value >= 0, "dataPtr->tabValue.value >= 0", "set_Err", OSStatus { paramErr });
        PX_REQUIRE_AS(dataPtr->tabValue.tabType >= kRUVRightTab && dataPtr->tabValue.tabType <= kRUVCenterTab,
            "dataPtr->tabValue.tabType >= kRUVRightTab && dataPtr->tabValue.tabType <= kRUVCenterTab", "set_Err",
            OSStatus { paramErr });
        break;
    case kRUVTalvinEventHandlersTag:
        // The value is the record's address, so the marker of the default, in either form, is no record either.
        PX_REQUIRE_AS(dataPtr->wideValue != 0 && !IsDefaultAddress(*tagPtr, *dataPtr), "uValue != 0",
            "ruvSetRUVObjectControls_tagErr", OSStatus { paramErr });
        break;
    default: break;
    }
    return noErr;
}

// Puts the options back one by one through the same setters that ApplyValue uses. Statuses are not
// looked at, so one failure does not stop the rest. The modify privileges, the highlight colour
// and the drawing context are not touched here.
void ResetEveryOption(OpaqueRUVObject* inObject)
{
    CDozazirudu* engine = inObject->fDozazirudu;
    SetLineDirection(inObject, kDefaultDirection);
    // Must follow the direction: SetLineDirection puts back a justification the client chose, and
    // this then forgets that choice by recording flush default.
    SetJustification(inObject, kRUVFlushDefault);
    SetSelectionDrawing(engine, true);
    engine->SetInputWindowState(false);
    inObject->SetWordWrap(true);
    engine->SetKbdSyncDisabledState(false);
    SetAutoIndentState(inObject, false);
    inObject->fRefCon = nullptr;
    engine->SetDrawingState(true);
    engine->SetFlattenMoviesTag(false);
    engine->SetDrawSelectionWhenInactiveState(true);
    SetDragAndDrop(inObject, true);
    engine->SetSingleLineOnlyState(false);
    inObject->SetFontSubstitutionOptions(false);
    engine->SetFontFallbacks(nullptr);
    inObject->SetLayoutOptions(0);
    inObject->SetBaseLines(nullptr);
    engine->SetCompositeMode(false);
    if (CDozaziruduDisplay* display = engine->GetDisplayHandler(); display != nullptr)
        display->SetClientRequestedClipBound(nullptr);
    engine->SetSingleLevelUndoState(false);
    SetTab(inObject, &gDefaultTab);
    const RUVMargins none {};
    SetObjectMargins(inObject, &none);
    inObject->SetAutoScrollBehaviorValue(0);
}

/// Applies one checked pair; the setters that can fail give their status.
OSStatus ApplyValue(OpaqueRUVObject* inObject, RUVControlTag inTag, const RUVControlData& inData)
{
    CDozazirudu* engine = inObject->fDozazirudu;
    const bool isDefault = IsDefault(inTag, inData);
    // The default gives false here, which suits options that are normally off. Those normally on
    // (selection drawing, visibility, drawing when inactive) test isDefault || on below; a new tag
    // has to pick the right form.
    const bool on = isDefault ? false : LowByteOn(inData);
    switch (inTag) {
    // LowByte drops the higher bytes that VerifyLineDirection ignored, so SetLineDirection
    // compares the same value that was checked.
    case kRUVLineDirectionTag: SetLineDirection(inObject, isDefault ? kDefaultValue : LowByte(inData)); break;
    case kRUVJustificationTag: return SetJustification(inObject, isDefault ? 0 : LowByte(inData));
    case kRUVIOPrivilegesTag:
        // 1 closes the object to everybody, 2 leaves it to the client, and anything else, 0 and
        // the marker included, opens it to the user.
        if (!isDefault && inData.uValue == kNobody)
            inObject->SetNobodyCanModify();
        else if (!isDefault && inData.uValue == kClientOnly)
            inObject->SetClientCanModify();
        else
            inObject->SetUserCanModify();
        break;
    case kRUVNoUserIOTag:
        // The whole value is compared, not its low byte, so only exactly 1 shuts the user out; the
        // client can still modify the text.
        if (!isDefault && inData.uValue == 1)
            inObject->SetClientCanModify();
        else
            inObject->SetUserCanModify();
        break;
    case kRUVSelectionStateTag: SetSelectionDrawing(engine, isDefault || on); break;
    case kRUVInlineStateTag: return engine->SetInputWindowState(on);
    // The tag is on for no wrapping, hence the negation; the default, with on false, wraps.
    case kRUVWordWrapStateTag: inObject->SetWordWrap(!on); break;
    case kRUVKeyboardSyncStateTag: engine->SetKbdSyncDisabledState(on); break;
    case kRUVAutoIndentStateTag: SetAutoIndentState(inObject, on); break;
    case kRUVTabSettingsTag: SetTab(inObject, &inData.tabValue); break;
    case kRUVRefConTag: inObject->fRefCon = isDefault ? nullptr : inData.pointerValue; break;
    case kRUVMarginsTag: {
        // Only the marker means zero margins: no record is refused there, and its status is not the call's.
        const RUVMargins none {};
        SetObjectMargins(inObject, isDefault ? &none : inData.marginsPtr);
        break;
    }
    case kRUVVisibilityTag: inObject->SetVisibilityState(isDefault || on); break;
    case kRUVFlattenMoviesTag: engine->SetFlattenMoviesTag(on); break;
    case kRUVDrawSelectionWhenInactiveTag: engine->SetDrawSelectionWhenInactiveState(isDefault || on); break;
    // The tag disables, so its sense is turned round: 0 or the default allows dragging, and any
    // other low byte forbids it.
    case kRUVDisableDragAndDropTag: SetDragAndDrop(inObject, isDefault || LowByte(inData) == 0); break;
    case kRUVSingleLineOnlyTag:
        // A single line must not wrap, so this sets the wrap as well, and turning it off turns
        // wrapping on. Pairs are applied in order: to end up with many unwrapped lines, put the
        // word-wrap pair after this one.
        engine->SetSingleLineOnlyState(on);
        inObject->SetWordWrap(!on);
        break;
    case kRUVTalvinEventHandlersTag:
        return SetTalvinCallBackState(inObject, static_cast<RUVTalvinEventInfo*>(inData.pointerValue));
    case kRUVDoFontSubstitutionTag: inObject->SetFontSubstitutionOptions(on); break;
    case kRUVFontFallbacksTag:
        return engine->SetFontFallbacks(isDefault ? nullptr : static_cast<RunaFontFallbacks>(inData.pointerValue));
    case kRUVSingleLevelUndoTag: engine->SetSingleLevelUndoState(on); break;
    case kRUVCompositingTag: engine->SetCompositeMode(on); break;
    case kRUVClipBoundTag:
        // An object without a display drops the rectangle and still reports success.
        if (CDozaziruduDisplay* display = engine->GetDisplayHandler(); display != nullptr)
            display->SetClientRequestedClipBound(isDefault ? nullptr : static_cast<const Rect*>(inData.pointerValue));
        break;
    case kRUVAutoScrollBehaviorTag: inObject->SetAutoScrollBehaviorValue(isDefault ? 0 : inData.uValue); break;
    case kRUVDontCareTag: break;
    // Tags not named above, the layout ones and unknown ones alike, are left to SetRunaiControls,
    // whose status becomes this one's.
    default: return SetRunaiControls(inObject, inTag, inData);
    }
    return noErr;
}

/// The value of one tag; a null object gives the defaults.
OSStatus ReadValue(OpaqueRUVObject* inObject, RUVControlTag inTag, RUVControlData* ioData)
{
    // A null engine means that there is no object. Each case tests it before following inObject,
    // and a new case must do the same or be placed after the check that follows the switch.
    CDozazirudu* engine = inObject != nullptr ? inObject->fDozazirudu : nullptr;
    // Writes the full width rather than a byte, so nothing the caller left in the value shows
    // through beside the 0 or 1.
    auto flag = [&](bool inValue) { ioData->wideValue = inValue ? 1 : 0; };
    switch (inTag) {
    case kRUVLineDirectionTag:
        flag((engine != nullptr ? engine->GetDirection() : GetDefaultLineDirection()) == kDirectionRightToLeft);
        return noErr;
    case kRUVJustificationTag:
        ioData->wideValue = 0;
        ioData->sValue = GetJustification(inObject);
        return noErr;
    case kRUVIOPrivilegesTag:
        // Gives the numbers that ApplyValue takes: 0 when the user can modify, otherwise 2 when
        // the client can, otherwise 1. A value read here can be set again unchanged.
        ioData->wideValue = engine == nullptr || inObject->UserCanModify() ? 0
            : inObject->ClientCanModify()                                  ? kClientOnly
                                                                           : kNobody;
        return noErr;
    case kRUVNoUserIOTag: flag(engine != nullptr && !inObject->UserCanModify()); return noErr;
    case kRUVSelectionStateTag:
        // Drawing counts as on from level 0 upwards; a negative level means that it is disabled.
        // No object or no selection handler reads as on, the default.
        flag(engine == nullptr || engine->GetSelectionHandler() == nullptr
            || engine->GetSelectionHandler()->GetDrawingLevel() >= 0);
        return noErr;
    case kRUVInlineStateTag: flag(engine != nullptr && engine->GetInputWindowState()); return noErr;
    // Negated as in ApplyValue: 1 means that the text does not wrap. Without an object it reads 0,
    // the wrapping default.
    case kRUVWordWrapStateTag: flag(engine != nullptr && !engine->GetFormatter()->HasWordWrap()); return noErr;
    case kRUVKeyboardSyncStateTag: flag(engine != nullptr && engine->GetKbdSyncDisabledState()); return noErr;
    case kRUVAutoIndentStateTag: flag(engine != nullptr && engine->GetAutoIndent()); return noErr;
    case kRUVTabSettingsTag:
        // Their statuses are not passed on: a missing object or record is only reported.
        GetTab(inObject, &ioData->tabValue);
        return noErr;
    case kRUVRefConTag: ioData->pointerValue = engine != nullptr ? inObject->fRefCon : nullptr; return noErr;
    // marginsPtr is an input here: the caller points it at its own record, which is filled in
    // place.
    case kRUVMarginsTag: GetObjectMargins(inObject, ioData->marginsPtr); return noErr;
    case kRUVVisibilityTag: flag(engine == nullptr || engine->GetVisibilityState()); return noErr;
    case kRUVFlattenMoviesTag: flag(engine != nullptr && engine->GetFlattenMoviesTag()); return noErr;
    case kRUVDrawSelectionWhenInactiveTag:
        flag(engine == nullptr || engine->GetDrawSelectionWhenInactiveState());
        return noErr;
    case kRUVDisableDragAndDropTag: flag(engine != nullptr && !inObject->GetDragAndDropSupportState()); return noErr;
    case kRUVSingleLineOnlyTag: flag(engine != nullptr && engine->GetSingleLineOnlyState()); return noErr;
    case kRUVTalvinEventHandlersTag:
        // The dictionary comes with a reference for the caller, who releases it.
        if (engine != nullptr && ioData->pointerValue != nullptr)
            engine->GetTalvinEventInfo(static_cast<RUVTalvinEventInfo*>(ioData->pointerValue));
        else if (engine == nullptr)
            ioData->wideValue = 0;
        return noErr;
    case kRUVDoFontSubstitutionTag: flag(engine != nullptr && engine->GetFontSubstitutionOptions()); return noErr;
    case kRUVSingleLevelUndoTag: flag(engine != nullptr && engine->GetSingleLevelUndoState()); return noErr;
    case kRUVCompositingTag: flag(engine != nullptr && engine->IsCompositing()); return noErr;
    case kRUVClipBoundTag:
        // pointerValue must hold the address of the caller's rectangle. With an object present, a
        // null address or a missing display leaves the value as it was; only a missing object
        // clears it.
        if (engine != nullptr && ioData->pointerValue != nullptr && engine->GetDisplayHandler() != nullptr)
            engine->GetDisplayHandler()->GetClientRequestedClipBound(static_cast<Rect*>(ioData->pointerValue));
        else if (engine == nullptr)
            ioData->wideValue = 0;
        return noErr;
    case kRUVAutoScrollBehaviorTag:
        ioData->wideValue = engine != nullptr ? inObject->GetAutoScrollBehaviorValue() : 0;
        return noErr;
    default: break;
    }
    // The tags left over have no default to offer without an object, so from here on one is
    // needed.
    PX_REQUIRE_AS(engine != nullptr, "iRUVObject != NULL", "ruvGetRUVObjectControls_paramErr", OSStatus { paramErr });
    if (inTag == kRUVFontFallbacksTag) {
        ioData->pointerValue = engine->GetFontFallbacks();
        return noErr;
    }
    PX_TRY_AS(GetRunaiControls(inObject, inTag, ioData), "status == 0 ", "ruvGetRUVObjectControls_tagErr");
    return noErr;
}

}

// Document setters.

namespace {

// Shared path of the setters that change layout without a command: the engine's setter fills in
// the changes, then the object is told of them and an edit is counted. Unless inAlwaysChanged is
// set, no recorded change means that neither happens.
template<typename Apply>
void ApplyLayoutChange(OpaqueRUVObject* inObject, bool inAlwaysChanged, Apply inApply)
{
    CDisplayChanges changes;
    inApply(&changes);
    if (!inAlwaysChanged && changes.GetChangesKind() == 0)
        return;
    inObject->DisplayChanged(changes);
    inObject->CountEditWithoutCommand();
}

}

void OpaqueRUVObject::SetFontSubstitutionOptions(Boolean inOn)
{
    ApplyLayoutChange(
        this, false, [&](CDisplayChanges* ioChanges) { fDozazirudu->SetFontSubstitutionOptions(inOn, ioChanges); });
}

// Passes true, so the display is told and an edit counted even when the engine records no kind of
// change, unlike the other setters of this group.
void OpaqueRUVObject::SetDirection(SInt8 inDirection)
{
    ApplyLayoutChange(
        this, true, [&](CDisplayChanges* ioChanges) { fDozazirudu->SetDirection(inDirection, ioChanges); });
}

void OpaqueRUVObject::SetBaseLines(const SInt32* inBaseLines)
{
    ApplyLayoutChange(this, false, [&](CDisplayChanges* ioChanges) {
        fDozazirudu->SetBaseLines(reinterpret_cast<const Fixed*>(inBaseLines), ioChanges);
    });
}

void OpaqueRUVObject::SetLayoutOptions(UInt32 inOptions)
{
    ApplyLayoutChange(
        this, false, [&](CDisplayChanges* ioChanges) { fDozazirudu->SetLayoutOptions(inOptions, ioChanges); });
}

void OpaqueRUVObject::SetHighlightColor(DwColorRef inColor)
{
    ApplyLayoutChange(
        this, false, [&](CDisplayChanges* ioChanges) { fDozazirudu->SetHighlightColor(inColor, ioChanges); });
}

void OpaqueRUVObject::SetAutoScrollBehaviorValue(UInt32 inValue)
{
    // Kept on the object as well, so the value reads back exactly as set even with no selection
    // handler to act on it.
    fAutoScrollBehaviorValue = inValue;
    // Only 1 turns automatic scrolling off; 0, 2 and every other value leave it on.
    if (CSelection* selection = fDozazirudu->GetSelectionHandler(); selection != nullptr)
        selection->SetAutoScroll(inValue != 1);
}

OSStatus OpaqueRUVObject::SetDocAttributes(KyDictionaryRef inAttributes)
{
    return ReplaceDictionary(&fNewDocAttributes, inAttributes);
}

// A quick answer first: when neither images, movies nor sounds can be made into runs, no search of
// the text is needed.
Boolean OpaqueRUVObject::ContainsEmbeddedMedia()
{
    // Sounds are the engine's own sound runs: the sound that movies play ('AIFF') is never registered.
    if (gRegisteredRuns.Search(kGraphicImportRunClassID) == nullptr && !CMovieRun::CanUseMovies()
        && gRegisteredRuns.Search(kResourceSoundRunClassID) == nullptr)
        return false;
    return fDozazirudu->ContainsEmbeddedMedia();
}

// The calls.

OSStatus RUVSetRUVObjectControls(RUVObject iRUVObject, Boolean iClearAll, ItemCount iControlCount,
    const RUVControlTag iControlTags[], const RUVControlData iControlData[])
try {
    // Works in two passes: every pair is checked against the untouched object, then the reset, if
    // asked for, and the pairs are applied in order. A refusal in the first pass leaves the object
    // exactly as it was.
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr, "iRUVObject != NULL",
        "ruvSetRUVObjectControls_paramErr", OSStatus { paramErr });
    // A call with neither a reset nor a pair is an error, while clear-all with a count of zero is
    // valid and may pass null arrays.
    PX_REQUIRE_AS(iClearAll || iControlCount > 0, "iClearAll || iControlCount > 0", "ruvSetRUVObjectControls_paramErr",
        OSStatus { paramErr });
    PX_REQUIRE_AS(iControlCount == 0 || iControlTags != nullptr, "iControlCount == 0 || iControlTags != NULL",
        "ruvSetRUVObjectControls_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iControlCount == 0 || iControlData != nullptr, "iControlCount == 0 || iControlData != NULL",
        "ruvSetRUVObjectControls_paramErr", OSStatus { paramErr });
    for (ItemCount index = 0; index < iControlCount; ++index)
        PX_PROPAGATE(ValidateValue(&iControlTags[index], &iControlData[index], iRUVObject, iClearAll));
    // The reset comes before the pairs, so one call can return everything to default and then set
    // the few options that should differ.
    if (iClearAll)
        ResetEveryOption(iRUVObject);
    for (ItemCount index = 0; index < iControlCount; ++index) {
        const OSStatus status = ApplyValue(iRUVObject, iControlTags[index], iControlData[index]);
        // Stops at the first setter that fails. Pairs before it, and the reset, stay applied; the
        // later ones are not tried.
        PX_REQUIRE_AS(status == noErr, "status == 0 ", "ruvSetRUVObjectControls_tagErr", status);
    }
    return noErr;
}
// Ends the function's try block: an exception from the work above comes back to the client as
// memFullErr, and what had been applied by then is not undone.
PX_CATCH(memFullErr)

OSStatus RUVGetRUVObjectControls(
    RUVObject iRUVObject, ItemCount iControlCount, const RUVControlTag iControlTags[], RUVControlData oControlData[])
try {
    PX_REQUIRE_AS(
        iControlTags != nullptr, "iControlTags != NULL", "ruvGetRUVObjectControls_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(
        oControlData != nullptr, "oControlData != NULL", "ruvGetRUVObjectControls_paramErr", OSStatus { paramErr });
    // An object that has no engine is treated like a null one, so ReadValue answers with defaults
    // and needs to test only one pointer.
    OpaqueRUVObject* object = iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr ? iRUVObject : nullptr;
    // Stops at the first tag that fails; values before it are already filled in and those after it
    // are untouched.
    for (ItemCount index = 0; index < iControlCount; ++index)
        PX_PROPAGATE(ReadValue(object, iControlTags[index], &oControlData[index]));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVEchoMode(RUVObject iRUVObject, UniChar iEchoCharacter, TextEncoding iEncoding, Boolean iTurnEchoOn)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr, "iRUVObject != NULL",
        "ruvEchoMode_paramErr", OSStatus { paramErr });
    // Echo is refused while the object is hidden, before the engine is changed.
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->GetVisibilityState(), "iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvEchoMode_paramErr", OSStatus { paramErr });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    const OSStatus status = engine->SetEchoChar(iEchoCharacter, iEncoding, iTurnEchoOn);
    // The object echoes as its text does: echo that memory was too short for leaves both as they were.
    const CDozaziruduDisplay* display = engine->GetDisplayHandler();
    // Asks the display what really happened instead of trusting the request: if echo was asked for
    // but no echo text came of it, the object is not marked as echoing. Without a display the
    // request itself is all there is to go by.
    const Boolean echoing = display != nullptr ? display->GetEchoText() != nullptr : iTurnEchoOn;
    iRUVObject->SetEchoState(echoing);
    // Echoed text cannot be dragged; the client's own drag option stays as it was.
    iRUVObject->GetDragObject()->SetDragState(!echoing);
    // Runs even when SetEchoChar failed, so the screen matches whichever state was kept; the
    // failure is still returned afterwards.
    RUVForceUpdate(iRUVObject);
    return status;
}
PX_CATCH(memFullErr)

void RUVSetPxTextViewAdminMode(RUVObject iRUVObject, Boolean iEnable)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr,
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL", "EXIT");
    iRUVObject->fDozazirudu->SetPxTextViewAdminMode(iEnable);
}
PX_CATCH()

namespace {

// Shared gate for the callbacks that the engine holds: a null object, one without an engine or a
// hidden one is reported, and the registration is dropped. The calls return nothing, so a client
// does not learn of it from them.
bool CanRegister(RUVObject inObject)
{
    PX_REQUIRE_AS(
        inObject != nullptr && inObject->fDozazirudu != nullptr && inObject->fDozazirudu->GetVisibilityState(),
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL && iRUVObject->fDozazirudu->GetVisibilityState()",
        "EXIT", false);
    return true;
}

}

void RUVRegisterInvalidationProc(RUVObject iRUVObject, RUVInvalidationProcPtr iProc, PxRefCon iRefCon)
try {
    if (CanRegister(iRUVObject))
        iRUVObject->fDozazirudu->SetInvalidationProc(iProc, iRefCon);
}
PX_CATCH()

void RUVRegisterMouseLocationProc(RUVObject iRUVObject, RUVMouseLocationProcPtr iProc, PxRefCon iRefCon)
try {
    if (CanRegister(iRUVObject))
        iRUVObject->fDozazirudu->SetMouseLocationProc(iProc, iRefCon);
}
PX_CATCH()

void RUVRegisterScrollProc(RUVObject iRUVObject, RUVScrollProcPtr iProc, PxRefCon iRefCon)
try {
    if (CanRegister(iRUVObject))
        iRUVObject->fDozazirudu->SetScrollProc(iProc, iRefCon);
}
PX_CATCH()

void RUVRegisterScrollInfoProc(RUVObject iRUVObject, RUVScrollInfoProcPtr iProc, PxRefCon iRefCon)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != NULL", "EXIT");
    PX_REQUIRE_AS(iRUVObject->fDozazirudu != nullptr && iRUVObject->fDozazirudu->GetVisibilityState(),
        "iRUVObject->fDozazirudu->GetVisibilityState()", "EXIT");
    // This callback is kept by the object and not by its engine, unlike the three registered
    // above.
    iRUVObject->SetScrollInfoProc(iProc, iRefCon);
}
PX_CATCH()

OSStatus _RUVSetShouldChangeInRangeProc(
    RUVObject iRUVObject, RUVShouldChangeInRangeProcPtr iShouldChangeProc, const void* iRefcon)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr,
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL", "EXIT", OSStatus { paramErr });
    // No visibility is demanded here, so the callback can be set while the object is still hidden,
    // and a bad object is answered with paramErr.
    iRUVObject->fDozazirudu->SetShouldChangeInRangeCallBack(iShouldChangeProc, iRefcon);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _RUVSetDidChangeProc(RUVObject iRUVObject, RUVDidChangeProcPtr iDidChangeProc, const void* iRefcon)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr,
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL", "EXIT", OSStatus { paramErr });
    iRUVObject->fDozazirudu->SetDidChangeCallBack(iDidChangeProc, iRefcon);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean RUVIsObjectAttachedToWindow(RUVObject iRUVObject)
try {
    // A null object is a plain false and is not reported, so callers may ask without testing
    // first.
    return iRUVObject != nullptr && iRUVObject->IsWindowPresent();
}
PX_CATCH(false)

WindowRef RUVGetWindowRef(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr, "iRUVObject != NULL",
        "ruvGetWindowRef_paramErr", WindowRef { nullptr });
    // A disabled object gives null just as a bad one does, so null does not prove that there is no
    // window.
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->IsFunctionEnabled(), "iRUVObject->fDozazirudu->IsFunctionEnabled()",
        "ruvGetWindowRef_Disabled", WindowRef { nullptr });
    return iRUVObject->GetDocumentWindowRef();
}
PX_CATCH(nullptr)
