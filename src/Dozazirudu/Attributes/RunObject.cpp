// The run base: its scale and hyperlink attributes, the cached line height, the stream forms, and the shared
// routines of runs that are hit and selected as a whole.

#include "Dozazirudu/Attributes/RunObject.h"

#include "Dozazirudu/Attributes/HyperLink.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Platform/KyURL.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Both scales carry kAttrAltersLineHeights, and it is this flag that makes SetAttributeValue drop
// the cached height when either of them is stored.
constexpr UInt32 kScaleFlagsHorizontal = kAttrAltersLineLayout | kAttrAltersLineHeights;
constexpr UInt32 kScaleFlagsVertical = kAttrAltersLineHeights;
// Compared with the high byte of a run's first character, so it parts the characters below U+2000
// from the rest: U+0041 gives 0 and counts as low, U+4E00 gives 78 and does not.
constexpr UInt8 kIndivisibleQuarterBelow = 32;
constexpr SInt32 kIndivisibleNarrowWidth = 4;
constexpr SInt32 kIndivisibleEdgeMargin = 2;

}

// The owner is stored as given and may be null, as CSkTextRun::Make passes it. The invalid ascent
// makes the first GetHeightInfo measure.
void CRunObject::IRunObject(CDozazirudu* inOwner)
{
    IAttrObject();
    fAscent = kHeightInvalid;
    fDozazirudu = inOwner;
}

// Moves all the holds of the run from the old link to the new one. With three references on the
// run, the new link gains three and the old one loses three; a run whose count is still 0 holds
// its link once. A null link only releases the old one.
void CRunObject::SetHyperLink(CHyperLink* inLink)
{
    // Every reference of the run holds one on its link, so that the run's references can come and go in any order.
    const SInt32 holds = std::max<SInt32>(fCountRefs, 1);
    // Reference before dereferencing: the new link may be the one already held.
    for (SInt32 hold = 0; inLink != nullptr && hold < holds; ++hold)
        inLink->Reference();
    for (SInt32 hold = 0; fHyperLink != nullptr && hold < holds; ++hold)
        fHyperLink->DeReference();
    fHyperLink = inLink;
}

void CRunObject::Free()
{
    // Each reference of the run holds one on its link, the last one released with the run's data.
    if (fCountRefs > 1 && fHyperLink != nullptr)
        fHyperLink->DeReference();
    // The count is tested before this call, so that fCountRefs still includes the reference being
    // given up.
    CAttrObject::Free();
}

void CRunObject::FreeData()
{
    CAttrObject::FreeData();
    // Releases whatever holds remain: at a count of 0 or 1 that is exactly one, which is why Free
    // leaves the last one alone.
    SetHyperLink(nullptr);
}

// Like AddReference, this adds a hold on the link for the new reference of the run. SetHyperLink
// releases as many holds as the run has references, so a way of referencing that skipped the link
// would leave it short of them.
CAttrObject* CRunObject::Reference()
{
    if (fHyperLink != nullptr)
        fHyperLink->Reference();
    return CAttrObject::Reference();
}

void CRunObject::AddReference()
{
    if (fHyperLink != nullptr)
        fHyperLink->Reference();
    CAttrObject::AddReference();
}

void CRunObject::GetAttributes(CObjAttributes* ioAttributes) const
{
    CAttrObject::GetAttributes(ioAttributes);
    ioAttributes->Add(kAttrHorizontalScale);
    ioAttributes->Add(kAttrVerticalScale);
    ioAttributes->Add(kAttrHyperLink);
}

void CRunObject::Assign(const CAttrObject* inSource, Boolean inDuplicate)
{
    CAttrObject::Assign(inSource, inDuplicate);
    // The heights are no attributes, so they are copied by hand. They come after the base's
    // copying because storing a height attribute through SetAttributeValue resets fAscent. An
    // invalid ascent is copied too and simply means that the copy measures for itself.
    if (const auto* run = dynamic_cast<const CRunObject*>(inSource); run != nullptr && run != this) {
        fAscent = run->fAscent;
        fDescent = run->fDescent;
        fLeading = run->fLeading;
    }
}

void CRunObject::SetDefaults(SInt32 inMessage, void* inExtra)
{
    CAttrObject::SetDefaults(inMessage, inExtra);
    if ((inMessage & kDefaultsKeepRunAttributes) != 0)
        return;
    const SInt16 unity = kScaleUnity;
    // The attribute's value is the pointer itself, so what is passed below is the address of a
    // null pointer, not a null value.
    const CHyperLink* none = nullptr;
    SetAttributeValue(kAttrHorizontalScale, &unity);
    SetAttributeValue(kAttrVerticalScale, &unity);
    SetAttributeValue(kAttrHyperLink, &none);
}

void CRunObject::Invalid()
{
    CAttrObject::Invalid();
    InvalidateHeight();
}

void CRunObject::SetAttributeValue(UInt32 inTag, const void* inValue)
{
    CAttrObject::SetAttributeValue(inTag, inValue);
    // GetAttributeFlags is virtual, so attributes that this class does not know, such as a text
    // run's font, size and face, drop the cached height here too.
    if (fAscent != kHeightInvalid && (GetAttributeFlags(inTag) & kAttrAltersLineHeights) != 0)
        InvalidateHeight();
}

// Only the scales are written, horizontal first, and ReadFromStream relies on that order. The link
// is a record of its own, made by WriteLink.
OSStatus CRunObject::WriteToStream(CStream* ioStream)
{
    PX_PROPAGATE(ioStream->WriteShort(fHScale));
    return ioStream->WriteShort(fVScale);
}

OSStatus CRunObject::ReadFromStream(CStream* ioStream)
{
    SInt16 scale = 0;
    PX_PROPAGATE(ioStream->ReadShort(&scale));
    SetAttributeValue(kAttrHorizontalScale, &scale);
    PX_PROPAGATE(ioStream->ReadShort(&scale));
    // Stored through SetAttributeValue and not straight into the field, so that a cached height
    // goes with the old scale. If the second read fails, the horizontal scale has already changed.
    SetAttributeValue(kAttrVerticalScale, &scale);
    return noErr;
}

bool CRunObject::EqualAttribute(UInt32 inTag, const void* inValue) const
{
    switch (inTag) {
    case kAttrHorizontalScale: return AttrBufferValue<SInt16>(inValue) == fHScale;
    case kAttrVerticalScale: return AttrBufferValue<SInt16>(inValue) == fVScale;
    // Links are compared by identity: two link objects with the same URL count as different.
    case kAttrHyperLink: return AttrBufferValue<CHyperLink*>(inValue) == fHyperLink;
    default: return CAttrObject::EqualAttribute(inTag, inValue);
    }
}

UInt32 CRunObject::GetAttributeFlags(UInt32 inTag) const
{
    switch (inTag) {
    case kAttrHorizontalScale: return kScaleFlagsHorizontal;
    case kAttrVerticalScale: return kScaleFlagsVertical;
    default: return CAttrObject::GetAttributeFlags(inTag);
    }
}

void CRunObject::AttributeToBuffer(UInt32 inTag, void* outBuffer) const
{
    switch (inTag) {
    case kAttrHorizontalScale: SetAttrBufferValue(outBuffer, fHScale); break;
    case kAttrVerticalScale: SetAttrBufferValue(outBuffer, fVScale); break;
    case kAttrHyperLink: SetAttrBufferValue(outBuffer, fHyperLink); break;
    default: CAttrObject::AttributeToBuffer(inTag, outBuffer);
    }
}

void CRunObject::BufferToAttribute(UInt32 inTag, const void* inBuffer)
{
    switch (inTag) {
    case kAttrHorizontalScale: fHScale = AttrBufferValue<SInt16>(inBuffer); break;
    case kAttrVerticalScale: fVScale = AttrBufferValue<SInt16>(inBuffer); break;
    // The link must go through SetHyperLink, since a plain assignment would leave the holds on the
    // old and the new link wrong.
    case kAttrHyperLink: SetHyperLink(AttrBufferValue<CHyperLink*>(inBuffer)); break;
    default: CAttrObject::BufferToAttribute(inTag, inBuffer);
    }
}

// Whether the link goes away is settled before the base call, which may already have cleared
// fHyperLink. Replacing one link with another does not bring the old style back; only a null value
// does.
void CRunObject::UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous)
{
    // Updates go to copies of the runs: the runs that keep the link, as an undo holds them, keep its look.
    const bool unlinks =
        inTag == kAttrHyperLink && fHyperLink != nullptr && AttrBufferValue<CHyperLink*>(inValue) == nullptr;
    CAttrObject::UpdateAttribute(inTag, inValue, inMessage, inContinuous);
    if (unlinks)
        TakeBackPreLinkStyle(inValue);
}

void CRunObject::GetHeightInfo(
    const TCharOffsetRange& /*inRange*/, SInt16* outAscent, SInt16* outDescent, SInt16* outLeading, UInt32* outFlags)
{
    // fAscent alone tells whether all three heights are valid, so they are always filled together.
    if (fAscent == kHeightInvalid) {
        SInt16 ascent = 0, descent = 0, leading = 0;
        CalcHeightInfo(&ascent, &descent, &leading);
        // The ratio starts at 1/1 and not at the zoom, so the cache holds heights scaled by the
        // run alone. A vertical scale of 150 makes it 150/100.
        Point numer { 1, 1 }, denom { 1, 1 };
        AdjustScaleVals(&numer, &denom);
        fAscent = ScaleVal(ascent, numer.v, denom.v, true);
        fDescent = ScaleVal(descent, numer.v, denom.v, true);
        fLeading = ScaleVal(leading, numer.v, denom.v, true);
    }
    *outAscent = fAscent;
    *outDescent = fDescent;
    *outLeading = fLeading;
    if (outFlags != nullptr)
        *outFlags = 0;
}

// Multiplies the run's scale into the ratio that the caller brings. A zoom of 2/1 with a
// horizontal scale of 150 becomes 300/100; a scale that is off or 100 leaves the ratio untouched.
void CRunObject::AdjustScaleVals(Point* ioNumer, Point* ioDenom) const
{
    if (IsAttributeON(kAttrHorizontalScale) && fHScale != kScaleUnity)
        MulRatio(fHScale, kScaleUnity, &ioNumer->h, &ioDenom->h);
    if (IsAttributeON(kAttrVerticalScale) && fVScale != kScaleUnity)
        MulRatio(fVScale, kScaleUnity, &ioNumer->v, &ioDenom->v);
}

OSStatus CRunObject::WritePreLinkStyle(CStream* ioStream)
{
    // A length of 0 stands for no style, which is how CSkTextRun::ReadPreLinkStyle takes it as
    // well.
    return ioStream->WriteLong(0);
}

OSStatus CRunObject::ReadPreLinkStyle(CStream* ioStream)
{
    SInt32 ignored = 0;
    return ioStream->ReadLong(&ignored);
}

OSStatus CRunObject::GetPublicTypes(UInt32** types, UInt32* typeCount)
{
    PX_REQUIRE_AS(
        types != nullptr && typeCount != nullptr, "types != nil && typeCount != nil", "EXIT_PARAMERR", paramErr);
    *types = nullptr;
    *typeCount = 0;
    return noErr;
}

OSStatus CRunObject::WriteLink(CStream* ioStream)
{
    if (fHyperLink == nullptr)
        return ioStream->WriteLong(0);
    bool wroteURL = false;
    PX_PROPAGATE(fHyperLink->Write(ioStream, &wroteURL));
    // The style follows only a URL that was written, because ReadLink stops at a length of 0 and
    // would leave a style record unread in the stream.
    return wroteURL ? WritePreLinkStyle(ioStream) : noErr;
}

OSStatus CRunObject::ReadLink(CStream* ioStream)
{
    SInt32 length = 0;
    PX_PROPAGATE(ioStream->ReadLong(&length));
    // A record without a link leaves the run's present link as it is.
    if (length == 0)
        return noErr;
    // The length comes from outside: it must lie within what the stream still holds.
    PX_REQUIRE(length > 0 && length <= ioStream->GetRemainingBytes(), "EXIT", paramErr);
    // The bytes are read into the units that they become, each turned from big-endian where it lies.
    const SInt32 count = length / static_cast<SInt32>(sizeof(UniChar));
    // The spare unit also takes the last byte of an odd length: 11 bytes make 5 units, and the
    // buffer of 6 units has room for 12 bytes.
    const auto units = std::unique_ptr<UniChar[]>(new (std::nothrow) UniChar[static_cast<size_t>(count) + 1]);
    PX_REQUIRE_AS(units != nullptr, "bytes != NULL", "EXIT", memFullErr);
    auto* bytes = reinterpret_cast<UInt8*>(units.get());
    PX_TRY_AS(ioStream->ReadBytes(bytes, length, true), "err == 0 ", "EXIT_RELEASE_BUFFER");
    // Both bytes of a unit are read before the unit is stored over them, and no later unit is
    // touched, so one buffer is enough. The bytes 0x00 0x41 become 0x0041.
    for (SInt32 index = 0; index < count; ++index)
        units[static_cast<size_t>(index)] = static_cast<UniChar>(bytes[2 * index] << 8 | bytes[2 * index + 1]);
    const auto urlString = Adopted(KyStringCreateWithCharacters(nullptr, units.get(), static_cast<KyIndex>(count)));
    PX_REQUIRE_AS(urlString != nullptr, "urlString != NULL", "EXIT_RELEASE_BUFFER", memFullErr);
    const auto url = Adopted(KyURLCreateWithString(nullptr, urlString.Get(), nullptr));
    PX_REQUIRE_AS(url != nullptr, "url != NULL", "EXIT_RELEASE_STRING", memFullErr);
    CHyperLink* link = CHyperLink::Make(url.Get());
    PX_REQUIRE_AS(link != nullptr, "fHyperLink != NULL", "EXIT_RELEASE_URL", memFullErr);
    SetHyperLink(link);
    // SetHyperLink changes only the field and the holds, so the attribute is switched on
    // separately.
    SetAttributeON(kAttrHyperLink);
    return ReadPreLinkStyle(ioStream);
}

// A ratio of 1 takes the other ratio over exactly; otherwise the product is rounded to a whole
// percent. 3/2 combined with 1/2 gives 75/100, and 2/1 with 1/3 gives 67/100.
void MulRatio(SInt16 inNumer, SInt16 inDenom, SInt16* ioNumer, SInt16* ioDenom)
{
    if (inNumer == inDenom)
        return;
    if (*ioNumer == *ioDenom) {
        *ioNumer = inNumer;
        *ioDenom = inDenom;
        return;
    }
    // Worked out in 64 bits with 16 fraction bits, so that adding 0x8000 before the shift rounds
    // to the nearest percent.
    const SInt64 product =
        (static_cast<SInt64>(inNumer) * *ioNumer * kScaleUnity << 16) / (static_cast<SInt64>(inDenom) * *ioDenom);
    *ioNumer = static_cast<SInt16>((product + 0x8000) >> 16);
    *ioDenom = kScaleUnity;
}

namespace {

/// A single offset of an indivisible run, as an empty range whose edges trail unless it is the start.
void SetIndivisibleOffset(SInt32 inOffset, TCharOffsetRange* outRange)
{
    outRange->Set(inOffset, inOffset, inOffset != 0, inOffset != 0);
}

}

// A hit near either edge gives the offset at that edge, and a hit between them takes the whole
// run.
void IndivisiblePixelToChar(const LineRunDisplayInfo& inInfo, Fixed inPixel, TCharOffsetRange* outRange)
{
    const SInt32 width = (inInfo.runWidth + inInfo.runExtraWidth + 0x8000) >> 16;
    const bool lowFirstByte = inInfo.runChars != nullptr && (inInfo.runChars[0] >> 8) < kIndivisibleQuarterBelow;
    // A run of 40 pixels that starts with a low character has edges of 10 pixels, so pixels 11 to
    // 29 select it whole. With another first character the edges are 2 pixels, and 0 when the run
    // is 4 pixels wide or less.
    SInt32 margin = lowFirstByte ? width / 4 : 0;
    if (margin == 0)
        margin = width > kIndivisibleNarrowWidth ? kIndivisibleEdgeMargin : 0;
    const SInt32 pixel = inPixel >> 16;
    const bool rightToLeft = inInfo.lineDirection != 0;
    if (pixel > margin && pixel < width - margin) {
        outRange->Set(0, inInfo.runLen, false, true);
        return;
    }
    // The left edge is the run's start only from left to right. In a right-to-left line a hit
    // there gives runLen, and one at the right edge gives 0.
    const bool atStart = pixel <= margin;
    SetIndivisibleOffset(atStart != rightToLeft ? 0 : inInfo.runLen, outRange);
}

Fixed IndivisibleCharToPixel(const LineRunDisplayInfo& inInfo, SInt32 inOffset)
{
    const Fixed fullWidth = inInfo.runWidth + inInfo.runExtraWidth;
    const bool atStart = inOffset == 0;
    // An indivisible run has only two caret places. From left to right offset 0 is at 0 and any
    // other at the full width; from right to left the two change places.
    return atStart == (inInfo.lineDirection == 0) ? 0 : fullWidth;
}
