// The cached content objects of a table's cells: the base that keeps a value, its layout and when the layout was
// made, the base of objects that show text, the font they carry, and the geometry that every cell type shares.
#pragma once

#include "DataBrowser/Core/ItemData.h"
#include "DataBrowser/Core/SmartPointers.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Plexa/ControlTypes.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/ThemeText.h>

namespace TDeviceRenderer {
class Context;
}

enum Alignment : SInt32 {
    kNoAlignment = -32768,
    kFlushLeft = -2,
    kFlushRight = -1,
    kFlushDefault = 0,
    kCenter = 1,
};

/// -32768 is never a truncation: a column that asks to truncate at the start shows its text whole.
enum Truncation : SInt32 {
    kDontTruncate = -32768,
    kTruncateAtEnd = 0,
    kTruncateMiddle = 16384,
    kTruncateAtStart = -32768,
};

enum HiliteMode : SInt32 {
    kNotHilited = 0,
    kFillHilited = 1,
    kInactiveFill = 2,
    kAlternateFill = 3,
};

/// Layout input that the view supplies with every request and that objects never keep.
struct ExtraUncachedLayoutInfo {
    UInt16 fIconAndTextGap = 0;
};

/// The control font style's flags that these objects read.
enum : SInt16 {
    kFontStyleUseFont = 0x0001,
    kFontStyleUseFace = 0x0002,
    kFontStyleUseSize = 0x0004,
    kFontStyleUseMode = 0x0020,
    kFontStyleUseJust = 0x0040,
    kFontStyleUseThemeFont = 0x0080, ///< The font field holds a theme font's id.
    kFontStyleAsGiven = 0x0200,
};

inline constexpr SInt16 kDefaultControlFont = -4;
inline constexpr SInt16 kCondenseFace = 0x20;

namespace FontCache {

/// A font, size, style, justification and draw state that text is measured and drawn in.
class FontStyle {
public:
    explicit FontStyle(const ControlFontStyleRec* inStyle = nullptr, bool inAllowCompression = true);

    SInt16 Font() const { return fontStyle.font; }
    SInt16 Size() const { return fontStyle.size; }
    SInt16 Style() const { return fontStyle.style; }
    SInt16 Font(SInt16 inFont);
    SInt16 Size(SInt16 inSize);
    SInt16 Style(SInt16 inStyle);
    Alignment Just() const;
    Alignment Just(Alignment inAlignment);
    UInt32 State() const { return fontState; }
    void State(UInt32 inState) const { fontState = inState; }
    ThemeFontID ThemeFont() const { return themeFontID; }
    operator ControlFontStyleRec*() { return &fontStyle; }
    operator const ControlFontStyleRec*() const { return &fontStyle; }
    void ReparseFont();
    void GetInfo(FontInfo* outFontInfo) const;
    SInt16 FullFontHeight() const;
    bool operator!=(const FontStyle& inOther) const;

private:
    ThemeFontID themeFontID;
    mutable UInt32 fontState;
    ControlFontStyleRec fontStyle;
    bool allowCompression;
};

ControlFontStyleRec ParseFontStyle(const ControlFontStyleRec* inFontStyle);
ThemeFontID ThemeFont(const ControlFontStyleRec* inFontStyle);
void Update();

} // namespace FontCache

/// Applies a style to the current port for the scope, when the style means the port's own font and differs from it.
class [[nodiscard]] SaveFontStateAsNeeded {
public:
    explicit SaveFontStateAsNeeded(const ControlFontStyleRec* inFontStyle);
    SaveFontStateAsNeeded(const SaveFontStateAsNeeded&) = delete;
    ~SaveFontStateAsNeeded();

private:
    void SetFontStyle(const ControlFontStyleRec* inFontStyle);

    bool restoreFontState = false;
    FontState savedFontState {};
};

/// The base of every cell content object: a copy of the client's value and a layout stamped with its tick.
class BrowserObj : public ReferenceCountedObject {
public:
    BrowserObj() = default;

    virtual Rect& Bounds() = 0;
    virtual void OffsetBy(SInt16 inDH, SInt16 inDV);
    /// True when the object laid itself out again at the rectangle: its layout was not newer than the stamp.
    virtual bool AcceptDataIfNewerThanCache(
        const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp);
    virtual void Draw(UInt32 inState, const TDeviceRenderer::Context& inContext) = 0;
    virtual const TItemData& Data() const = 0;
    virtual const Rect& const_Bounds() const = 0;
    /// The principal rectangle; one that only touches it counts as a hit.
    virtual bool HitTest(const Rect& inRect) const;
    virtual void GetDragRgn(RgnHandle ioRgn) const;

    UInt32 TimeStamp() const { return timeStamp; }
    void MarkCachedDataValidAsOfCurrentTime();
    void MarkCachedDataInvalid() { timeStamp = 0; }
    bool CachedDataIsOlderThan(UInt32 inTimeStamp) const { return timeStamp <= inTimeStamp; }
    bool AlreadyOffset() const { return alreadyOffset; }
    void AlreadyOffset(bool inOffset) { alreadyOffset = inOffset; }
    bool Prepped() const { return prepped; }

private:
    UInt32 timeStamp = 0;
    bool alreadyOffset : 1 = false;
    bool prepped : 1 = false;
};

/// The base of objects that show text in a font.
class LabelObj : public BrowserObj {
public:
    virtual FontCache::FontStyle& Font() = 0;
    virtual KyStringRef OriginalString() const = 0;

    using BrowserObj::AcceptDataIfNewerThanCache;
    /// Takes the font first; a different font makes the next layout a full one.
    bool AcceptDataIfNewerThanCache(const Rect& inRect, const FontCache::FontStyle& inFont,
        const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp);
};

SInt32 ThemeMetricValue(UInt32 inThemeMetric);
Alignment NormalizeAlignment(Alignment inAlignment);
Alignment DefaultSysAlignment();
bool LeftToRightSys();
Truncation TruncOptions(UInt8 inOptions);
void VCenteredRect(Rect* ioRect, UInt16 inHeight);
void HCenteredRect(Rect* ioRect, UInt16 inWidth);
void AlignRect(const Rect& inEnclosingRect, Rect* ioRect, Alignment inAlignment);
/// True when it replaced the string by a truncated copy.
/// The measured size of a string in the font, each dimension rounded up.
Point MeasureString(KyStringRef inString, const FontCache::FontStyle& inFontStyle);
bool CalcStringRect(KyStringRef& ioString, Rect inEnclRect, Rect* outStringRect, FontCache::FontStyle& inFontStyle,
    Alignment inAlignment, Truncation inTruncation);
void CalcStringSelRect(const Rect& inTextRect, Rect* outSelRect);
void HiliteRect(const Rect& inRect, const TDeviceRenderer::Context& inContext, HiliteMode inHiliteMode);
void DrawHilitedString(KyStringRef inString, const Rect& inRect, HiliteMode inHiliteMode, bool inDrawHilite,
    const FontCache::FontStyle& inFontStyle, const TDeviceRenderer::Context& inContext);
Rect* CalcIconRect(Rect* ioRect);
void CalcCheckboxRect(Rect* ioRect);
void CalcPopupMenuRect(Rect* ioRect);
void CalcTrackRect(Rect* ioRect, UInt32 inKind);
/// A part that a cell's type does not have.
inline constexpr OSStatus kNoSuchPartErr = -4973;
/// kNoSuchPartErr for a part that the type does not have.
OSStatus CalcHorizontalLayout(Rect* ioRect, DataBrowserPropertyType inType, DataBrowserPropertyPart inPart,
    UInt16 inOffset, UInt16 inIconAndTextGap);
