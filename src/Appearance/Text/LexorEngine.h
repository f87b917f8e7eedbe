// One string set in one theme font, which keeps its lines from one request to the next.
#pragma once

#include "Appearance/Text/ThemeFont.h"

#include <optional>
#include <vector>

struct TextDimensions {
    float width = 0;
    float height = 0;
    float baseline = 0; ///< Of the first line, from the top.
};

class TLexorEngine {
public:
    /// Holds no string and no font until Init.
    TLexorEngine() = default;
    /// The string set in a font that the caller gives up.
    TLexorEngine(KyStringRef inString, ThemeFontPtr inFont);
    TLexorEngine(const TLexorEngine&) = delete;
    ~TLexorEngine();

    /// Sets the object for a string and a request, forgetting its lines. Its font is kept while it suits the request
    /// and nothing was laid out in it. Fails with memFullErr when no font can be had, and with kybaseUnknownErr when
    /// the string cannot be set in it; the object then holds nothing.
    OSStatus Init(KyStringRef inString, const _PxThemeTextInfo& inInfo);
    /// Whether its font serves the request as it is.
    bool IsCompatible(const _PxThemeTextInfo& inInfo) const;

    /// Null before Init.
    KyStringRef GetThemeTextString() const;
    const ThemeFontPtr& GetThemeFont() const { return fThemeFont; }

    /// Whether the last request was laid out; not when memory was too short for one of its lines.
    bool IsLaidOut() const { return fLayoutState.has_value(); }

    /// These two set the request's `truncationHappened`. The box is in a space whose y axis points up. A text whose
    /// lines memory was too short for draws nothing and answers memFullErr.
    TextDimensions GetThemeTextDimensions(float inWidth, _PxThemeTextInfo& ioInfo);
    OSStatus DrawThemeTextBox(
        _PxThemeTextInfo& ioInfo, const DwRect& inBox, VelmoraStyleState inStyle, DwContextRef inContext);

    /// Where the lines of the last request lie, from the top down; none, reported, before a layout.
    std::vector<DwRect> GetCalculatedLineBounds(PxThemeTextHorizontalFlush inFlush) const;

    /// Draws at the current port's pen, and moves it.
    void DrawThemeText(DwContextRef inContext, VelmoraStyleState inStyle, float inRotation);

    /// Null when the string fits as it is, or when memory is too short to cut it.
    Ref<KyStringRef> TruncateThemeText(SInt16 inWidth, PxThemeTextTruncation inPosition);

private:
    /// Its sizes are rounded up.
    struct TLineInfo {
        Ref<LxLineRef> line;
        float width;
        float height;
        float baseline;
    };

    enum TextLayoutType {
        kTextLayoutTypeSingleLineOnly,
        kTextLayoutTypeDeterminedNumberOfLines,
        kTextLayoutTypeIndeterminateNumberOfLines
    };
    enum LayoutIntent {
        kLayoutForGetDimensions,
        kLayoutForDraw
    };

    /// What a layout is made for.
    struct TLayoutState {
        float width; ///< 0 is no limit.
        bool wraps;
        PxThemeTextTruncation truncation;
        UInt32 maxLines; ///< 0 is no limit.

        TextLayoutType Type() const;
    };

    /// The height limits only a layout for drawing from the top of a box; 0 is none.
    void VerifyLayout(_PxThemeTextInfo& ioInfo, float inWidth, float inHeight, LayoutIntent inIntent);
    bool GetRequestCompatibility(const TLayoutState& inWanted, float inHeight, LayoutIntent inIntent) const;
    void Layout(TLayoutState inWanted, float inHeight);
    bool LayoutSingleLine();
    /// All of the string set on one line, shaped once: every single-line layout starts from it.
    const Ref<LxLineRef>& WholeLine();
    bool LayoutLines(float inHeight);
    Ref<LxLineRef> NextLine(LxTypesetterRef inTypesetter, KyIndex& ioStart);
    Ref<LxLineRef> Truncated(Ref<LxLineRef> inLine);
    /// False when the line could not be made. A line without width is left out, unless it is a blank one.
    bool AddLine(Ref<LxLineRef> inLine);
    /// Whether the line ends in a line feed or a carriage return of the string.
    bool EndsParagraph(LxLineRef inLine) const;
    void DrawLines(const _PxThemeTextInfo& inInfo, const DwRect& inBox, bool inIsSmooth, DwContextRef inContext) const;
    void DebugDump(const _PxThemeTextInfo& inInfo) const;
    /// Sets the string in the font that the object holds.
    OSStatus SetString(KyStringRef inString);
    /// Lets go of the font, the string and the lines.
    void Invalidate();
    void InvalidateLayout();

    ThemeFontPtr fThemeFont;
    Ref<KyAttributedStringRef> fString;
    bool fHasLF = false;
    bool fDebug = false;
    Ref<LxLineRef> fWholeLine;

    /// What the lines were laid out for, which a later request may differ from.
    std::optional<TLayoutState> fLayoutState;
    /// The width of the last request, across which its lines are placed.
    float fRequestWidth = 0;
    std::vector<TLineInfo> fLines;
    TextDimensions fBounds;
    bool fIsComplete = false;
    bool fIsTruncated = false;
};
