// The content objects of icon cells and of icon-and-text cells, and the drawings that tables and columns share: the
// arrow beside a container and the coloured label strip behind a row.
#pragma once

#include "DataBrowser/Table/TextObj.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

/// An icon, from an icon reference or else from an image, drawn in the largest standard size that the cell holds.
class IconObj : public BrowserObj {
public:
    IconObj();
    ~IconObj() override;

    Rect& Bounds() override { return iconRect; }
    const Rect& const_Bounds() const override { return iconRect; }
    bool AcceptDataIfNewerThanCache(const Rect& inRect, Alignment inAlignment,
        const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp) override;
    void Draw(UInt32 inState, const TDeviceRenderer::Context& inContext) override;
    const TItemData& Data() const override { return data; }
    /// A point or a rectangle against the icon's shape; an image counts by its rectangle.
    bool HitTest(const Rect& inMouseRect) const override;
    void GetDragRgn(RgnHandle ioRgn) const override;

    void Draw(HiliteMode inHiliteMode, bool inDrawHilite, UInt32 inState, const TDeviceRenderer::Context& inContext);
    BrowserIconData& IconData() { return data; }

private:
    static constexpr ItemCount kImageCacheSize = 2;

    bool HasContent() const { return data._IconRef() != nullptr || data._DwImageRef() != nullptr; }
    void DrawImage(IconTransformType inTransform, const TDeviceRenderer::Context& inContext);

    ImageCache imageCache[kImageCacheSize];
    Rect iconRect {};
    BrowserIconData data;
};

/// An icon with a text to its right, laid out and moved as one.
class IconAndTextObj : public LabelObj {
public:
    explicit IconAndTextObj(UInt8 inOptions);
    ~IconAndTextObj() override = default;

    Rect& Bounds() override { return itRect; }
    const Rect& const_Bounds() const override { return itRect; }
    void OffsetBy(SInt16 inDH, SInt16 inDV) override;
    using LabelObj::AcceptDataIfNewerThanCache;
    bool AcceptDataIfNewerThanCache(const Rect& inBounds, Alignment inAlignment,
        const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp) override;
    void Draw(UInt32 inState, const TDeviceRenderer::Context& inContext) override;
    const TItemData& Data() const override { return data; }
    bool HitTest(const Rect& inMouseRect) const override;
    void GetDragRgn(RgnHandle ioRgn) const override;
    FontCache::FontStyle& Font() override { return text.Font(); }
    KyStringRef OriginalString() const override { return text.OriginalString(); }

    BrowserIconAndTextData& IconAndTextData() { return data; }
    IconObj& Icon() { return icon; }
    const IconObj& Icon() const { return icon; }
    TextObj& Text() { return text; }
    const TextObj& Text() const { return text; }
    bool Truncated() const { return text.Truncated(); }
    void Draw(HiliteMode inHiliteMode, bool inDrawHilite, UInt32 inState, bool inFocusedColumn,
        const TDeviceRenderer::Context& inContext);

private:
    /// Moves the pair when the cell only became wider; false when a full layout is needed.
    bool MoveIfOnlyWider(const Rect& inBounds, Alignment inAlignment, bool& outChanged);
    void FullLayout(const Rect& inBounds, const ExtraUncachedLayoutInfo& inExtraInfo);

    Rect itRect {};
    IconObj icon;
    TextObj text;
    BrowserIconAndTextData data;
};

/// Places an icon at the left of the rectangle and the string right of it, shrunk to the string and truncated to
/// the room left, then aligns the pair; true when the string was truncated.
bool CalcIconAndTextLayout(KyStringRef& ioString, Rect inEnclRect, Rect* outIconRect, Rect* outTextRect,
    FontCache::FontStyle& inFontStyle, UInt16 inIconAndTextGap, Truncation inTruncation);
/// The arrow at the right of a container's row; its open look in a selected row of the focused column.
void DrawContainerIndicator(bool inSelected, bool inInFocusedColumn, bool inEnabled,
    const TDeviceRenderer::Context& inContext, const Rect* inContRect);
/// The image of a label from 1 to 7, loaded once and kept; null for any other label.
DwImageRef GetLabelImage(SInt32 inLabelIndex);
/// A label's strip over the rectangle, with either end rounded; dimmed for a disabled cell.
void DrawLabelInRect(SInt32 inLabelIndex, const DwRect& inOuterBoundingRectangle, bool inRoundLeftEdge,
    bool inRoundRightEdge, bool inEnabled, DwContextRef inContext);
