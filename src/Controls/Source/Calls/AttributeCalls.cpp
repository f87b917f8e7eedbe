// The calls on a view's title, identity, tagged data, features and attributes.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Data/StringUtilities.h"

#include <Plexa/Events.h>
#include <Plexa/International.h>
#include <Plexa/MenuEnabling.h>

namespace {

constexpr UInt32 kChangeableFeatures = kControlSupportsGhosting | kPxViewAllowsSubviews | kControlGetsFocusOnClick
    | kControlSupportsLiveFeedback | kControlHasRadioBehavior | kControlAutoToggles | kControlIdlesWithTimer
    | kControlInvertsUpDownMeaning | kPxViewIsOpaque | kPxViewDoesNotDraw | kPxViewHasNoSpecialParts
    | kPxViewIgnoresClicks | kPxViewPostsNoFocusNotification | kPxViewIsOpenGLView;

/// The low five bits and one more; those without a name are only kept.
constexpr OptionBits kChangeableAttributes = 0x1F | 1u << 25;

}

OSStatus SetControlTitleWithKyString(ControlRef inControl, KyStringRef inTitle)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kInvalidViewErr);
    PX_REQUIRE(inTitle != nullptr, "InvalidTitle", paramErr);
    return view->SetTitle(inTitle);
}
PX_CATCH(memFullErr)

void SetControlTitle(ControlRef inControl, ConstStr255Param inTitle)
try {
    PX_REQUIRE_VIEW(view, inControl, "invalidControlRef");
    const UInt8 empty[] = { 0 };
    const auto title = Adopted(
        TBStringCreateWithPascalString(inTitle != nullptr ? inTitle : empty, GetApplicationTextEncoding(), true));
    PX_REQUIRE(title != nullptr, "KyStringConversionFailed");
    view->SetTitle(title);
}
PX_CATCH()

OSStatus CopyControlTitleAsKyString(ControlRef inControl, KyStringRef* outTitle)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kInvalidViewErr);
    PX_REQUIRE(outTitle != nullptr, "OutStringIsNULL", paramErr);
    *outTitle = view->CopyTitle().Leak();
    PX_REQUIRE(*outTitle != nullptr, "CopyCreationFailed", kybaseUnknownErr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewSetText(PxViewRef inView, KyStringRef inText)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(inText != nullptr, "InvalidText", paramErr);
    return SetViewData(inView, kControlTextStringTag, inText) == noErr ? noErr
                                                                       : SetControlTitleWithKyString(inView, inText);
}
PX_CATCH(memFullErr)

KyStringRef PxViewCopyText(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", KyStringRef {});
    KyStringRef text = nullptr;
    if (GetViewData(inView, kControlTextStringTag, &text) != noErr)
        CopyControlTitleAsKyString(inView, &text);
    return text;
}
PX_CATCH(nullptr)

OSStatus PxViewSetID(PxViewRef inView, PxViewID inID)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetID(inID);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetID(PxViewRef inView, PxViewID* outID)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outID != nullptr, "InvalidID", paramErr);
    *outID = view->GetID();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetControlID(ControlRef inControl, const ControlID* inID)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", paramErr);
    PX_REQUIRE(inID != nullptr, "InvalidID", paramErr);
    view->SetID(*inID);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetControlID(ControlRef inControl, ControlID* outID)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", paramErr);
    return PxViewGetID(inControl, outID);
}
PX_CATCH(memFullErr)

OSStatus PxViewSetCommandID(PxViewRef inView, UInt32 inCommandID)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetCommandID(inCommandID);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetCommandID(PxViewRef inView, UInt32* outCommandID)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outCommandID != nullptr, "InvalidCommandID", paramErr);
    *outCommandID = view->GetCommandID();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kInvalidViewErr);
    view->SetCommandID(inCommandID);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetControlCommandID(ControlRef inControl, UInt32* outCommandID)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kInvalidViewErr);
    PX_REQUIRE(outCommandID != nullptr, "InvalidCommandIDPointer", paramErr);
    *outCommandID = view->GetCommandID();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetKind(PxViewRef inView, PxViewKind* outKind)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outKind != nullptr, "InvalidViewKind", paramErr);
    return view->GetKind(outKind);
}
PX_CATCH(memFullErr)

OSStatus GetControlKind(ControlRef inControl, ControlKind* outKind)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    PX_REQUIRE(outKind != nullptr, "nullControlKind", paramErr);
    return view->GetKind(outKind);
}
PX_CATCH(memFullErr)

void SetControlReference(ControlRef inControl, PxRefCon inRefCon)
try {
    PX_REQUIRE_VIEW(view, inControl, "invalidControlRef");
    view->SetRefCon(inRefCon);
}
PX_CATCH()

PxRefCon GetControlReference(ControlRef inControl)
try {
    const PxView* const view = PxView::FindPxView(inControl);
    return view != nullptr ? view->GetRefCon() : 0;
}
PX_CATCH(PxRefCon {})

void SetControlAction(ControlRef inControl, ControlActionUPP inAction)
try {
    PX_REQUIRE_VIEW(view, inControl, "invalidControlRef");
    view->SetContrlAction(inAction);
}
PX_CATCH()

OSStatus SetControlVariant(ControlRef inControl, ControlVariant inVariant)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", kInvalidViewErr);
    view->SetVariant(inVariant);
    return noErr;
}
PX_CATCH(memFullErr)

ControlVariant GetControlVariant(ControlRef inControl)
try {
    const PxView* const view = PxView::FindPxView(inControl);
    return view != nullptr ? view->GetVariant() : ControlVariant { kControlNoVariant };
}
PX_CATCH(ControlVariant {})

void SetControlDataHandle(ControlRef inControl, Handle inData)
try {
    PX_REQUIRE_VIEW(view, inControl, "SetControlDataHandle_BadControl");
    view->SetContrlData(inData);
}
PX_CATCH()

Handle GetControlDataHandle(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "GetControlDataHandle_BadControl", Handle {});
    return view->GetContrlData();
}
PX_CATCH(nullptr)

OSStatus SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTag, Size inSize, const void* inData)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    return view->SetData(inTag, inPart, inSize, inData);
}
PX_CATCH(memFullErr)

OSStatus GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTag, Size inBufferSize, void* outBuffer,
    Size* outActualSize)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    return view->GetData(inTag, inPart, inBufferSize, outActualSize, outBuffer);
}
PX_CATCH(memFullErr)

OSStatus SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec* inStyle)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", paramErr);
    PX_REQUIRE(inStyle != nullptr, "nilStyle", paramErr);
    return SetViewData(inControl, kControlFontStyleTag, ControlFontStyleRec { *inStyle });
}
PX_CATCH(memFullErr)

PxRefCon SendControlMessage(ControlRef inControl, ControlDefProcMessage inMessage, void* inParam)
try {
    PX_REQUIRE_VIEW(view, inControl, "exception_SendControlMessage_BadControlRef", 0);
    const auto param = reinterpret_cast<PxRefCon>(inParam);
    if (inMessage == kControlMsgFocus) {
        ControlPartCode focus = kControlNoPart;
        SendControlDefSetFocusPart(view, static_cast<ControlFocusPart>(param), false, &focus);
        InvalidateMenuEnabling(nullptr);
        return focus;
    }
    PxRefCon result = 0;
    // A definition that ran out of memory cannot answer; its status stands in for the answer it would have given.
    if (SendControlDefArbitraryMessage(view, inMessage, param, &result) == memFullErr)
        return memFullErr;
    return result;
}
PX_CATCH(PxRefCon { memFullErr })

OSStatus HandleControlSetCursor(ControlRef inControl, Point inWhere, UInt32 inModifiers, Boolean* outCursorWasSet)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(outCursorWasSet != nullptr, "InvalidCursorWasSetPtr", paramErr);
    const OSStatus status = SendControlDefSetCursor(view, inWhere, inModifiers);
    *outCursorWasSet = status == noErr;
    return status == eventNotHandledErr ? noErr : status;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetFeatures(PxViewRef inView, PxViewFeatures* outFeatures)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(outFeatures != nullptr, "InvalidOutput", paramErr);
    *outFeatures = view->GetFeatures();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewChangeFeatures(PxViewRef inView, PxViewFeatures inSet, PxViewFeatures inClear)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    const auto set = static_cast<UInt32>(inSet);
    const auto clear = static_cast<UInt32>(inClear);
    PX_REQUIRE((set & ~kChangeableFeatures) == 0, "InvalidFeaturesPassedToSet", paramErr);
    PX_REQUIRE((clear & ~kChangeableFeatures) == 0, "InvalidFeaturesPassedToClear", paramErr);
    return view->ChangeFeatures(set, clear);
}
PX_CATCH(memFullErr)

OSStatus GetControlFeatures(ControlRef inControl, UInt32* outFeatures)
try {
    PX_REQUIRE(outFeatures != nullptr, "GetControlFeatures_NilFeaturesPtrPassedIn", paramErr);
    *outFeatures = 0;
    PX_REQUIRE(inControl != nullptr, "GetControlFeatures_NilControlRefPassedIn", paramErr);
    PX_REQUIRE_VIEW(view, inControl, "GetControlFeatures_CantGetPxView", paramErr);
    PX_CHECK(view->GetSupportsNewMessages() != PxView::kNewMessageSupportUndetermined);
    if (view->GetFeaturesCached()) {
        *outFeatures = view->GetClassicFeatures();
        return noErr;
    }
    if (!view->GetSupportsNewMessages())
        return kMessageNotSupportedErr;

    const ViewWatch watch(view);
    *outFeatures = static_cast<UInt32>(SendControlMessage(inControl, kControlMsgGetFeatures, nullptr));
    if (watch) {
        view->SetFeatures(*outFeatures);
        view->SetFeaturesCached(true);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetAttributes(PxViewRef inView, OptionBits* outAttributes)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(outAttributes != nullptr, "InvalidOutput", paramErr);
    *outAttributes = view->GetAttributes();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewChangeAttributes(PxViewRef inView, OptionBits inSet, OptionBits inClear)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE((inSet & ~kChangeableAttributes) == 0, "InvalidAttrsToSet", paramErr);
    PX_REQUIRE((inClear & ~kChangeableAttributes) == 0, "InvalidAttrsToClear", paramErr);
    PX_REQUIRE(inSet != inClear, "NoSpecifiedChanges", paramErr);
    return view->ChangeAttributes(inSet, inClear);
}
PX_CATCH(memFullErr)
