// CSkTextRun, the style run of the classic text attributes: font, size, face and colour. The Unicode text run and
// the inline-input run derive from it, keep its attributes and stream data, and measure, break and draw through
// the layout service.
#pragma once

#include "Dozazirudu/Attributes/RunObject.h"

#include <Platform/Fonts.h>

/// The attributes of a classic text run.
enum : UInt32 {
    kAttrFont = 'font',
    kAttrSize = 'size',
    kAttrFace = 'face',
    kAttrColor = 'klor',
    kAttrBackColor = 'bklr',
};

/// Update messages of the classic attributes.
enum : SInt32 {
    kUpdateAnyScriptFont = 1,
    kUpdateAddSize = 2,
    kUpdateToggleFace = 4,
    kUpdateAddFace = 8,
    kUpdateRemoveFace = 16,
};

/// Whether a toggled face comes off: only when every one of its bits is set over the whole range (the shared face).
constexpr bool ToggledFaceComesOff(SInt32 inToggled, SInt32 inShared)
{
    return (inShared & inToggled) == inToggled;
}

/// The face bits of the runs that inline input makes for its highlight ranges.
enum : SInt32 {
    kFaceInlineRawText = 0x100,
    kFaceInlineSelectedRawText = 0x200,
    kFaceInlineConvertedText = 0x400,
    kFaceInlineSelectedConvertedText = 0x800,
    kFaceInlineMask = 0x0F00,
    /// Raw text is underlined in grey, converted text in black.
    kFaceInlineGreyMask = kFaceInlineRawText | kFaceInlineSelectedRawText,
    /// The selected part is underlined twice as thick.
    kFaceInlineThickMask = kFaceInlineSelectedRawText | kFaceInlineSelectedConvertedText,
};

/// Pixels by which a highlight's underline falls short of its text's end, to part it from the next highlight.
constexpr SInt16 kInlineUnderlineShortening = 3;

/// The message bit of SetDefaults that keeps the current face and colour.
constexpr SInt32 kDefaultsKeepFaceAndColor = 0x20000;

/// A run's look before a hyperlink style was applied.
struct SkTextAttributes {
    SInt16 font;
    SInt16 size;
    SInt16 style;
    SInt16 useColor;
    RGBColor foreColor;
};

/// The stored size of SkTextAttributes: its fields, unpadded.
constexpr SInt32 kStoredPreLinkStyleSize = 14;

class CScriptFontMappingArray;
class CDozazirudu;

/// The bounds that a run's drawing coordinates flip within: its engine's port, or the engine's view without one.
Rect RunDrawingBounds(const CDozazirudu& inOwner);

class CSkTextRun : public CRunObject {
public:
    /// A run initialised without an owner, for the caller to free.
    static CSkTextRun* Make();

    void ISkTextRun(CDozazirudu* inOwner);

    CAttrObject* CreateNew() const override;

    void FreeData() override;
    OSType GetClassId() const override { return kSkTextRunClassID; }
    void GetAttributes(CObjAttributes* ioAttributes) const override;
    /// A copy keeps the source's style from before its link, for when the link goes.
    void Assign(const CAttrObject* inSource, Boolean inDuplicate) override;
    /// The message's low 16 bits are the script; the extra data is the per-script font map, or none.
    void SetDefaults(SInt32 inMessage, void* inExtra) override;
    void Invalid() override;
    OSStatus WriteToStream(CStream* ioStream) override;
    OSStatus ReadFromStream(CStream* ioStream) override;
    bool EqualAttribute(UInt32 inTag, const void* inValue) const override;
    bool SetCommonAttribute(UInt32 inTag, const void* inValue) override;
    UInt32 GetAttributeFlags(UInt32 inTag) const override;
    void UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous) override;
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override;
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override;

    bool IsTextRun() const override { return true; }
    bool IsUnicodeTextRun() const override { return false; }
    void SaveRunEnv(Boolean inForDrawing) override;
    void SetRunEnv(Boolean inForDrawing) const override;
    char GetRunDir() const override { return fDirection; }
    bool Is2Bytes() const override { return f2Bytes; }
    SInt16 GetRunScript() const override;
    void SetKeyScript() const override;
    bool SetCursor(Point inWhere) const override;

    // The line protocol, measured in the current port's text settings over the characters' legacy form.
    void PixelToCharacter(const LineRunDisplayInfo& inInfo, Fixed inPixel, TCharOffsetRange* outRange) override;
    Fixed CharacterToPixel(const LineRunDisplayInfo& inInfo, SInt32 inOffset, void* ioCaretInfo) override;
    void Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 inAscent) override;
    Fixed FullJustifPortion(const LineRunDisplayInfo& inInfo) override;
    Fixed MeasureWidth(const LineRunDisplayInfo& inInfo) override;
    SInt16 BreakLine(const UniChar* inChars, SInt32 inLength, SInt32 inOffset, Fixed* ioWidth, Boolean inForceBreak,
        SInt32* outBreakLength) override;

    bool FilterControlChar(UInt8 inChar) const override;
    OSStatus WritePreLinkStyle(CStream* ioStream) override;
    OSStatus ReadPreLinkStyle(CStream* ioStream) override;
    OSType GetPublicType() const override { return 'TEXT'; }
    void CalcHeightInfo(SInt16* outAscent, SInt16* outDescent, SInt16* outLeading) override;
    SInt16 GetLastKeyboardScript() const override { return fKeyBoardScriptWhenLastInvalidated; }
    void SaveCurrentKeyboardScript() override;
    OSStatus RestorePreLinkRunStyleSettings() override;
    OSStatus SavePreLinkStyleSettings() override;
    bool NeedToSavePreLinkStyle() override { return fPreLinkStyleSettings == nullptr; }
    void TakeBackPreLinkStyle(const void* inValue) override;
    virtual void AddFace(SInt32 inFace, SInt32* ioFace) const;

    static void RemoveFace(SInt32 inFace, SInt32* ioFace) { *ioFace &= ~inFace; }

    SInt16 GetFont() const { return fFont; }
    SInt16 GetFontSize() const { return fFontSize; }
    SInt32 GetFace() const { return fFace; }
    RGBColor GetForeColor() const { return fForeColor; }
    const SkTextAttributes* GetPreLinkStyle() const { return fPreLinkStyleSettings; }

protected:
    char fScript = 0;
    SInt16 fFont = 0;
    SInt32 fFace = 0;
    RGBColor fForeColor {};
    char fDirection = 0;
    Boolean f2Bytes = false;
    SInt16 fFontSize = 0;
    ScriptCode fKeyBoardScriptWhenLastInvalidated = -1;
    SInt16 fLastFontWhenScriptInvalidated = 0;
    SkTextAttributes* fPreLinkStyleSettings = nullptr;
};
