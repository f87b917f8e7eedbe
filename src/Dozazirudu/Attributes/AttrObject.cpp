// The attribute object's generic operations, which know no tag: each class declares its tags to the registry and
// keeps their values in fields of its own.

#include "Dozazirudu/Attributes/AttrObject.h"

#include "Support/Report.h"

#include <Plexa/UnicodeTextObjects.h>

#include <memory>
#include <new>

// Keeps each object's attributes as a bit mask whose positions come from a process-wide list of
// tags per class, and moves values between objects through fixed-size byte buffers. IAttrObject
// must run first: it makes the registry if needed, enters the class and takes the first reference.
// Assign, Update, Common and IsEqual then walk the class's tags in bit order and leave reading and
// storing the values to virtual methods. AttrObjModifier carries a change to Update and can own
// copies of what its value points to.
CAttributes* gAttributes = nullptr;

namespace {

constexpr SInt16 kRegistryGrowth = 1;
constexpr UInt32 kArrayRecordFlag = 0x80000000u;
constexpr UInt32 kArrayRecordNone = 0xFFFFFFFFu;
constexpr size_t kVariationEntrySize = 4;
constexpr size_t kFeatureEntrySize = 2;
constexpr SInt16 kMaskBits = 64;

}

/// One layout attribute on its way to a run, with a value of its own.
struct TOwnedRunaAttribute {
    RUVRunaAttributeTagData attribute {};
    std::unique_ptr<UInt8[]> value;
};

// The words lie behind the room for the largest value: if that is 70 bytes, the start goes to 72
// and the end to 76 of an 80-byte buffer. ioBuffer must therefore be a full TAttrValueBuffer.
void SetAttrBufferSpan(void* ioBuffer, SInt32 inStart, SInt32 inEnd)
{
    std::memcpy(static_cast<UInt8*>(ioBuffer) + kAttrSpanStartOffset, &inStart, sizeof(inStart));
    std::memcpy(static_cast<UInt8*>(ioBuffer) + kAttrSpanEndOffset, &inEnd, sizeof(inEnd));
}

SInt32 AttrBufferSpanStart(const void* inBuffer)
{
    return AttrBufferValue<SInt32>(static_cast<const UInt8*>(inBuffer) + kAttrSpanStartOffset);
}

SInt32 AttrBufferSpanEnd(const void* inBuffer)
{
    return AttrBufferValue<SInt32>(static_cast<const UInt8*>(inBuffer) + kAttrSpanEndOffset);
}

void CObjAttributes::IObjAttributes(OSType inClassID)
{
    fObjClass = inClassID;
    fCount = 0;
    fAttributes.fill(0);
}

// A tag's position here becomes its bit in the mask of the class's objects, so the order of the
// calls matters. The limit of 32 fits both the array and the 32-bit mask.
void CObjAttributes::Add(UInt32 inTag)
{
    PX_REQUIRE(static_cast<size_t>(fCount) < kMaxAttributesPerClass, "Add_TooManyAttributes");
    fAttributes[static_cast<size_t>(fCount++)] = inTag;
}

OSStatus InitObjects()
{
    if (gAttributes != nullptr)
        return noErr;
    static CAttributes sRegistry;
    sRegistry.IAttributes();
    if (sRegistry.GetElementHandle() == nullptr)
        return memFullErr;
    // Set only once the storage exists, so after a failure gAttributes stays null and the next
    // call tries again.
    gAttributes = &sRegistry;
    return noErr;
}

void CAttributes::IAttributes()
{
    IArray(sizeof(CObjAttributes), kRegistryGrowth);
}

SInt16 CAttributes::GetObjectIndex(OSType inClassID) const
{
    for (SInt32 index = 0; index < CountElements(); ++index)
        if (Entry(static_cast<SInt16>(index)).GetObjClass() == inClassID)
            return static_cast<SInt16>(index);
    return -1;
}

SInt16 CAttributes::InsertAttributes(const CAttrObject* inObject)
{
    const OSType classID = inObject->GetClassId();
    if (const SInt16 found = GetObjectIndex(classID); found >= 0)
        return found;
    auto* entry = static_cast<CObjAttributes*>(InsertElements(1, nullptr, -1));
    if (entry == nullptr)
        return -1;
    // The entry is filled through a pointer into the array, so the lock must hold until
    // GetAttributes has returned.
    LockArray(false);
    entry->IObjAttributes(classID);
    inObject->GetAttributes(entry);
    UnlockArray();
    return static_cast<SInt16>(CountElements() - 1);
}

// The position found is the tag's bit in fAttr. An entry of -1, as in an object that never got
// one, finds nothing.
SInt16 CAttributes::AttrToIndex(UInt32 inTag, SInt16 inEntry) const
{
    if (inEntry < 0 || inEntry >= CountElements())
        return -1;
    const CObjAttributes& entry = Entry(inEntry);
    for (SInt16 index = 0; index < entry.Count(); ++index)
        if (entry.GetIndAttribute(index) == inTag)
            return index;
    return -1;
}

UInt32 CAttributes::IndexToAttr(SInt16 inIndex, SInt16 inEntry) const
{
    return GetNextAttr(inIndex, inEntry);
}

UInt32 CAttributes::GetNextAttr(SInt16 inIndex, SInt16 inEntry) const
{
    if (inEntry < 0 || inEntry >= CountElements() || inIndex < 0 || inIndex >= Entry(inEntry).Count())
        return 0;
    return Entry(inEntry).GetIndAttribute(inIndex);
}

// Bits count modulo 64 but the mask holds 32: bit 5 tests 0x20, while 40 or -1 reads as off, and
// no shift reaches the mask's width.
bool IsBitOn(UInt32 inMask, SInt16 inBit)
{
    const SInt16 bit = static_cast<SInt16>(inBit % kMaskBits);
    return bit >= 0 && bit < 32 && (inMask >> bit & 1) != 0;
}

void SetBit(UInt32* ioMask, SInt16 inBit)
{
    if (const SInt16 bit = static_cast<SInt16>(inBit % kMaskBits); bit >= 0 && bit < 32)
        *ioMask |= 1u << bit;
}

void ClearBit(UInt32* ioMask, SInt16 inBit)
{
    if (const SInt16 bit = static_cast<SInt16>(inBit % kMaskBits); bit >= 0 && bit < 32)
        *ioMask &= ~(1u << bit);
}

// The registry calls the virtual GetClassId and GetAttributes, so this must run on the finished
// object, not from the base constructor. If the registry cannot be made, a new object keeps
// fAttrRef at -1 and can turn no attribute on.
void CAttrObject::IAttrObject()
{
    fAttr = 0;
    if (InitObjects() == noErr)
        fAttrRef = gAttributes->InsertAttributes(this);
    fCountRefs = 1;
}

bool CAttrObject::ReportUnreferenced() const
{
    return !PX_CHECK_AS(fCountRefs > 0, "this->GetCountReferences() > 0");
}

// A call with no reference left is reported and goes no further. FreeData runs before the
// destructor, while overrides of the derived class can still be reached.
void CAttrObject::Free()
{
    if (ReportUnreferenced())
        return;
    if (--fCountRefs == 0) {
        FreeData();
        // Every class is made with new by its factory and destroyed here, at its last release.
        delete this;
    }
}

CAttrObject* CAttrObject::Reference()
{
    ++fCountRefs;
    return this;
}

void CAttrObject::GetAttributes(CObjAttributes* /*ioAttributes*/) const { }

void CAttrObject::SetDefaults(SInt32 /*inMessage*/, void* /*inExtra*/) { }

// Turns the attributes off but leaves the values in the class's fields. Another holder would see
// them vanish, hence the check for a single reference; a failed check does not stop the call.
void CAttrObject::Invalid()
{
    PX_CHECK_AS(fCountRefs == 1, "this->GetCountReferences() == 1");
    fAttr = 0;
    // Holding no value, the object lacks none.
    fRanShort = false;
}

void CAttrObject::SetAttributeValue(UInt32 inTag, const void* inValue)
{
    ReportUnreferenced();
    BufferToAttribute(inTag, inValue);
    SetAttributeON(inTag);
}

OSStatus CAttrObject::WriteToStream(CStream* /*ioStream*/)
{
    return noErr;
}

OSStatus CAttrObject::ReadFromStream(CStream* /*ioStream*/)
{
    return noErr;
}

// In a class that does not override this, two distinct objects with an attribute on are never
// equal.
bool CAttrObject::EqualAttribute(UInt32 /*inTag*/, const void* /*inValue*/) const
{
    return false;
}

bool CAttrObject::SetCommonAttribute(UInt32 inTag, const void* inValue)
{
    return EqualAttribute(inTag, inValue);
}

UInt32 CAttrObject::GetAttributeFlags(UInt32 /*inTag*/) const
{
    return 0;
}

void CAttrObject::UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 /*inMessage*/, const void* /*inContinuous*/)
{
    SetAttributeValue(inTag, inValue);
}

void CAttrObject::AttributeToBuffer(UInt32 /*inTag*/, void* /*outBuffer*/) const { }

void CAttrObject::BufferToAttribute(UInt32 /*inTag*/, const void* /*inBuffer*/) { }

// Assign with inDuplicate, and Update for an attribute not yet on, fetch values here, so a class
// whose value points to memory can hand over a copy. A memFullErr marks the receiver as short.
OSStatus CAttrObject::CloneAttribute(UInt32 inTag, void* outBuffer) const
{
    AttributeToBuffer(inTag, outBuffer);
    return noErr;
}

const CObjAttributes* CAttrObject::ClassEntry() const
{
    if (gAttributes == nullptr || fAttrRef < 0 || fAttrRef >= gAttributes->CountElements())
        return nullptr;
    return &gAttributes->Entry(fAttrRef);
}

bool CAttrObject::HasAttribute(UInt32 inTag) const
{
    return gAttributes != nullptr && gAttributes->AttrToIndex(inTag, fAttrRef) >= 0;
}

bool CAttrObject::IsAttributeON(UInt32 inTag) const
{
    if (gAttributes == nullptr)
        return false;
    const SInt16 bit = gAttributes->AttrToIndex(inTag, fAttrRef);
    return bit >= 0 && IsBitOn(fAttr, bit);
}

void CAttrObject::SetAttributeON(UInt32 inTag)
{
    ReportUnreferenced();
    if (gAttributes == nullptr)
        return;
    if (const SInt16 bit = gAttributes->AttrToIndex(inTag, fAttrRef); bit >= 0)
        SetBit(&fAttr, bit);
}

bool CAttrObject::GetAttributeValue(UInt32 inTag, void* outBuffer) const
{
    if (!IsAttributeON(inTag))
        return false;
    AttributeToBuffer(inTag, outBuffer);
    return true;
}

// CloneAttribute stands left of the || so that it runs even when fRanShort is already set, and an
// earlier shortage is kept. The attribute is turned on even after a shortage.
void CAttrObject::CloneAttributeFromObject(UInt32 inTag, const CAttrObject* inSource)
{
    TAttrValueBuffer buffer {};
    // A copy left without the value would pass for whole: the table that it is given refuses it instead.
    fRanShort = inSource->CloneAttribute(inTag, buffer.data()) == memFullErr || fRanShort;
    SetAttributeValue(inTag, buffer.data());
}

void CAttrObject::Assign(const CAttrObject* inSource, Boolean inDuplicate)
{
    ReportUnreferenced();
    // Clearing fAttr below would empty the source too, and nothing would be copied.
    if (inSource == this)
        return;
    fAttr = 0;
    // Every value is taken again: only a shortage on the way now leaves the object short.
    fRanShort = false;
    // The walk follows this object's tags and asks the source by tag, not by bit, so the two may
    // be of different classes; a tag that the source lacks is passed over.
    ForEachTag([&](SInt16, UInt32 inTag) {
        if (!inSource->IsAttributeON(inTag))
            return true;
        if (inDuplicate) {
            CloneAttributeFromObject(inTag, inSource);
        } else {
            TAttrValueBuffer buffer {};
            inSource->AttributeToBuffer(inTag, buffer.data());
            SetAttributeValue(inTag, buffer.data());
        }
        return true;
    });
}

// An attribute already on here is changed through UpdateAttribute; one that is off takes a clone.
// Touching one attribute with flag 1 and another with flag 2 returns 3.
UInt32 CAttrObject::Update(const CAttrObject* inSource, SInt32 inMessage, const CAttrObject* inContinuous)
{
    UInt32 flags = 0;
    ForEachTag([&](SInt16, UInt32 inTag) {
        if (!inSource->IsAttributeON(inTag))
            return true;
        ReportUnreferenced();
        if (IsAttributeON(inTag)) {
            TAttrValueBuffer value {};
            inSource->AttributeToBuffer(inTag, value.data());
            // Without this the buffer's zeros would read as a span from 0 to 0.
            SetAttrBufferSpan(value.data(), -1, -1);
            TAttrValueBuffer continuous {};
            const bool hasContinuous =
                inContinuous != nullptr && inContinuous->GetAttributeValue(inTag, continuous.data());
            UpdateAttribute(inTag, value.data(), inMessage, hasContinuous ? continuous.data() : nullptr);
        } else {
            CloneAttributeFromObject(inTag, inSource);
        }
        flags |= GetAttributeFlags(inTag);
        return true;
    });
    return flags;
}

// Unlike the object form, this calls UpdateAttribute even for an attribute that is off, and passes
// on whatever span the caller put behind the value.
UInt32 CAttrObject::Update(UInt32 inTag, const void* inValue, SInt32 inMessage, const CAttrObject* inContinuous)
{
    ReportUnreferenced();
    TAttrValueBuffer continuous {};
    const bool hasContinuous = inContinuous != nullptr && inContinuous->GetAttributeValue(inTag, continuous.data());
    UpdateAttribute(inTag, inValue, inMessage, hasContinuous ? continuous.data() : nullptr);
    return GetAttributeFlags(inTag);
}

UInt32 CAttrObject::Update(const AttrObjModifier& inModifier, const CAttrObject* inContinuous)
{
    if (inModifier.fObj != nullptr)
        return Update(inModifier.fObj, inModifier.fMessage, inContinuous);
    return Update(inModifier.fAttr, inModifier.fAttrValue.data(), inModifier.fMessage, inContinuous);
}

// Compares only attributes that are on in both; one that is off in inOther keeps its bit here.
// With bits 0 and 1 on in both and only the first value shared, fAttr goes from 3 to 1 and the
// result is true.
bool CAttrObject::Common(const CAttrObject* inOther)
{
    ReportUnreferenced();
    bool common = false;
    ForEachTag([&](SInt16 inBit, UInt32 inTag) {
        TAttrValueBuffer value {};
        if (!IsBitOn(fAttr, inBit) || !inOther->GetAttributeValue(inTag, value.data()))
            return true;
        if (SetCommonAttribute(inTag, value.data()))
            common = true;
        else
            ClearBit(&fAttr, inBit);
        return true;
    });
    return common;
}

bool CAttrObject::IsEqual(const CAttrObject* inOther) const
{
    if (inOther == this)
        return true;
    if (inOther == nullptr || GetClassId() != inOther->GetClassId() || fAttr != inOther->fAttr)
        return false;
    // Without a registry entry ForEachTag returns false, so two distinct objects then count as
    // unequal.
    return ForEachTag([&](SInt16 inBit, UInt32 inTag) {
        TAttrValueBuffer value {};
        return !IsBitOn(fAttr, inBit) || !inOther->GetAttributeValue(inTag, value.data())
            || EqualAttribute(inTag, value.data());
    });
}

AttrObjModifier::AttrObjModifier(UInt32 inTag, const void* inValue, UInt32 inSize, SInt32 inMessage)
    : fAttr(inTag)
    , fMessage(inMessage)
{
    CopyBytes(inValue, inSize);
}

// The zero fill keeps stale bytes from following a short value. A longer value is cut at the
// buffer's size.
void AttrObjModifier::CopyBytes(const void* inValue, UInt32 inSize)
{
    fAttrValue.fill(0);
    if (inValue != nullptr)
        std::memcpy(fAttrValue.data(), inValue, std::min<size_t>(inSize, kAttrValueBufferSize));
}

// Takes no reference, and Free releases none, so the caller must keep the object alive while the
// modifier is in use.
void AttrObjModifier::Set(CAttrObject* inObject, SInt32 inMessage)
{
    fObj = inObject;
    fAttr = 0;
    fMessage = inMessage;
}

// inValue must not lie in this modifier or lead to memory it owns, because Free and the zero fill
// run before the bytes are read.
void AttrObjModifier::Set(UInt32 inTag, const void* inValue, UInt32 inSize, SInt32 inMessage)
{
    Free();
    fObj = nullptr;
    fAttr = inTag;
    fMessage = inMessage;
    fRanShort = false;
    CopyBytes(inValue, inSize);
    if (inTag == kRUVRunaStyleAttribute) {
        const auto style = AttrBufferValue<RunaStyle>(fAttrValue.data());
        if (style != nullptr && !CopyStyle(style))
            RunShort();
        return;
    }
    if (inTag == kRUVRunaAttributeAttribute) {
        const auto* attribute = AttrBufferValue<const RUVRunaAttributeTagData*>(fAttrValue.data());
        if (attribute != nullptr && !CopyRunaAttribute(*attribute))
            RunShort();
        return;
    }
    if (inTag != kAttrFontVariations && inTag != kAttrFontFeatures)
        return;
    const auto* record = AttrBufferValue<const TAttrArrayRecord*>(fAttrValue.data());
    // A null record drops the tag without counting as a shortage, whereas a null style or
    // attribute above stays as a null value under its tag.
    if (record == nullptr)
        fAttr = 0;
    else if (!CopyArrayRecord(inTag, *record))
        RunShort();
}

// With the tag cleared, the caller's pointer still in the buffer is not applied under it.
void AttrObjModifier::RunShort()
{
    fAttr = 0;
    fRanShort = true;
}

// The modifier takes the record only after every allocation has succeeded, so a failure leaves
// nothing half made for Free. It must own no record on entry, or that one would leak.
bool AttrObjModifier::CopyArrayRecord(UInt32 inTag, const TAttrArrayRecord& inRecord)
{
    const bool variations = inTag == kAttrFontVariations;
    auto copy =
        std::unique_ptr<TAttrArrayRecord>(new (std::nothrow) TAttrArrayRecord { inRecord.count, nullptr, nullptr });
    if (copy == nullptr) {
        variations ? PX_REPORT("copy != NULL", "EXITNOMEM0", memFullErr)
                   : PX_REPORT("copy2 != NULL", "EXITNOMEM0", memFullErr);
        return false;
    }
    // This test must precede the masking, which would turn "none" into 0x7FFFFFFF entries. A count
    // of 0x80000003 means 3 entries: 12 bytes per array for variations, 6 for features.
    if (inRecord.count != kArrayRecordNone) {
        const size_t bytes =
            (inRecord.count & ~kArrayRecordFlag) * (variations ? kVariationEntrySize : kFeatureEntrySize);
        auto first = std::unique_ptr<UInt8[]>(new (std::nothrow) UInt8[std::max<size_t>(bytes, 1)]);
        if (first == nullptr) {
            variations ? PX_REPORT("variationAxis != NULL", "EXITNOMEM1", memFullErr)
                       : PX_REPORT("featureTypes != NULL", "EXITNOMEM1", memFullErr);
            return false;
        }
        auto second = std::unique_ptr<UInt8[]>(new (std::nothrow) UInt8[std::max<size_t>(bytes, 1)]);
        if (second == nullptr) {
            variations ? PX_REPORT("variationVals != NULL", "EXITNOMEM2", memFullErr)
                       : PX_REPORT("featureSelectors != NULL", "EXITNOMEM2", memFullErr);
            return false;
        }
        if (bytes != 0 && inRecord.first != nullptr)
            std::memcpy(first.get(), inRecord.first, bytes);
        if (bytes != 0 && inRecord.second != nullptr)
            std::memcpy(second.get(), inRecord.second, bytes);
        // Released only when both arrays exist: the record holds plain void pointers, so its
        // unique_ptr would not delete them.
        copy->first = first.release();
        copy->second = second.release();
    }
    fOwnedRecord = copy.release();
    SetAttrBufferValue(fAttrValue.data(), fOwnedRecord);
    return true;
}

bool AttrObjModifier::CopyRunaAttribute(const RUVRunaAttributeTagData& inAttribute)
{
    auto copy = std::unique_ptr<TOwnedRunaAttribute>(new (std::nothrow) TOwnedRunaAttribute { inAttribute, nullptr });
    PX_REQUIRE(copy != nullptr, "AttrObjModifier_CantCopyRunaAttribute", false);
    if (inAttribute.value != nullptr && inAttribute.size != 0) {
        copy->value = std::unique_ptr<UInt8[]>(new (std::nothrow) UInt8[inAttribute.size]);
        PX_REQUIRE(copy->value != nullptr, "AttrObjModifier_CantCopyRunaAttribute", false);
        std::memcpy(copy->value.get(), inAttribute.value, inAttribute.size);
    }
    // The attribute was copied with the caller's pointer in it; this redirects it to the owned
    // bytes, or to null when there is no value or its size is 0.
    copy->attribute.value = copy->value.get();
    fOwnedAttribute = copy.release();
    SetAttrBufferValue(fAttrValue.data(), &fOwnedAttribute->attribute);
    return true;
}

bool AttrObjModifier::CopyStyle(RunaStyle inStyle)
{
    RunaStyle copy = nullptr;
    PX_REQUIRE(RunaCreateAndCopyStyle(inStyle, &copy) == noErr, "AttrObjModifier_CantCopyStyle", false);
    fOwnedStyle = copy;
    SetAttrBufferValue(fAttrValue.data(), copy);
    return true;
}

AttrObjModifier::AttrObjModifier(const AttrObjModifier& inOther)
    : fObj(inOther.fObj)
    , fAttr(inOther.fAttr)
    , fAttrValue(inOther.fAttrValue)
    , fMessage(inOther.fMessage)
    , fRanShort(inOther.fRanShort)
{
    // fAttrValue still holds the original's pointer at this point. The copy overwrites it, or it
    // would dangle once the original is freed.
    if (inOther.fOwnedRecord != nullptr && !CopyArrayRecord(fAttr, *inOther.fOwnedRecord))
        RunShort();
    if (inOther.fOwnedAttribute != nullptr && !CopyRunaAttribute(inOther.fOwnedAttribute->attribute))
        RunShort();
    // Nothing changes a modifier's own style, so its copies share it.
    if (inOther.fOwnedStyle != nullptr) {
        // The style pointer copied with fAttrValue stays right because both share one style; the
        // added reference pairs with the dispose in Free.
        if (RunaRetainStyle(inOther.fOwnedStyle) == noErr)
            fOwnedStyle = inOther.fOwnedStyle;
        else
            RunShort();
    }
}

AttrObjModifier& AttrObjModifier::operator=(const AttrObjModifier& inOther)
{
    if (this != &inOther) {
        // The copying is finished before this object changes. After the swaps the local holds the
        // old contents, and its destructor frees them; a shortage arrives with fRanShort and a
        // cleared tag.
        AttrObjModifier copy(inOther);
        std::swap(fObj, copy.fObj);
        std::swap(fAttr, copy.fAttr);
        std::swap(fAttrValue, copy.fAttrValue);
        std::swap(fMessage, copy.fMessage);
        std::swap(fOwnedRecord, copy.fOwnedRecord);
        std::swap(fOwnedAttribute, copy.fOwnedAttribute);
        std::swap(fOwnedStyle, copy.fOwnedStyle);
        std::swap(fRanShort, copy.fRanShort);
    }
    return *this;
}

// Pointers are nulled as they go, so the destructor may follow an earlier call. The bytes in
// fAttrValue stay, so a pointer in them must not be followed afterwards.
void AttrObjModifier::Free()
{
    delete fOwnedAttribute;
    fOwnedAttribute = nullptr;
    if (fOwnedStyle != nullptr)
        RunaDisposeStyle(fOwnedStyle);
    fOwnedStyle = nullptr;
    if (fOwnedRecord == nullptr)
        return;
    delete[] static_cast<UInt8*>(fOwnedRecord->first);
    delete[] static_cast<UInt8*>(fOwnedRecord->second);
    delete fOwnedRecord;
    fOwnedRecord = nullptr;
}
