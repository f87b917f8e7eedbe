// The basic and advanced rulers, their tab stops and their stream forms.

#include "Dozazirudu/Attributes/Rulers.h"

#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Support/Report.h"

#include <Platform/Scripts.h>

#include <algorithm>
#include <cstdlib>
#include <new>

// Holds paragraph format values as tagged attributes, turns a line's start position into tab and
// margin widths, and reads and writes them as a stream. CTabs keeps stops in ascending position;
// CAdvancedRuler owns one such list and leaves other tags to CBasicRuler. Values arrive through
// BufferToAttribute, where setting the justification also sets the flush or justification factors,
// so the order of setting matters. For a tab, GetTabWidth fills a TPendingTab, and when that is
// marked valid CalcPendingTabWidth settles the width once the text after the tab has been
// measured. The advanced stream form is the basic one followed by stops, indent and margins.
RUVTab gDefaultTab = { 30, kTabLeft, 0 };

namespace {

constexpr SInt16 kTabsGrowth = 1;
constexpr SInt16 kNumberPartsTable = 2;
constexpr SInt32 kDecimalPointOffset = 29;
constexpr SInt32 kNoNearTab = 32767;
constexpr OSType kRulerExtensionTag = 'rext';
// The extension is one byte, the direction. ReadDirectionExtension uses the stored length to step
// over whatever follows that byte, so data added behind it needs a larger length here.
constexpr SInt32 kRulerExtensionLength = 1;

bool SystemRunsRightToLeft()
{
    return GetSysDirection() == kDirectionRightToLeft;
}

UInt8 SystemDecimalPoint()
{
    Handle table = nullptr;
    SInt32 offset = 0, length = 0;
    GetIntlResourceTable(smSystemScript, kNumberPartsTable, &table, &offset, &length);
    // The length has to exceed the offset, or the byte read below would lie outside the table.
    // Zero stands for no alignment character.
    if (table == nullptr || *table == nullptr || length <= kDecimalPointOffset)
        return 0;
    return static_cast<UInt8>((*table)[offset + kDecimalPointOffset]);
}

Fixed ScaledPixels(SInt16 inPixels, SInt16 inNumer, SInt16 inDenom)
{
    // Multiplying by 65536 turns whole pixels into 16.16 Fixed, and also holds for negative
    // margins: 30 becomes 0x001E0000 before scaling.
    return FixScaleVal(static_cast<Fixed>(inPixels) * 65536, inNumer, inDenom);
}

/// The default stop of an interval beyond a start in whole pixels.
Ttab DefaultStop(SInt32 inStartPixels, char inDirection, SInt16 inInterval)
{
    Ttab stop { static_cast<SInt16>(inStartPixels), inDirection, 0 };
    // The stop lies strictly beyond the start: with an interval of 30, a start of 45 gives (45 /
    // 30 + 1) * 30 = 60, and a start of 60 gives 90. An interval of zero or less would break the
    // division, so the stop then stays at the start.
    if (inInterval > 0)
        stop.value = static_cast<SInt16>((inStartPixels / inInterval + 1) * inInterval);
    return stop;
}

SInt32 RoundToPixels(Fixed inValue)
{
    // Adding half a pixel before the shift rounds to the nearest pixel: 10.5 is 0xA8000, which
    // becomes 0xB0000 and then 11.
    return (inValue + 0x8000) >> 16;
}

}

void Ttab::Set(SInt16 inValue, char inKind, UInt8 inAlignChar)
{
    value = inValue;
    kind = inKind;
    alignChar = inKind == kTabRight && inAlignChar == 0 ? SystemDecimalPoint() : inAlignChar;
}

// Must run before a list is used, since it tells the array how large an element is. Each place
// here that creates a CTabs calls it straight after the allocation.
void CTabs::ITabs()
{
    IArray(sizeof(Ttab), kTabsGrowth);
}

// Returns the stop by value, so WidthToTab can put a scaled position into its result without
// changing the stored list.
Ttab CTabs::GetIndTab(SInt16 inIndex) const
{
    Ttab tab;
    GetElementsVal(inIndex, &tab, 1);
    return tab;
}

// Writes in place and does not sort. The new position has to fit between its neighbours, because
// SearchTab and WidthToTab stop at the first match and rely on ascending order.
void CTabs::SetIndTab(SInt16 inIndex, Ttab inTab)
{
    SetElementsVal(inIndex, &inTab, 1);
}

// Keeps the list sorted by inserting at the index SearchTab finds. Whether a stop already stands
// there is not looked at: a second stop at the same position goes in before the first, and both
// remain.
OSStatus CTabs::InsertTab(Ttab inTab)
{
    SInt16 index = 0;
    SearchTab(inTab.value, &index);
    return InsertElements(1, &inTab, index) != nullptr ? noErr : memFullErr;
}

void CTabs::RemoveTab(SInt16 inIndex)
{
    RemoveElements(inIndex, 1);
}

// With stops at 20, 50 and 90, position 50 gives true and index 1, 60 gives false and index 2, and
// 100 gives false and index 3, the count. InsertTab uses that last case to append.
bool CTabs::SearchTab(SInt16 inPosition, SInt16* outIndex) const
{
    for (SInt16 index = 0; index < CountTabs(); ++index) {
        const SInt16 value = GetIndTab(index).value;
        if (value >= inPosition) {
            *outIndex = index;
            return value == inPosition;
        }
    }
    *outIndex = CountTabs();
    return false;
}

SInt16 CTabs::SearchNearestTab(SInt16 inPosition) const
{
    SInt16 nearest = -1;
    SInt32 smallest = kNoNearTab;
    for (SInt16 index = 0; index < CountTabs() && smallest != 0; ++index) {
        const SInt32 distance = std::abs(GetIndTab(index).value - inPosition);
        // The strict comparison lets the earlier stop win a tie: with stops at 20 and 40, position
        // 30 gives index 0. A distance of zero ends the loop, as nothing can be nearer.
        if (distance < smallest) {
            smallest = distance;
            nearest = index;
        }
    }
    return nearest;
}

Ttab CTabs::WidthToTab(Fixed inStart, char inDirection, SInt16 inDefaultInterval, SInt16 inNumer, SInt16 inDenom) const
{
    const SInt32 start = RoundToPixels(inStart);
    for (SInt16 index = 0; index < CountTabs(); ++index) {
        Ttab stop = GetIndTab(index);
        const SInt16 scaled = ScaleVal(stop.value, inNumer, inDenom, true);
        // Positions are compared after scaling, in whole pixels. Unscaled, a start of 49.6 rounds
        // to 50, so a stop at 50 no longer counts as beyond it and the next stop is taken.
        // Ascending order makes the first hit the nearest one.
        if (scaled > start) {
            stop.value = scaled;
            return stop;
        }
    }
    return DefaultStop(start, inDirection, ScaleVal(inDefaultInterval, inNumer, inDenom, true));
}

Fixed CTabs::GetTabWidth(Fixed inStart, char inDirection, SInt16 inDefaultInterval, TPendingTab* outPending,
    SInt16 inNumer, SInt16 inDenom) const
{
    const Ttab stop = WidthToTab(inStart, inDirection, inDefaultInterval, inNumer, inDenom);
    outPending->theTab = stop;
    // The width is measured from the unrounded start, so the text after the tab lands exactly on
    // the pixel of the stop: a stop at 60 and a start of 45.25 give 14.75.
    outPending->tabWidth = static_cast<Fixed>(stop.value) * 65536 - inStart;
    // A tab is pending when its kind differs from the direction. Left-to-right is 0, the same as
    // kTabLeft, so centre and right stops wait for the text that follows. Right-to-left is -1, so
    // left stops wait as well. A default stop carries the direction as its kind and is therefore
    // settled at once.
    outPending->valid = static_cast<UInt8>(stop.kind) != static_cast<UInt8>(inDirection);
    return outPending->tabWidth;
}

// The text after the tab eats into its width: all of it before a stop that is not centred, half of
// it at a centre stop. With a tab width of 100 and 60 of trailing text, a right stop leaves 40 and
// a centre stop 70. If only 50 remains on the line, the centre result is cut to 50. Text too wide
// for the gap gives 0, not a negative width.
Fixed CTabs::CalcPendingTabWidth(const TPendingTab& inPending, Fixed inTrailingWidth, Fixed inRemainingWidth) const
{
    Fixed width = inPending.tabWidth - inTrailingWidth;
    if (inPending.theTab.kind == kTabCenter) {
        width = inPending.tabWidth - inTrailingWidth / 2;
        if (inRemainingWidth > 0 && width > inRemainingWidth)
            width = inRemainingWidth;
    }
    return std::max<Fixed>(width, 0);
}

// Compares stops pairwise in list order, including kind and alignment character. A null list
// equals nothing, not even an empty list.
bool CTabs::IsEqual(const CTabs* inOther) const
{
    if (inOther == nullptr || inOther->CountTabs() != CountTabs())
        return false;
    for (SInt16 index = 0; index < CountTabs(); ++index)
        if (!(GetIndTab(index) == inOther->GetIndTab(index)))
            return false;
    return true;
}

CTabs* CTabs::Duplicate() const
{
    auto* copy = new (std::nothrow) CTabs;
    if (copy == nullptr)
        return nullptr;
    copy->ITabs();
    // An empty list has no element to point at, so it passes null with a count of zero. The caller
    // owns the copy and gives it up through Dispose or by handing it to a ruler.
    if (copy->ReplaceElements(0, CountElements(), 0, CountElements() > 0 ? GetElementPtr(0) : nullptr) != noErr) {
        Dispose(copy);
        return nullptr;
    }
    return copy;
}

void CTabs::Dispose(CTabs* inTabs)
{
    if (inTabs == nullptr)
        return;
    // Free comes before delete so that the array can release its storage while the object still
    // exists. Null is accepted because TakeTabs passes whatever the ruler holds, which may be
    // nothing.
    inTabs->Free();
    delete inTabs;
}

CBasicRuler* CBasicRuler::Make()
{
    auto* ruler = new (std::nothrow) CBasicRuler;
    if (ruler != nullptr)
        ruler->IBasicRuler();
    return ruler;
}

// Overridden in each concrete ruler so that code holding only a CAttrObject gets a new object of
// the same class. The result is null when memory runs out.
CAttrObject* CBasicRuler::CreateNew() const
{
    return Make();
}

void CBasicRuler::GetAttributes(CObjAttributes* ioAttributes) const
{
    CRulerObject::GetAttributes(ioAttributes);
    for (const UInt32 tag : { kAttrJustification, kAttrDefaultTab, kAttrLineWidth, kAttrJustificationFactor,
             kAttrFlushFactor, kAttrLineLayoutOptions, kAttrBaseDirection })
        ioAttributes->Add(tag);
}

void CBasicRuler::SetDefaults(SInt32 inMessage, void* inExtra)
{
    CRulerObject::SetDefaults(inMessage, inExtra);
    const char direction = inExtra != nullptr ? *static_cast<const char*>(inExtra) : kDirectionNotSet;
    // A paragraph given no direction follows the user's line direction, as a justification left to the default
    // does: under a right-to-left preference it is flush right. The empty text's paragraph takes these defaults
    // again whenever the whole text goes, so a flush left default would turn a new object's text flush left at its
    // first replace. A direction that is given decides alone, and a stored paragraph reads back with the
    // justification it was written with, whatever the preference.
    const bool rightToLeft = direction == kDirectionRightToLeft
        || (direction == kDirectionNotSet && GetDefaultLineDirection() == kDirectionRightToLeft);
    const char just = rightToLeft ? kJustRight : kJustLeft;
    const SInt32 notSet = kRulerValueNotSet;
    const SInt32 flush = just == kJustRight ? kFractOne : kRulerValueNotSet;
    // The justification goes first because setting it also changes the flush factor, and for the
    // full kinds the justification factor and layout options. The calls below then put the real
    // defaults in place, so a flush left ruler ends with its flush factor not set instead of 0.
    SetAttributeValue(kAttrJustification, &just);
    SetAttributeValue(kAttrDefaultTab, &gDefaultTab);
    SetAttributeValue(kAttrLineWidth, &notSet);
    SetAttributeValue(kAttrJustificationFactor, &notSet);
    SetAttributeValue(kAttrFlushFactor, &flush);
    SetAttributeValue(kAttrLineLayoutOptions, &notSet);
    SetAttributeValue(kAttrBaseDirection, &direction);
}

// Copies each field out in its own type. BufferToAttribute and EqualAttribute read the same
// widths, so a field that changes size has to change in all three.
void CBasicRuler::AttributeToBuffer(UInt32 inTag, void* outBuffer) const
{
    switch (inTag) {
    case kAttrJustification: SetAttrBufferValue(outBuffer, fJust); break;
    case kAttrDefaultTab: SetAttrBufferValue(outBuffer, fDefaultTab); break;
    case kAttrLineWidth: SetAttrBufferValue(outBuffer, fLineWidth); break;
    case kAttrJustificationFactor: SetAttrBufferValue(outBuffer, fJustificationValue); break;
    case kAttrFlushFactor: SetAttrBufferValue(outBuffer, fLineFlushValue); break;
    case kAttrLineLayoutOptions: SetAttrBufferValue(outBuffer, fLineLineLayoutOptionsValue); break;
    case kAttrBaseDirection: SetAttrBufferValue(outBuffer, fDirection); break;
    default: CRulerObject::AttributeToBuffer(inTag, outBuffer);
    }
}

void CBasicRuler::SetFlush(SInt32 inFlush)
{
    fLineFlushValue = inFlush;
    SetAttributeON(kAttrFlushFactor);
}

// The low seven bits are the justification; the top bit says that the buffer holds a whole
// RulerSettings. A byte of 0x82 therefore means kJustRight plus settings, while 0x02 means
// kJustRight alone, and then nothing beyond the first byte is read.
void CBasicRuler::SetJustification(UInt8 inByte, const void* inBuffer)
{
    fJust = static_cast<char>(inByte & ~kJustSettingsFlag);
    if ((inByte & kJustSettingsFlag) != 0) {
        const auto settings = AttrBufferValue<RulerSettings>(inBuffer);
        fLineWidth = settings.lineWidth;
        SetAttributeON(kAttrLineWidth);
        constexpr char kRunaJustification = 4, kRunaFlush = 5, kRunaLastLineUnjustified = 3;
        if (settings.runaTag == kRunaJustification) {
            SetFlush(SystemRunsRightToLeft() ? kFractOne : 0);
            fJustificationValue = kFractOne;
            fLineLineLayoutOptionsValue =
                settings.runaValue == kRunaLastLineUnjustified ? kLineOptionLastLineUnjustified : 0;
            SetAttributeON(kAttrLineLayoutOptions);
            SetAttributeON(kAttrJustificationFactor);
        } else if (settings.runaTag == kRunaFlush) {
            fJustificationValue = 0;
            constexpr SInt32 kFlushes[] = { 0, kFractOne, kFractHalf };
            if (settings.runaValue >= 0 && settings.runaValue < 3)
                fLineFlushValue = kFlushes[static_cast<size_t>(settings.runaValue)];
            SetAttributeON(kAttrFlushFactor);
            SetAttributeON(kAttrJustificationFactor);
        }
    }
    // Runs after the settings have been applied, so the flush of a default, left, right or centre
    // justification replaces one taken from them. The two full kinds leave the flush factor as it
    // is.
    switch (fJust) {
    case kJustDefault: SetFlush(SystemRunsRightToLeft() ? kFractOne : 0); break;
    case kJustLeft: SetFlush(0); break;
    case kJustRight: SetFlush(kFractOne); break;
    case kJustCenter: SetFlush(kFractHalf); break;
    case kJustFull:
        fJustificationValue = kFractOne;
        fLineLineLayoutOptionsValue = kLineOptionLastLineUnjustified;
        SetAttributeON(kAttrJustificationFactor);
        SetAttributeON(kAttrLineLayoutOptions);
        break;
    case kJustForcedFull:
        fJustificationValue = kFractOne;
        SetAttributeON(kAttrJustificationFactor);
        break;
    default: PX_CHECK_MESSAGE(false, "false", "Illegal Justification setting");
    }
}

void CBasicRuler::BufferToAttribute(UInt32 inTag, const void* inBuffer)
{
    switch (inTag) {
    case kAttrJustification: SetJustification(AttrBufferValue<UInt8>(inBuffer), inBuffer); break;
    case kAttrDefaultTab: fDefaultTab = AttrBufferValue<RUVTab>(inBuffer); break;
    case kAttrLineWidth: fLineWidth = AttrBufferValue<SInt32>(inBuffer); break;
    case kAttrJustificationFactor: fJustificationValue = AttrBufferValue<SInt32>(inBuffer); break;
    case kAttrFlushFactor: fLineFlushValue = AttrBufferValue<SInt32>(inBuffer); break;
    case kAttrLineLayoutOptions: fLineLineLayoutOptionsValue = AttrBufferValue<UInt32>(inBuffer); break;
    case kAttrBaseDirection: fDirection = AttrBufferValue<char>(inBuffer); break;
    default: CRulerObject::BufferToAttribute(inTag, inBuffer);
    }
}

bool CBasicRuler::EqualAttribute(UInt32 inTag, const void* inValue) const
{
    switch (inTag) {
    case kAttrJustification: return AttrBufferValue<char>(inValue) == fJust;
    case kAttrDefaultTab: {
        const auto tab = AttrBufferValue<RUVTab>(inValue);
        // Only the position and the type take part; the remaining member of the tab is left out of
        // the comparison.
        return tab.value == fDefaultTab.value && tab.tabType == fDefaultTab.tabType;
    }
    case kAttrLineWidth: return AttrBufferValue<SInt32>(inValue) == fLineWidth;
    case kAttrJustificationFactor: return AttrBufferValue<SInt32>(inValue) == fJustificationValue;
    case kAttrFlushFactor: return AttrBufferValue<SInt32>(inValue) == fLineFlushValue;
    case kAttrLineLayoutOptions: return AttrBufferValue<UInt32>(inValue) == fLineLineLayoutOptionsValue;
    case kAttrBaseDirection: return AttrBufferValue<char>(inValue) == fDirection;
    default: return CRulerObject::EqualAttribute(inTag, inValue);
    }
}

UInt32 CBasicRuler::GetAttributeFlags(UInt32 inTag) const
{
    return inTag == kAttrDefaultTab ? kAttrAltersLineLayout : CRulerObject::GetAttributeFlags(inTag);
}

// The order is fixed by ReadFromStream. Of the default tab only the position is stored. The zero
// long and the tag after it announce the extension, and ReadDirectionExtension checks both before
// it trusts the length.
OSStatus CBasicRuler::WriteToStream(CStream* ioStream)
{
    PX_PROPAGATE(ioStream->WriteChar(fJust));
    PX_PROPAGATE(ioStream->WriteLong(fLineWidth));
    PX_PROPAGATE(ioStream->WriteLong(fJustificationValue));
    PX_PROPAGATE(ioStream->WriteLong(fLineFlushValue));
    PX_PROPAGATE(ioStream->WriteShort(fDefaultTab.value));
    PX_PROPAGATE(ioStream->WriteLong(0));
    PX_PROPAGATE(ioStream->WriteLong(static_cast<SInt32>(kRulerExtensionTag)));
    PX_PROPAGATE(ioStream->WriteLong(kRulerExtensionLength));
    return ioStream->WriteChar(fDirection);
}

OSStatus CBasicRuler::ReadFromStream(CStream* ioStream)
{
    const SInt32 start = ioStream->GetPosition();
    char just = 0;
    PX_PROPAGATE(ioStream->ReadChar(&just));
    SInt32 lineWidth = kRulerValueNotSet, justification = kRulerValueNotSet, flush = kRulerValueNotSet;
    SInt16 tabValue = 0;
    OSStatus status = ioStream->ReadLong(&lineWidth);
    if (status == noErr)
        status = ioStream->ReadLong(&justification);
    if (status == noErr)
        status = ioStream->ReadLong(&flush);
    if (status == noErr)
        status = ioStream->ReadShort(&tabValue);
    // A ruler cut short is an error: the ruler keeps its values and the stream goes back to where it stood.
    if (status != noErr) {
        ioStream->SetPosition(start);
        return status;
    }
    // The stream holds only the position, so the tab comes back with type 0, which is kTabLeft.
    const RUVTab tab { tabValue, 0, 0 };
    SetAttributeValue(kAttrDefaultTab, &tab);
    status = ReadDirectionExtension(ioStream);
    // Stored justifications never carry the settings flag: a byte from outside that does is taken without it.
    const char storedJust = static_cast<char>(static_cast<UInt8>(just) & ~kJustSettingsFlag);
    SetAttributeValue(kAttrJustification, &storedJust);
    if (lineWidth == kRulerValueNotSet) {
        // The justification has just given the flush factor a value: one that was stored as not set stays so, as
        // a new ruler has it, so that the ruler read is the ruler written.
        if (flush == kRulerValueNotSet)
            SetAttributeValue(kAttrFlushFactor, &flush);
        return noErr;
    }
    // The stored factors follow the justification, which has just written its own values over some
    // of them. In the other order a stored flush would be lost.
    SetAttributeValue(kAttrLineWidth, &lineWidth);
    SetAttributeValue(kAttrJustificationFactor, &justification);
    SetAttributeValue(kAttrFlushFactor, &flush);
    return status;
}

// Probes for the extension and backs out if it is absent. The bytes tried may belong to whatever
// comes next, such as the tab count of an advanced ruler, so the position returns to just after
// the default tab and the direction becomes not set.
OSStatus CBasicRuler::ReadDirectionExtension(CStream* ioStream)
{
    const SInt32 afterTab = ioStream->GetPosition();
    SInt32 marker = -1, tag = 0, length = 0;
    bool extended = ioStream->ReadLong(&marker) == noErr && marker == 0 && ioStream->ReadLong(&tag) == noErr
        && tag == static_cast<SInt32>(kRulerExtensionTag);
    // The extension's length comes from the data: it must lie within the stream.
    extended =
        extended && ioStream->ReadLong(&length) == noErr && length > 0 && length <= ioStream->GetRemainingBytes();
    char direction = kDirectionNotSet;
    if (!extended) {
        SetAttributeValue(kAttrBaseDirection, &direction);
        ioStream->SetPosition(afterTab);
        return noErr;
    }
    const SInt32 extensionStart = ioStream->GetPosition();
    const OSStatus status = ioStream->ReadChar(&direction);
    SetAttributeValue(kAttrBaseDirection, &direction);
    // Moves to the end given by the stored length, not to where reading stopped: with a length of
    // 5, one byte is read as the direction and four are skipped.
    ioStream->SetPosition(extensionStart + length);
    return status;
}

Fixed CBasicRuler::GetTabWidth(
    Fixed inStart, char inDirection, TPendingTab* outPending, SInt16 inNumer, SInt16 inDenom) const
{
    const Ttab stop =
        DefaultStop(RoundToPixels(inStart), inDirection, ScaleVal(fDefaultTab.value, inNumer, inDenom, true));
    outPending->theTab = stop;
    outPending->tabWidth = static_cast<Fixed>(stop.value) * 65536 - inStart;
    // A default stop never depends on the text after it, so a basic ruler has no pending tabs and
    // its CalcPendingTabWidth is not meant to be reached.
    outPending->valid = false;
    return outPending->tabWidth;
}

Fixed CBasicRuler::CalcPendingTabWidth(const TPendingTab&, Fixed, Fixed) const
{
    PX_CHECK(false);
    return 0;
}

CAdvancedRuler* CAdvancedRuler::Make()
{
    auto* ruler = new (std::nothrow) CAdvancedRuler;
    if (ruler != nullptr)
        ruler->IAdvancedRuler();
    return ruler;
}

CAttrObject* CAdvancedRuler::CreateNew() const
{
    return Make();
}

// Takes ownership of the list and disposes of the one held before. Being handed the list it
// already holds must change nothing, or the ruler would keep a pointer to a deleted list.
void CAdvancedRuler::TakeTabs(CTabs* inTabs)
{
    if (inTabs == fTabs)
        return;
    CTabs::Dispose(fTabs);
    fTabs = inTabs;
}

void CAdvancedRuler::FreeData()
{
    TakeTabs(nullptr);
    CBasicRuler::FreeData();
}

void CAdvancedRuler::GetAttributes(CObjAttributes* ioAttributes) const
{
    CBasicRuler::GetAttributes(ioAttributes);
    for (const UInt32 tag : { kAttrTabs, kAttrIndent, kAttrLeftMargin, kAttrRightMargin })
        ioAttributes->Add(tag);
}

void CAdvancedRuler::Assign(const CAttrObject* inSource, Boolean /*inDuplicate*/)
{
    // Passes true whatever the caller asked for: two rulers holding one list would each dispose of
    // it in FreeData.
    CBasicRuler::Assign(inSource, true);
}

void CAdvancedRuler::SetDefaults(SInt32 inMessage, void* inExtra)
{
    CBasicRuler::SetDefaults(inMessage, inExtra);
    if (auto* tabs = new (std::nothrow) CTabs; tabs != nullptr) {
        tabs->ITabs();
        // The ruler owns the list from here, so it is not disposed of in this method. Without
        // memory no list is set, which is why other methods check fTabs before using it.
        SetAttributeValue(kAttrTabs, &tabs);
    }
    const SInt16 zero = 0;
    SetAttributeValue(kAttrIndent, &zero);
    SetAttributeValue(kAttrLeftMargin, &zero);
    SetAttributeValue(kAttrRightMargin, &zero);
}

// For tabs the buffer receives a new list that belongs to the receiver, or null together with
// memFullErr.
OSStatus CAdvancedRuler::CloneAttribute(UInt32 inTag, void* outBuffer) const
{
    if (inTag != kAttrTabs)
        return CBasicRuler::CloneAttribute(inTag, outBuffer);
    PX_REQUIRE(fTabs, "CloneAttribute_NoTabs", paramErr);
    CTabs* copy = fTabs->Duplicate();
    SetAttrBufferValue(outBuffer, copy);
    return copy != nullptr ? noErr : memFullErr;
}

// Message 0 replaces a whole value; for tabs the other messages edit the list in place. The
// message decides what the value points to: a position for a removal, one Ttab for an insertion,
// two for a replacement.
void CAdvancedRuler::UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous)
{
    if (inTag != kAttrTabs) {
        CBasicRuler::UpdateAttribute(inTag, inValue, inMessage, inContinuous);
        return;
    }
    if (inMessage == 0) {
        // The list given belongs to someone else: this ruler keeps a copy of its own.
        const auto* given = AttrBufferValue<const CTabs*>(inValue);
        CTabs* copy = given != nullptr ? given->Duplicate() : nullptr;
        if (copy != nullptr)
            SetAttributeValue(kAttrTabs, &copy);
        else if (given != nullptr)
            fRanShort = true;
        return;
    }
    PX_REQUIRE(fTabs, "UpdateAttribute_NoTabs");
    SInt16 index = 0;
    switch (inMessage) {
    case kTabsRemoveStop:
        if (fTabs->SearchTab(AttrBufferValue<SInt16>(inValue), &index))
            fTabs->RemoveTab(index);
        break;
    // Combining with the old flag keeps an earlier shortage on record when a later insertion
    // succeeds.
    case kTabsInsertStop: fRanShort = fTabs->InsertTab(AttrBufferValue<Ttab>(inValue)) != noErr || fRanShort; break;
    case kTabsReplaceStop: {
        const auto oldStop = AttrBufferValue<Ttab>(inValue);
        // The new stop lies directly behind the old one in the buffer. The old one is found by
        // position alone, and inserting the new one sorts it afresh: replacing 50 by 100 in 20,
        // 50, 90 gives 20, 90, 100.
        const auto newStop = AttrBufferValue<Ttab>(static_cast<const UInt8*>(inValue) + sizeof(Ttab));
        if (fTabs->SearchTab(oldStop.value, &index)) {
            fTabs->RemoveTab(index);
            fRanShort = fTabs->InsertTab(newStop) != noErr || fRanShort;
        }
        break;
    }
    default: break;
    }
}

void CAdvancedRuler::AttributeToBuffer(UInt32 inTag, void* outBuffer) const
{
    switch (inTag) {
    // Hands out the ruler's own pointer, not a copy. Whoever needs a list to keep uses
    // CloneAttribute.
    case kAttrTabs: SetAttrBufferValue(outBuffer, fTabs); break;
    case kAttrIndent: SetAttrBufferValue(outBuffer, fIndent); break;
    case kAttrLeftMargin: SetAttrBufferValue(outBuffer, fLeftMarg); break;
    case kAttrRightMargin: SetAttrBufferValue(outBuffer, fRightMarg); break;
    default: CBasicRuler::AttributeToBuffer(inTag, outBuffer);
    }
}

void CAdvancedRuler::BufferToAttribute(UInt32 inTag, const void* inBuffer)
{
    switch (inTag) {
    // The pointer itself is taken over, so the list must have no other owner. UpdateAttribute
    // duplicates a borrowed list before it comes here.
    case kAttrTabs: TakeTabs(AttrBufferValue<CTabs*>(inBuffer)); break;
    case kAttrIndent: fIndent = AttrBufferValue<SInt16>(inBuffer); break;
    case kAttrLeftMargin: fLeftMarg = AttrBufferValue<SInt16>(inBuffer); break;
    case kAttrRightMargin: fRightMarg = AttrBufferValue<SInt16>(inBuffer); break;
    default: CBasicRuler::BufferToAttribute(inTag, inBuffer);
    }
}

bool CAdvancedRuler::EqualAttribute(UInt32 inTag, const void* inValue) const
{
    switch (inTag) {
    case kAttrTabs:
        PX_REQUIRE(fTabs, "EqualAttribute_NoTabs", false);
        return fTabs->IsEqual(AttrBufferValue<const CTabs*>(inValue));
    case kAttrIndent: return AttrBufferValue<SInt16>(inValue) == fIndent;
    case kAttrLeftMargin: return AttrBufferValue<SInt16>(inValue) == fLeftMarg;
    case kAttrRightMargin: return AttrBufferValue<SInt16>(inValue) == fRightMarg;
    default: return CBasicRuler::EqualAttribute(inTag, inValue);
    }
}

UInt32 CAdvancedRuler::GetAttributeFlags(UInt32 inTag) const
{
    switch (inTag) {
    case kAttrTabs:
    case kAttrIndent:
    case kAttrLeftMargin:
    case kAttrRightMargin: return kAttrAltersLineLayout;
    default: return CBasicRuler::GetAttributeFlags(inTag);
    }
}

OSStatus CAdvancedRuler::WriteToStream(CStream* ioStream)
{
    PX_PROPAGATE(CBasicRuler::WriteToStream(ioStream));
    PX_REQUIRE(fTabs, "WriteToStream_NoTabs", paramErr);
    PX_PROPAGATE(ioStream->WriteShort(fTabs->CountTabs()));
    for (SInt16 index = 0; index < fTabs->CountTabs(); ++index) {
        const Ttab stop = fTabs->GetIndTab(index);
        PX_PROPAGATE(ioStream->WriteShort(stop.value));
        PX_PROPAGATE(ioStream->WriteChar(stop.kind));
        PX_PROPAGATE(ioStream->WriteChar(static_cast<char>(stop.alignChar)));
    }
    PX_PROPAGATE(ioStream->WriteShort(fIndent));
    PX_PROPAGATE(ioStream->WriteShort(fLeftMarg));
    return ioStream->WriteShort(fRightMarg);
}

OSStatus CAdvancedRuler::ReadFromStream(CStream* ioStream)
{
    PX_PROPAGATE(CBasicRuler::ReadFromStream(ioStream));
    SInt16 count = 0;
    PX_PROPAGATE(ioStream->ReadShort(&count));
    constexpr SInt32 kStoredTabSize = 4;
    // Each stored stop takes four bytes: a short and two chars. The count is checked against what
    // is left before the list is built: with 10 bytes remaining, 2 stops pass and 3 are refused.
    PX_REQUIRE(
        count >= 0 && count <= ioStream->GetRemainingBytes() / kStoredTabSize, "ReadFromStream_BadTabCount", paramErr);
    auto* tabs = new (std::nothrow) CTabs;
    PX_REQUIRE(tabs != NULL, "ReadFromStream_NoMemory", memFullErr);
    tabs->ITabs();
    for (SInt16 index = 0; index < count; ++index) {
        SInt16 value = 0;
        char kind = 0, alignChar = 0;
        OSStatus status = ioStream->ReadShort(&value);
        if (status == noErr)
            status = ioStream->ReadChar(&kind);
        if (status == noErr)
            status = ioStream->ReadChar(&alignChar);
        // InsertTab puts each stop in its sorted place, so stops stored out of order still give an
        // ascending list.
        if (status == noErr)
            status = tabs->InsertTab({ value, kind, static_cast<UInt8>(alignChar) });
        if (status != noErr) {
            CTabs::Dispose(tabs);
            return status;
        }
    }
    // Until this point the ruler keeps its former stops, and a failed read has to dispose of the
    // new list itself. From here on the ruler owns it.
    SetAttributeValue(kAttrTabs, &tabs);
    for (const UInt32 tag : { kAttrIndent, kAttrLeftMargin, kAttrRightMargin }) {
        SInt16 value = 0;
        PX_PROPAGATE(ioStream->ReadShort(&value));
        SetAttributeValue(tag, &value);
    }
    return noErr;
}

Fixed CAdvancedRuler::GetLineLeftBlanks(char inDirection, Boolean inFirstLine, SInt16 inNumer, SInt16 inDenom) const
{
    // On the first line the indent replaces the margin and is not added to it. With an indent of
    // 20 and a left margin of 50, the first line starts at 20 and the others at 50. In
    // right-to-left text the left side keeps its margin, and GetLineRightBlanks applies the
    // indent.
    const bool indented = inDirection == kDirectionLeftToRight && inFirstLine;
    return ScaledPixels(indented ? fIndent : fLeftMarg, inNumer, inDenom);
}

Fixed CAdvancedRuler::GetLineRightBlanks(char inDirection, Boolean inFirstLine, SInt16 inNumer, SInt16 inDenom) const
{
    const bool indented = inDirection == kDirectionRightToLeft && inFirstLine;
    return ScaledPixels(indented ? fIndent : fRightMarg, inNumer, inDenom);
}

Fixed CAdvancedRuler::GetTabWidth(
    Fixed inStart, char inDirection, TPendingTab* outPending, SInt16 inNumer, SInt16 inDenom) const
{
    // Without a list the basic ruler's default stops still give a usable width, and they are
    // marked as not pending, so CalcPendingTabWidth has nothing to settle for them.
    if (fTabs == nullptr)
        return CBasicRuler::GetTabWidth(inStart, inDirection, outPending, inNumer, inDenom);
    return fTabs->GetTabWidth(inStart, inDirection, fDefaultTab.value, outPending, inNumer, inDenom);
}

Fixed CAdvancedRuler::CalcPendingTabWidth(
    const TPendingTab& inPending, Fixed inTrailingWidth, Fixed inRemainingWidth) const
{
    PX_REQUIRE(fTabs, "CalcPendingTabWidth_NoTabs", Fixed { 0 });
    return fTabs->CalcPendingTabWidth(inPending, inTrailingWidth, inRemainingWidth);
}
