// CUnicodeTextRun, the style run of the Unicode engine: the classic text run's attributes kept in step with a
// layout-service style that carries them and everything the layout service adds (any attribute by tag, font
// features and variations); its stream record and its style saved while a hyperlink is applied.
#pragma once

#include "Dozazirudu/Attributes/SkTextRun.h"

#include <Platform/Runa.h>

class CUnicodeDozazirudu;

/// The attributes of the Unicode run besides the classic ones.
enum : UInt32 {
    kAttrRunaStyle = 'astl',
    kAttrRunaAttribute = 'atsa',
};

/// The tags of the style record in the engine's stream: written as the first, all four read.
enum : OSType {
    kUnicodeStyleRecordTag = 'UCga',
    kUnicodeStyleRecordOldTag = 'UCtr',
    kUnicodeStyleRecordStaTag = 'USta',
    kUnicodeStyleRecordDrTag = 'USdr',
};

/// The face bits of the runs that inline input makes for its highlight ranges.
enum : SInt32 {
    kFaceInlineRawText = 0x100,
    kFaceInlineSelectedRawText = 0x200,
    kFaceInlineConvertedText = 0x400,
    kFaceInlineSelectedConvertedText = 0x800,
    kFaceInlineMask = 0x0F00,
};

/// One layout-service attribute given with its size ('atsa').
struct RUVRunaAttributeTagData {
    RunaAttributeTag tag;
    ByteCount size;
    const void* value;
};

/// Font features or variations to set or clear ('atfe', 'atva'): the count's top bit clears the listed ones, all
/// bits set clears every one.
using RUVRunaiFeatures = TAttrArrayRecord;
using RUVRunaiVariations = TAttrArrayRecord;

class CUnicodeTextRun : public CSkTextRun {
public:
    void IUnicodeTextRun(CDozazirudu* inOwner);

    void FreeData() override;
    /// A run of this class without an owner, until an engine adopts it.
    CAttrObject* CreateNew() const override;
    OSType GetClassId() const override { return kUnicodeTextRunClassID; }
    void GetAttributes(CObjAttributes* ioAttributes) const override;
    /// A duplicate never shares its style object with the source.
    void Assign(const CAttrObject* inSource, Boolean inDuplicate) override;
    void SetDefaults(SInt32 inMessage, void* inExtra) override;
    OSStatus WriteToStream(CStream* ioStream) override;
    OSStatus ReadFromStream(CStream* ioStream) override;
    bool EqualAttribute(UInt32 inTag, const void* inValue) const override;
    UInt32 GetAttributeFlags(UInt32 inTag) const override;
    void UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous) override;
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override;
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override;
    OSStatus CloneAttribute(UInt32 inTag, void* outBuffer) const override;
    bool IsUnicodeTextRun() const override { return true; }
    bool Is2Bytes() const override { return true; }
    SInt16 GetRunScript() const override { return fScript; }
    OSStatus WritePreLinkStyle(CStream* ioStream) override;
    OSStatus ReadPreLinkStyle(CStream* ioStream) override;
    OSType GetPublicType() const override { return 'utxt'; }
    void ClearWidthCache() override { fCachedWidth = 0; }
    void RestorePreLinkRunStyleSettings() override;
    void SavePreLinkStyleSettings() override;
    bool NeedToSavePreLinkStyle() override { return fPreLinkRunaStyle == nullptr; }
    void FilterRunAttributes() override;

    /// Builds the style from the classic attributes; the font may be given instead of mapped.
    void MapSkAttributesToRunoAttributes(const RunaFontID* fontIDRef);
    /// Sets the classic attributes from a style.
    void MapRunoAttributesToSkAttributes(RunaStyle inStyle);
    /// Reads a run stored in the classic run's form and builds its style from it.
    OSStatus ReadSkRunFromStream(CStream* ioStream);
    OSStatus WriteRunaStyle(CStream* ioStream, OSType inTag, RunaStyle inStyle, SInt32 runByteLength);
    OSStatus ReadRunaStyle(CStream* ioStream);
    /// Pushes the run's style into every paragraph layout that the range touches.
    OSStatus DistributeStyleUpdate(SInt32 updateHere, SInt32 rangeLength);
    /// Removes from a style the features that a font does not offer, and its glyph selector.
    static void RemoveUnsupportedRunaFeatures(RunaStyle inStyle, RunaFontID newFontID);

    CUnicodeDozazirudu* GetOwner() const { return fOwner; }
    void SetOwner(CUnicodeDozazirudu* inOwner) { fOwner = inOwner; }
    RunaStyle GetRunaiStyle() const { return fRunoStyle; }
    RunaStyle GetPreLinkStyle() const { return fPreLinkRunaStyle; }

protected:
    /// Takes a style, which the run then holds one reference on.
    void TakeStyle(RunaStyle inStyle);
    /// Sets or clears font features or variations from a record of the 'atfe' or 'atva' form.
    void DoRunaFontFeatures(const RUVRunaiFeatures* inFeatures);
    void DoRunaFontVariations(const RUVRunaiVariations* inVariations);
    /// The text that an update changes: the modifier's span, or the owner's selection for -1 to -1; none without owner.
    TCharOffsetRange UpdateRange(const void* inValue) const;
    void DistributeAfterUpdate(const TCharOffsetRange& inRange);
    static void ClearFeaturesTheFontLacks(RunaStyle inStyle, RunaFontID inFont);

    CUnicodeDozazirudu* fOwner = nullptr;
    RunaStyle fRunoStyle = nullptr;
    Boolean fStyleDefaulted = false;
    TCharOffsetRange fLineOffset { 0, 0 };
    Fixed fCachedWidth = 0;
    SInt32 fCacheLastStart = -1;
    SInt32 fCacheLastLength = -1;
    SInt16 fCachedAscent = -1;
    SInt16 fCachedDescent = -1;
    TCharOffsetRange fHeightCacheOffsetRange { -1, -1, false, true };
    RunaStyle fPreLinkRunaStyle = nullptr;
};
