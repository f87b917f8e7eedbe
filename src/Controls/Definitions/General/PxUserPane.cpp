// The view whose behaviour the application supplies as procedures. It is also the root of a window that does not
// composite.

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Memory.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/Controls.h>
#include <Plexa/Dialogs.h>
#include <Plexa/PxArchive.h>
#include <Plexa/PxObject.h>
#include <Plexa/UserPane.h>
#include <Plexa/Windows.h>

namespace {

class PxUserPane : public PxView {
public:
    explicit PxUserPane(PxObjectRef inRef);
    ~PxUserPane() override;

    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxUserPane, PxView>(KYSTR("orvel.PxUserPane"), "PxUserPane");
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindUserPane }; }
    OSStatus GetDataSelf(
        OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool ApplyBackgroundSelf(SInt16 inDepth, bool inIsColor, DwContextRef inContext) override;
    bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    bool AcceptKeyInputSelf(char inCharCode, SInt16 inKeyCode, UInt32 inModifiers) override;
    void ActivationChangedSelf() override;
    void HandleIdleSelf() override;

private:
    /// Where the procedure of a tag is kept; null for any other tag.
    void* ProcedureOf(OSType inTag);
    void EnsureKeyboardInterface();

    SInt16 fDialogItemNo = 0;
    bool fKeyboardActivated = false;
    UserItemUPP fUserItemProc = nullptr;
    ControlUserPaneDrawUPP fDrawProc = nullptr;
    ControlUserPaneHitTestUPP fHitTestProc = nullptr;
    ControlUserPaneTrackingUPP fTrackingProc = nullptr;
    ControlUserPaneIdleUPP fIdleProc = nullptr;
    ControlUserPaneKeyDownUPP fKeyDownProc = nullptr;
    ControlUserPaneActivateUPP fActivateProc = nullptr;
    ControlUserPaneFocusUPP fFocusProc = nullptr;
    ControlUserPaneBackgroundUPP fBackgroundProc = nullptr;
};

constexpr Size kProcedureSize = sizeof(UserItemUPP);
/// The root of a window that does not composite covers the whole legacy coordinate space.
constexpr Rect kLargestLegacyRect { INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX };

PxUserPane::PxUserPane(PxObjectRef inRef)
    : PxView(inRef)
{
    constexpr Size kOldDataSize = 36;
    ChangeAutoInvalidateFlags(kOnEnabling, 0);
    if (ShouldAllocateContrlDataForUserPane())
        SetContrlData(NewHandleClear(kOldDataSize));
}

PxUserPane::~PxUserPane()
{
    if (ShouldAllocateContrlDataForUserPane() && GetContrlData() != nullptr) {
        DisposeHandle(GetContrlData());
        SetContrlData(nullptr);
    }
}

void PxUserPane::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxUserPane\n");
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxUserPane::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    SetClassicFeatures(GetParamOrZero<UInt32>(inEvent, kEventParamControlFeatures) | kControlSupportsDataAccess);
    SetArchivingIgnored(false);
    return noErr;
}

OSStatus PxUserPane::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxUserPane_CantInitializePxView");
    SetArchivingIgnored(false);
    if (const OSStatus status = DecodeEmbeddedSubviews(inArchive); status != pxArchiveKeyNotAvailableErr)
        PX_TRY(status, "PxUserPane_CantDecodeEmbeddedSubViews");
    return noErr;
}

OSStatus PxUserPane::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxUserPane_CantEncodeSuperClass");
    PX_TRY(EncodeEmbeddedSubviews(inArchive), "PxUserPane_CantEncodeEmbeddedSubViews");
    return noErr;
}

void* PxUserPane::ProcedureOf(OSType inTag)
{
    switch (inTag) {
    case kControlUserPaneDrawProcTag: return &fDrawProc;
    case kControlUserPaneHitTestProcTag: return &fHitTestProc;
    case kControlUserPaneTrackingProcTag: return &fTrackingProc;
    case kControlUserPaneIdleProcTag: return &fIdleProc;
    case kControlUserPaneKeyDownProcTag: return &fKeyDownProc;
    case kControlUserPaneActivateProcTag: return &fActivateProc;
    case kControlUserPaneFocusProcTag: return &fFocusProc;
    case kControlUserPaneBackgroundProcTag: return &fBackgroundProc;
    case kControlUserItemDrawProcTag: return &fUserItemProc;
    }
    return nullptr;
}

OSStatus PxUserPane::GetDataSelf(
    OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer)
{
    if (inTag == kControlKindTag)
        return AnswerData(GetKindSelf(), inSize, outActualSize, outBuffer);
    const void* procedure = ProcedureOf(inTag);
    if (procedure == nullptr)
        return PxView::GetDataSelf(inTag, inPart, inSize, outActualSize, outBuffer);
    StoreIfWanted(outActualSize, kProcedureSize);
    if (outBuffer == nullptr)
        return noErr;
    // Callers have long passed any size here, but a buffer too small for a pointer is refused rather than overrun.
    if (inSize < kProcedureSize)
        return kDataSizeMismatchErr;
    std::memcpy(outBuffer, procedure, kProcedureSize);
    return noErr;
}

OSStatus PxUserPane::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    // Any size that holds the number serves, and a set without a buffer takes nothing, as for the procedures.
    if (inTag == kControlUserItemNumberTag) {
        if (inData == nullptr)
            return noErr;
        return inSize < Size(sizeof(fDialogItemNo)) ? kDataSizeMismatchErr
                                                    : TakeData(fDialogItemNo, sizeof(fDialogItemNo), inData);
    }
    void* procedure = ProcedureOf(inTag);
    if (procedure == nullptr)
        return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    // Without a buffer there is nothing to take; a buffer too small for a pointer is refused rather than overread.
    if (inData == nullptr)
        return noErr;
    if (inSize < kProcedureSize)
        return kDataSizeMismatchErr;
    std::memcpy(procedure, inData, kProcedureSize);
    EnsureKeyboardInterface();
    return noErr;
}

void PxUserPane::EnsureKeyboardInterface()
{
    if ((fKeyDownProc != nullptr || fFocusProc != nullptr) && !std::exchange(fKeyboardActivated, true))
        ActivateInterface(Interface::kKeyboardFocus);
}

void PxUserPane::DrawSelf(ControlPartCode inPart, PxShapeRef, DwContextRef)
{
    GrafPtr port = nullptr;
    Rect bounds {};
    if ((fDrawProc == nullptr && fUserItemProc == nullptr) || !ControlIsVisible(GetControlRef(), &port, &bounds))
        return;
    if (fDrawProc != nullptr)
        fDrawProc(GetControlRef(), inPart);
    else
        fUserItemProc(GetDialogFromWindow(GetWindowFromPort(port)), fDialogItemNo);
}

bool PxUserPane::ApplyBackgroundSelf(SInt16 inDepth, bool inIsColor, DwContextRef)
{
    if (fBackgroundProc == nullptr)
        return false;
    ControlBackgroundRec info { inDepth, inIsColor };
    fBackgroundProc(GetControlRef(), &info);
    return true;
}

bool PxUserPane::IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart)
{
    const Point where = ToSkPoint(inPoint);
    const Rect bounds = GetSkBounds();
    const bool isHit = PtInRect(where, &bounds);
    ControlPartCode part = kControlNoPart;
    if (isHit && fHitTestProc != nullptr) {
        const SavedPort saved(GetWindowRef() != nullptr ? GetWindowPort(GetWindowRef()) : GetSkGlobalsThePort());
        part = fHitTestProc(GetControlRef(), where);
    }
    StoreIfWanted(outPart, part);
    return isHit;
}

OSStatus PxUserPane::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    if (!HasClassicFeature(kControlHandlesTracking))
        return PxView::TrackSelf(inEvent, outPart);
    const auto where = GetParamOrZero<Point>(inEvent, kEventParamMouseLocation);
    *outPart = fTrackingProc != nullptr ? fTrackingProc(GetControlRef(), where, GetContrlAction())
                                        : ControlPartCode(kControlNoPart);
    return noErr;
}

bool PxUserPane::SetFocusPartSelf(ControlFocusPart inDesired, bool, ControlPartCode* outActual)
{
    if (fFocusProc == nullptr)
        return false;
    *outActual = fFocusProc(GetControlRef(), inDesired);
    return true;
}

bool PxUserPane::AcceptKeyInputSelf(char inCharCode, SInt16 inKeyCode, UInt32 inModifiers)
{
    if (fKeyDownProc == nullptr)
        return false;
    fKeyDownProc(GetControlRef(), inKeyCode, static_cast<SInt8>(inCharCode), static_cast<SInt16>(inModifiers));
    return true;
}

void PxUserPane::ActivationChangedSelf()
{
    if (fActivateProc != nullptr)
        fActivateProc(GetControlRef(), IsControlActive(GetControlRef()));
}

void PxUserPane::HandleIdleSelf()
{
    if (fIdleProc != nullptr)
        fIdleProc(GetControlRef());
}

OSStatus CreatePane(ControlRef inParent, const Rect* inBounds, UInt32 inFeatures, ControlRef* outControl)
{
    PX_REQUIRE(outControl != NULL, nullptr, paramErr);
    Ref<EventRef> event;
    PX_PROPAGATE(CreateControlConstructEvent(inParent, inBounds, nullptr, event.Out()));
    PX_PROPAGATE(SetParam(event, kEventParamControlFeatures, inFeatures));
    PX_PROPAGATE(CreateObjectOfOwnClass(PxUserPane::GetClassID(), event, reinterpret_cast<PxObjectRef*>(outControl)));
    SetControlVisibility(*outControl, true, false);
    return noErr;
}

}

PX_BUILT_IN_CLASS(_PxUserPaneRegisterClass, PxUserPane)

OSStatus CreateUserPaneControl(WindowRef inWindow, const Rect* inBounds, UInt32 inFeatures, ControlRef* outControl)
try {
    return CreatePane(CreateRootIfNotComposited(inWindow), inBounds, inFeatures, outControl);
}
PX_CATCH(memFullErr)

OSStatus _PxViewCreateCompatibilityRoot(ControlRef* outControl)
{
    PX_PROPAGATE(
        CreatePane(nullptr, &kLargestLegacyRect, kControlSupportsEmbedding | kControlHasSpecialBackground, outControl));
    PxView* const root = PxView::FindPxView(*outControl);
    root->SetIsRoot(true);
    root->SetIsFocusConstraint(true);
    root->SetAccessibilityIgnored(true);
    root->ChangeFeatures(kPxViewIsOpaque, 0);
    return noErr;
}
