// The content object of a text cell: the client's string, the rectangle it occupies, and its truncated copy.
#pragma once

#include "DataBrowser/Table/ContentObjects.h"

class TextObj : public LabelObj {
public:
    /// The option byte of the column's flags chooses the truncation.
    explicit TextObj(UInt8 inOptions);
    ~TextObj() override;

    Rect& Bounds() override { return textRect; }
    const Rect& const_Bounds() const override { return textRect; }
    using LabelObj::AcceptDataIfNewerThanCache;
    bool AcceptDataIfNewerThanCache(const Rect& inBounds, Alignment inAlignment,
        const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp) override;
    void Draw(UInt32 inState, const TDeviceRenderer::Context& inContext) override;
    const TItemData& Data() const override { return data; }
    bool HitTest(const Rect& inRect) const override;
    void GetDragRgn(RgnHandle ioRgn) const override;
    FontCache::FontStyle& Font() override { return fontStyle; }
    KyStringRef OriginalString() const override { return original; }
    virtual void Draw(const TDeviceRenderer::Context& inContext);

    void Draw(HiliteMode inHiliteMode, bool inDrawHilite, UInt32 inState, const TDeviceRenderer::Context& inContext);
    void SelectionRect(Rect& outRect) const;
    bool Truncated() const;
    void OriginalString(KyStringRef inString);
    /// The record of the string shown, which after a layout may be a truncated copy of the original.
    BrowserTextData& TextData() { return data; }
    const BrowserTextData& TextData() const { return data; }
    UInt8 Options() const { return options; }

protected:
    /// Re-places a string that only got a wider cell, without measuring it.
    void AcceptDataIfNewerThanCacheSimple(const Rect& inBounds, Alignment inAlignment, UInt32 inTimeStamp,
        bool& outCacheModified, bool& outNeedsComplexRelayout);

private:
    KyStringRef original = nullptr;
    Rect textRect {};
    UInt8 options;
    FontCache::FontStyle fontStyle;
    BrowserTextData data;
};
