// The object of one paragraph of the layout list: the layout it may hold over the paragraph's characters, which it
// points at the text, follows when the text moves and hands over when the list runs out of room.

#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/TextLayoutRanges.h"

#include "Dozazirudu/Engine/EngineGlobals.h"

#include <new>

namespace {

/// The fallback method of the layout service that font matching runs with: no fonts but the style's.
constexpr RunaFontFallbackMethod kFontMatchingFallbackMethod = 3;

// The layout carries its list's address as its reference constant, the number that RestoreLayout
// stores on each layout it creates. A failed query and a stored zero both come back as null, so
// callers must test the result.
CTextLayoutRanges* ListOfLayout(RunaTextLayout inLayout)
{
    PxRefCon refCon = 0;
    if (RunaGetTextLayoutRefConWrapper(inLayout, &refCon) != noErr)
        return nullptr;
    return reinterpret_cast<CTextLayoutRanges*>(refCon);
}

UniCharCount LayoutLength(RunaTextLayout inLayout)
{
    UniCharCount length = 0;
    RunaGetTextLocationWrapper(inLayout, nullptr, nullptr, nullptr, &length, nullptr);
    return length;
}

// Each of the two steps reports under its own label, so a failure shows which one broke. When the
// method can't be set, the new object is disposed of before null is returned, and the caller never
// gets a half-configured one.
RunaFontFallbacks MakeFallbacks(RunaFontFallbackMethod inMethod, const char* inCreateLabel, const char* inSetLabel)
{
    RunaFontFallbacks fallbacks = nullptr;
    if (PX_VERIFY(RunaCreateFontFallbacks(&fallbacks), inCreateLabel) != noErr)
        return nullptr;
    if (PX_VERIFY(RunaSetObjFontFallbacks(fallbacks, 0, nullptr, inMethod), inSetLabel) != noErr) {
        RunaDisposeFontFallbacks(fallbacks);
        return nullptr;
    }
    return fallbacks;
}

}

// This only lets go of the pointer, so that the list hears of it; the layout itself is disposed of
// through FreeData.
CTextLayoutObject::~CTextLayoutObject()
{
    HoldLayout(nullptr);
}

// The other methods change fTextLayout only through here, which keeps the list informed. The list
// is told just when the object passes between having a layout and having none: going from null to
// A calls LayoutHeld, from A to B calls nothing, from B to null calls LayoutLetGo. Nothing is
// disposed of here, so the caller must have settled what happens to the old layout.
void CTextLayoutObject::HoldLayout(RunaTextLayout inLayout)
{
    if (fList != nullptr && (fTextLayout == nullptr) != (inLayout == nullptr)) {
        if (inLayout != nullptr)
            fList->LayoutHeld(this);
        else
            fList->LayoutLetGo(this);
    }
    fTextLayout = inLayout;
}

void CTextLayoutObject::ITextLayoutObject()
{
    IAttrObject();
    fHasGraphic = false;
}

// The new object joins the same list but starts without taking over this object's layout. The
// result is null when memory runs out.
CAttrObject* CTextLayoutObject::CreateNew() const
{
    auto* object = new (std::nothrow) CTextLayoutObject;
    if (object != nullptr) {
        object->ITextLayoutObject();
        object->BelongTo(fList);
    }
    return object;
}

void CTextLayoutObject::FreeData()
{
    ReleaseLayout();
}

void CTextLayoutObject::GetAttributes(CObjAttributes* ioAttributes) const
{
    CAttrObject::GetAttributes(ioAttributes);
    ioAttributes->Add(kAttrTextLayout);
    ioAttributes->Add(kAttrLayoutRefCon);
    ioAttributes->Add(kAttrLayoutOffset);
    ioAttributes->Add(kAttrLayoutLength);
}

void CTextLayoutObject::SetDefaults(SInt32 inMessage, void* inExtra)
{
    CAttrObject::SetDefaults(inMessage, inExtra);
}

bool CTextLayoutObject::EqualAttribute(UInt32 inTag, const void* inValue) const
{
    switch (inTag) {
    // An object without a layout matches no value, not even a null one.
    case kAttrTextLayout: return fTextLayout != nullptr && AttrBufferValue<RunaTextLayout>(inValue) == fTextLayout;
    case kAttrLayoutRefCon:
    case kAttrLayoutOffset:
    case kAttrLayoutLength: {
        SInt64 value = 0;
        // The value is fetched through AttributeToBuffer, which writes these three as 64-bit
        // integers, so both sides are compared at the same width.
        AttributeToBuffer(inTag, &value);
        return value == AttrBufferValue<SInt64>(inValue);
    }
    default: return CAttrObject::EqualAttribute(inTag, inValue);
    }
}

void CTextLayoutObject::AttributeToBuffer(UInt32 inTag, void* outBuffer) const
{
    switch (inTag) {
    case kAttrTextLayout: SetAttrBufferValue(outBuffer, fTextLayout); break;
    case kAttrLayoutRefCon: {
        PxRefCon refCon = 0;
        // A missing layout and a failed query both read as zero.
        if (fTextLayout == nullptr || RunaGetTextLayoutRefConWrapper(fTextLayout, &refCon) != noErr)
            refCon = 0;
        SetAttrBufferValue<SInt64>(outBuffer, static_cast<SInt64>(refCon));
        break;
    }
    case kAttrLayoutOffset:
    case kAttrLayoutLength: {
        UniCharArrayOffset offset = 0;
        UniCharCount length = 0;
        if (fTextLayout != nullptr)
            RunaGetTextLocationWrapper(fTextLayout, nullptr, nullptr, &offset, &length, nullptr);
        SetAttrBufferValue<SInt64>(outBuffer, static_cast<SInt64>(inTag == kAttrLayoutOffset ? offset : length));
        break;
    }
    default: CAttrObject::AttributeToBuffer(inTag, outBuffer);
    }
}

void CTextLayoutObject::BufferToAttribute(UInt32 inTag, const void* inBuffer)
{
    switch (inTag) {
    case kAttrTextLayout: {
        const auto layout = AttrBufferValue<RunaTextLayout>(inBuffer);
        // The old layout is disposed of only if it is a different one and at most one reference to
        // this object remains. Setting the layout already held must not release it, or the object
        // would keep a dead pointer.
        if (layout != fTextLayout && fTextLayout != nullptr && fCountRefs <= 1)
            ReleaseLayout();
        HoldLayout(layout);
        break;
    }
    case kAttrLayoutRefCon:
        if (fTextLayout != nullptr)
            RunaSetTextLayoutRefConWrapper(fTextLayout, static_cast<PxRefCon>(AttrBufferValue<SInt64>(inBuffer)));
        break;
    // Offset and length are read from the layout itself and can't be set as attributes; trying to
    // only emits a debug message.
    case kAttrLayoutOffset: PX_DEBUG_MESSAGE("kLayoutOffset! Get out of here.  What are you doing here."); break;
    case kAttrLayoutLength: PX_DEBUG_MESSAGE("Get out of here.  What are you doing here."); break;
    default: CAttrObject::BufferToAttribute(inTag, inBuffer);
    }
}

// A layout is not shared with the copy: the copy gets a new one over no characters, placed just
// past the end of this one's text and carrying the style of its last character. With offset 0 and
// length 5, the style is read at 4 and the new layout starts at text + 5.
OSStatus CTextLayoutObject::CloneAttribute(UInt32 inTag, void* outBuffer) const
{
    if (inTag != kAttrTextLayout)
        return CAttrObject::CloneAttribute(inTag, outBuffer);
    // The buffer is set to null before any step that can fail, so an early exit doesn't leave an
    // old value in it.
    SetAttrBufferValue<RunaTextLayout>(outBuffer, nullptr);
    if (fTextLayout == nullptr)
        return noErr;
    void* text = nullptr;
    UniCharArrayOffset offset = 0;
    UniCharCount length = 0;
    PX_TRY_AS(RunaGetTextLocationWrapper(fTextLayout, &text, nullptr, &offset, &length, nullptr), "status == noErr",
        "RunaGetTextLocation_Failed");
    RunaStyle style = nullptr;
    UniCharArrayOffset runStart = 0;
    UniCharCount runLength = 0;
    PX_TRY_AS(RunaGetRunStyleWrapper(fTextLayout, length > 0 ? length - 1 : 0, &style, &runStart, &runLength),
        "status == noErr", "RunaGetRunStyle_Failed");
    RunaTextLayout clone = nullptr;
    const UniCharCount noLength = 0;
    // The single style run has length zero, to match the empty text; without a style, no run is
    // passed at all.
    PX_TRY_AS(RunaCreateTextLayoutWithTextPtrWrapper(static_cast<const UniChar*>(text) + offset + length, 0, 0, 0,
                  style != nullptr ? 1 : 0, &noLength, &style, &clone),
        "status == noErr", "RunaCreateTextLayoutWithTextHandle_Failed");
    SetAttrBufferValue(outBuffer, clone);
    return noErr;
}

void CTextLayoutObject::ReleaseLayout()
{
    if (fTextLayout == nullptr)
        return;
    // The list has to be read before the disposal, because its address is stored in the layout.
    CTextLayoutRanges* list = ListOfLayout(fTextLayout);
    RunaDisposeTextLayoutWrapper(fTextLayout);
    HoldLayout(nullptr);
    fAddress = nullptr;
    if (list != nullptr)
        list->DecrementAllocatedCount();
}

// Unlike ReleaseLayout, this leaves the list's allocated count alone; the result tells the caller
// whether a layout was really disposed of.
bool CTextLayoutObject::EmptyLayout()
{
    if (fTextLayout == nullptr)
        return false;
    RunaDisposeTextLayoutWrapper(fTextLayout);
    HoldLayout(nullptr);
    fAddress = nullptr;
    return true;
}

// Ownership passes to the caller: the layout is not disposed of and the allocated count stays as
// it is. RestoreLayout of another object can take it up through its in-out parameter.
bool CTextLayoutObject::RecycleLayout(RunaTextLayout* outLayout)
{
    *outLayout = fTextLayout;
    HoldLayout(nullptr);
    fAddress = nullptr;
    return *outLayout != nullptr;
}

// The layout comes from one of three places, in this order: the one already held, the one passed
// in, or a new one. On success the object holds it, it covers the whole text from offset 0, and
// the in-out parameter names it.
OSStatus CTextLayoutObject::RestoreLayout(
    const UniChar* inText, SInt32 inLength, RunaTextLayout* ioLayout, PxRefCon inRefCon)
{
    const auto length = static_cast<UniCharCount>(inLength);
    if (fTextLayout == nullptr && *ioLayout != nullptr) {
        HoldLayout(*ioLayout);
        fAddress = nullptr;
    }
    if (fTextLayout != nullptr) {
        const OSStatus status = RunaSetTextPointerLocationWrapper(fTextLayout, inText, 0, length, length);
        // The layout is disposed of here, so both the object's pointer and the caller's are
        // cleared; otherwise one of them would still name it.
        if (status != noErr) {
            PX_REPORT("status == noErr", "restoreLayout_RunaSetTextPointerLocation", status);
            RunaDisposeTextLayoutWrapper(fTextLayout);
            HoldLayout(nullptr);
            *ioLayout = nullptr;
            return status;
        }
        fAddress = inText;
        *ioLayout = fTextLayout;
        return noErr;
    }
    RunaTextLayout layout = nullptr;
    PX_TRY_AS(RunaCreateTextLayoutWithTextPtrWrapper(inText, 0, length, length, 0, nullptr, nullptr, &layout),
        "status == noErr", "restoreLayout_RunaCreateTextLayoutWithTextPtr");
    // ReleaseLayout later finds the list through this constant. Only a new layout receives it; one
    // that was passed in keeps its own.
    RunaSetTextLayoutRefConWrapper(layout, inRefCon);
    const RunaAttributeTag tag = kRunaLineLayoutOptionsTag;
    const ByteCount size = sizeof(RunaLineLayoutOptions);
    const RunaLineLayoutOptions options = kInitialLayoutOptions;
    const ConstRunaAttributeValuePtr value = &options;
    // A layout without its options would measure and break lines otherwise than the others: it is not kept.
    if (const OSStatus status = RunaSetLayoutControlsWrapper(layout, 1, &tag, &size, &value); status != noErr) {
        PX_REPORT("status == noErr", "restoreLayout_RunaSetLayoutControls", status);
        RunaDisposeTextLayoutWrapper(layout);
        return status;
    }
    // The object takes the layout only now, after the options are set, so on a failure above the
    // list has not been told of a layout that no longer exists.
    HoldLayout(layout);
    fAddress = inText;
    *ioLayout = layout;
    return noErr;
}

// The length parameter also carries two special values: one clears the cached layout, the other
// leaves the length alone. The result is the layout held, or null, and the optional flag reports
// whether the address or the length was set again.
RunaTextLayout CTextLayoutObject::SyncAddress(const UniChar* inAddress, UInt32 inNewLength, Boolean* outResynced)
{
    if (outResynced != nullptr)
        *outResynced = false;
    if (fTextLayout == nullptr)
        return nullptr;
    const UniCharCount length = LayoutLength(fTextLayout);
    bool repoint = false;
    if (inAddress != fAddress) {
        fAddress = inAddress;
        const OSStatus status = RunaTextMovedWrapper(fTextLayout, inAddress);
        PX_CHECK_AS(status == noErr || status == kRunaInvalidTextLayoutErr, "status == noErr");
        // If the layout rejects the move as invalid, it has to be pointed at the text afresh. This
        // flag makes that happen below even when the length is unchanged, say 12 before and 12
        // now.
        repoint = status == kRunaInvalidTextLayoutErr;
        if (outResynced != nullptr)
            *outResynced = true;
    }
    // The special value is tested first so that it is never taken for a real length.
    if (inNewLength == kSyncClearCache) {
        RunaClearLayoutCache(fTextLayout, kRunaFromTextBeginning);
    } else if (inNewLength != kSyncKeepLength && (inNewLength != length || repoint)) {
        RunaSetTextPointerLocationWrapper(fTextLayout, fAddress, 0, inNewLength, inNewLength);
        if (outResynced != nullptr)
            *outResynced = true;
    }
    return fTextLayout;
}

void CTextLayoutObject::OffsetObject(
    const UniChar* inAddress, SInt32 /*inOffset*/, SInt32 inLength, SInt32 /*inTotalLength*/)
{
    SyncAddress(inAddress, static_cast<UInt32>(inLength), nullptr);
}

// The change is reported as a deletion of all the old characters followed by an insertion: going
// from 8 to 3 deletes 8 at offset 0, then inserts 3 there. The address is synced first with the
// length kept, so the old length is still there to delete.
OSStatus CTextLayoutObject::ReplaceLayoutLength(SInt32 inNewLength, const UniChar* inAddress)
{
    if (fTextLayout == nullptr)
        return noErr;
    SyncAddress(inAddress, kSyncKeepLength, nullptr);
    const UniCharCount length = LayoutLength(fTextLayout);
    if (length > 0)
        PX_PROPAGATE(RunaTextDeletedWrapper(fTextLayout, 0, length));
    return RunaTextInsertedWrapper(fTextLayout, 0, static_cast<UniCharCount>(inNewLength));
}

// Made on the first call and then shared by all later callers, so no caller may dispose of it.
// Whatever the first call yields is kept, null included.
RunaFontFallbacks CTextLayoutObject::DefaultFontFallbacks()
{
    static const RunaFontFallbacks fallbacks = MakeFallbacks(kRunaDefaultFontFallbacks,
        "setFontFallbacks_RunaCreateFontFallbacks", "setFontFallbacks_RunaSetObjFontFallbacks");
    return fallbacks;
}

RunaFontFallbacks CTextLayoutObject::EmptyFontFallbacks()
{
    static const RunaFontFallbacks fallbacks = MakeFallbacks(kFontMatchingFallbackMethod,
        "startFontMatching_RunaCreateFontFallbacks", "startFontMatching_RunaSetObjFontFallbacks");
    return fallbacks;
}

OSStatus CTextLayoutObject::SetFontFallbacks(RunaTextLayout inLayout, RunaFontFallbacks inFallbacks)
{
    PX_REQUIRE(inLayout != NULL, "setFontFallbacks_paramErr", paramErr);
    // Null stands for the default fallbacks, which is how EndFontMatching can go back to them.
    RunaFontFallbacks fallbacks = inFallbacks != nullptr ? inFallbacks : DefaultFontFallbacks();
    const RunaAttributeTag tag = kRunaLineFontFallbacksTag;
    const ByteCount size = sizeof(RunaFontFallbacks);
    const ConstRunaAttributeValuePtr value = &fallbacks;
    return PX_VERIFY(
        RunaSetLayoutControlsWrapper(inLayout, 1, &tag, &size, &value), "setFontFallbacks_RunaSetLayoutControls");
}

OSStatus CTextLayoutObject::SetFontFallbacks(RunaFontFallbacks inFallbacks)
{
    return SetFontFallbacks(fTextLayout, inFallbacks);
}

OSStatus CTextLayoutObject::StartFontMatching()
{
    RunaFontFallbacks fallbacks = EmptyFontFallbacks();
    // Null must be stopped here, since SetFontFallbacks would read it as a request for the default
    // fallbacks.
    PX_REQUIRE(fallbacks != NULL, "startFontMatching_RunaCreateFontFallbacks", memFullErr);
    return SetFontFallbacks(fTextLayout, fallbacks);
}

OSStatus CTextLayoutObject::EndFontMatching(RunaFontFallbacks inFallbacks)
{
    return SetFontFallbacks(fTextLayout, inFallbacks);
}

// The count goes in as the room in the array and comes out as the number of breaks. Without a
// layout there are no breaks, which is not an error.
OSStatus CTextLayoutObject::GetLineBreaks(ItemCount* ioLineBreakCount, UniCharArrayOffset* outLineBreaks)
{
    if (fTextLayout == nullptr) {
        *ioLineBreakCount = 0;
        return noErr;
    }
    return RunaGetSoftLineBreaksWrapper(
        fTextLayout, kRunaFromTextBeginning, kRunaToTextEnd, *ioLineBreakCount, outLineBreaks, ioLineBreakCount);
}
