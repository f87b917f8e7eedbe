// Attribute objects: reference-counted sets of tagged attributes with a four-character class id, behind every
// run, ruler and layout of the text engine; the process-wide registry of each class's tags; and the modifier that
// carries one change to the range tables.
#pragma once

#include "Dozazirudu/Storage/Array.h"

#include <Platform/Files.h>
#include <Platform/Runa.h>

#include <algorithm>
#include <cstring>

class CStream;

/// The largest value of any attribute: a sound run's file specification, or an image run's importer, data and
/// data type.
constexpr size_t kAttrLargestValueSize = std::max(sizeof(FSSpec), 2 * sizeof(void*) + sizeof(OSType));
/// While a table applies a change, the start and end offsets of the text concerned follow the value.
constexpr size_t kAttrSpanStartOffset = (kAttrLargestValueSize + sizeof(SInt32) - 1) / sizeof(SInt32) * sizeof(SInt32);
constexpr size_t kAttrSpanEndOffset = kAttrSpanStartOffset + sizeof(SInt32);
/// Every value travels through a buffer of this many bytes.
constexpr size_t kAttrValueBufferSize = kAttrSpanEndOffset + sizeof(SInt32);
using TAttrValueBuffer = std::array<UInt8, kAttrValueBufferSize>;

constexpr size_t kMaxAttributesPerClass = 32;

/// What a change of an attribute alters.
enum : UInt32 {
    kAttrAltersLineLayout = 1,
    kAttrAltersLineHeights = 2,
};

/// The object flag of objects that are never shared or merged and are updated in place.
constexpr UInt32 kObjFlagNotShared = 4;

/// The class ids of the engine's attribute objects.
enum : OSType {
    kSkTextRunClassID = 'SkTx',
    kUnicodeTextRunClassID = 'UCTx',
    kTSMRunClassID = 'TStx',
    kGraphicImportRunClassID = 'imag',
    kMovieRunClassID = 'moov',
    kResourceSoundRunClassID = 'RESC',
    kBasicRulerClassID = 'brlr',
    kAdvancedRulerClassID = 'rulr',
    kTextLayoutObjectClassID = 'txly',
};

/// The two tags whose value points to a record of a count and two arrays, which a modifier copies.
enum : OSType {
    kAttrFontVariations = 'atva',
    kAttrFontFeatures = 'atfe',
};

/// The record behind 'atva' and 'atfe'. The count's top bit is a flag; all bits set mean "none".
struct TAttrArrayRecord {
    UInt32 count;
    void* first;
    void* second;
};

/// The value at the front of a buffer, and the words of the text span behind it.
template<typename T>
T AttrBufferValue(const void* inBuffer)
{
    T value;
    std::memcpy(&value, inBuffer, sizeof(T));
    return value;
}
template<typename T>
void SetAttrBufferValue(void* outBuffer, const T& inValue)
{
    std::memcpy(outBuffer, &inValue, sizeof(T));
}
void SetAttrBufferSpan(void* ioBuffer, SInt32 inStart, SInt32 inEnd);
SInt32 AttrBufferSpanStart(const void* inBuffer);
SInt32 AttrBufferSpanEnd(const void* inBuffer);

/// One registry entry: a class and its tags in bit order.
class CObjAttributes {
public:
    void IObjAttributes(OSType inClassID);
    /// A class declares at most 32 tags; more are reported and dropped.
    void Add(UInt32 inTag);
    OSType GetObjClass() const { return fObjClass; }
    SInt16 Count() const { return fCount; }
    UInt32 GetIndAttribute(SInt16 inIndex) const { return fAttributes[static_cast<size_t>(inIndex)]; }

private:
    OSType fObjClass;
    SInt16 fCount;
    std::array<UInt32, kMaxAttributesPerClass> fAttributes;
};

class CAttrObject;

/// The registry of every class's tags, one for the process.
class CAttributes : public CArray {
public:
    void IAttributes();
    SInt16 GetObjectIndex(OSType inClassID) const;
    /// The class's entry, made on first use; -1 when memory runs out.
    SInt16 InsertAttributes(const CAttrObject* inObject);
    /// The tag's bit in the entry, or -1.
    SInt16 AttrToIndex(UInt32 inTag, SInt16 inEntry) const;
    UInt32 IndexToAttr(SInt16 inIndex, SInt16 inEntry) const;
    /// The tag at a position, 0 past the last.
    UInt32 GetNextAttr(SInt16 inIndex, SInt16 inEntry) const;
    const CObjAttributes& Entry(SInt16 inEntry) const
    {
        return *static_cast<const CObjAttributes*>(GetElementPtr(inEntry));
    }
};

/// Makes the registry before the first attribute object; memFullErr when it cannot.
OSStatus InitObjects();
extern CAttributes* gAttributes;

struct AttrObjModifier;
struct TOwnedRunaAttribute;
struct RUVRunaAttributeTagData;

class CAttrObject : public DozaziruduBaseObject {
public:
    CAttrObject() = default;

    void IAttrObject();

    /// Releases one reference; the last deletes the object.
    virtual void Free();
    virtual void FreeData() { }
    virtual CAttrObject* CreateNew() const = 0;
    virtual CAttrObject* Reference();
    /// Counts one more reference to this very object, which Free then releases; Reference may answer a copy instead.
    virtual void AddReference() { ++fCountRefs; }
    virtual SInt32 GetCountReferences() { return fCountRefs; }
    virtual OSType GetClassId() const = 0;
    virtual void GetAttributes(CObjAttributes* ioAttributes) const;
    virtual UInt32 GetObjFlags() const { return 0; }
    virtual void Assign(const CAttrObject* inSource, Boolean inDuplicate);
    virtual void SetDefaults(SInt32 inMessage, void* inExtra);
    virtual void Invalid();
    virtual void SetAttributeValue(UInt32 inTag, const void* inValue);
    virtual OSStatus WriteToStream(CStream* ioStream);
    virtual OSStatus ReadFromStream(CStream* ioStream);
    virtual Boolean GetCopyState() { return fMakeCopy; }
    virtual void SetCopyState(Boolean inMakeCopy) { fMakeCopy = inMakeCopy; }
    virtual bool EqualAttribute(UInt32 inTag, const void* inValue) const;
    virtual bool SetCommonAttribute(UInt32 inTag, const void* inValue);
    virtual UInt32 GetAttributeFlags(UInt32 inTag) const;
    virtual void UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous);
    virtual void AttributeToBuffer(UInt32 inTag, void* outBuffer) const;
    virtual void BufferToAttribute(UInt32 inTag, const void* inBuffer);
    virtual OSStatus CloneAttribute(UInt32 inTag, void* outBuffer) const;
    /// Whether a copy or a change of the object ran short of memory on the way, so that it lacks part of what it was
    /// given.
    bool RanShort() const { return fRanShort; }
    /// Puts the object's look back over a span of its text, after a change prepared from it was shown there and given
    /// up.
    virtual void RestoreLookOver(SInt32 /*inStart*/, SInt32 /*inLength*/) { }

    bool HasAttribute(UInt32 inTag) const;
    bool IsAttributeON(UInt32 inTag) const;
    void SetAttributeON(UInt32 inTag);
    /// Copies the value when the attribute is on.
    bool GetAttributeValue(UInt32 inTag, void* outBuffer) const;
    void CloneAttributeFromObject(UInt32 inTag, const CAttrObject* inSource);
    /// Each applies a change and returns the OR of the flags of the attributes touched.
    UInt32 Update(const CAttrObject* inSource, SInt32 inMessage, const CAttrObject* inContinuous);
    UInt32 Update(UInt32 inTag, const void* inValue, SInt32 inMessage, const CAttrObject* inContinuous);
    UInt32 Update(const AttrObjModifier& inModifier, const CAttrObject* inContinuous);
    /// Keeps on what the two share; whether anything stayed common.
    bool Common(const CAttrObject* inOther);
    bool IsEqual(const CAttrObject* inOther) const;
    bool IsInvalid() const { return fAttr == 0; }

protected:
    // Attribute objects delete themselves at their last release.
    virtual ~CAttrObject() = default;

    /// The class's tags in bit order.
    const CObjAttributes* ClassEntry() const;
    /// Visits the class's tags in bit order while the visitor returns true; false when it stopped or there are none.
    template<typename Visitor>
    bool ForEachTag(Visitor inVisit) const
    {
        const CObjAttributes* entry = ClassEntry();
        if (entry == nullptr)
            return false;
        for (SInt16 bit = 0; bit < entry->Count(); ++bit)
            if (!inVisit(bit, entry->GetIndAttribute(bit)))
                return false;
        return true;
    }
    bool ReportUnreferenced() const;

    Boolean fMakeCopy = false;
    UInt32 fAttr = 0;
    SInt16 fAttrRef = -1;
    SInt32 fCountRefs = 0;
    /// Set where a value could not be copied or changed for lack of memory; a table given this object refuses it.
    bool fRanShort = false;
};

bool IsBitOn(UInt32 inMask, SInt16 inBit);
void SetBit(UInt32* ioMask, SInt16 inBit);
void ClearBit(UInt32* ioMask, SInt16 inBit);

/// One attribute change, or all the attributes of an object, on its way to a range table.
struct AttrObjModifier {
    CAttrObject* fObj = nullptr;
    UInt32 fAttr = 0;
    TAttrValueBuffer fAttrValue {};
    SInt32 fMessage = 0;

    AttrObjModifier() = default;
    AttrObjModifier(CAttrObject* inObject, SInt32 inMessage)
        : fObj(inObject)
        , fMessage(inMessage)
    {
    }
    /// Holds the caller's bytes as given, with no copy.
    AttrObjModifier(UInt32 inTag, const void* inValue, UInt32 inSize, SInt32 inMessage);
    /// A copy owns a copy of the record and attribute that the original owns, and a reference to its style.
    AttrObjModifier(const AttrObjModifier& inOther);
    AttrObjModifier& operator=(const AttrObjModifier& inOther);
    ~AttrObjModifier() { Free(); }

    void Set(CAttrObject* inObject, SInt32 inMessage);
    /// Takes a copy of the record behind 'atva' and 'atfe', of the attribute and its value behind 'atsa' and of the
    /// style behind 'astl', which Free deletes: a command that redoes the change must not read the caller's memory
    /// again, nor see what the caller changed in it since.
    void Set(UInt32 inTag, const void* inValue, UInt32 inSize, SInt32 inMessage);
    void Free();
    /// Whether memory was short for the copy of what the value points to: the modifier then changes nothing.
    bool RanShort() const { return fRanShort; }

private:
    void CopyBytes(const void* inValue, UInt32 inSize);
    bool CopyArrayRecord(UInt32 inTag, const TAttrArrayRecord& inRecord);
    bool CopyRunaAttribute(const RUVRunaAttributeTagData& inAttribute);
    bool CopyStyle(RunaStyle inStyle);
    /// Makes the modifier one that changes nothing, for memory that was short for its copy.
    void RunShort();

    /// The copy of an 'atva' or 'atfe' record that this modifier owns, or none.
    TAttrArrayRecord* fOwnedRecord = nullptr;
    /// The copy of an 'atsa' attribute and its value that this modifier owns, or none.
    TOwnedRunaAttribute* fOwnedAttribute = nullptr;
    /// The copy of an 'astl' style that this modifier holds a reference to, or none.
    RunaStyle fOwnedStyle = nullptr;
    bool fRanShort = false;
};
