// The worker for one cell of a table, made on the stack for one operation: it finds the cell's item, property,
// type and flags, whether it is enabled, and the cached content object that shows its value.
#pragma once

#include "DataBrowser/Table/ContentObjects.h"
#include "DataBrowser/Table/StackBasedRefCount.h"
#include "DataBrowser/Table/TableView.h"

#include <Plexa/HelpTags.h>

using StackBasedRefCount_BrowserObj = StackBasedRefCount<BrowserObj>;

class TrackObj;

/// Whether a type draws and reacts as active in an inactive browser, and in a column that is not editable.
bool ActiveWhenDisabledType(DataBrowserPropertyType inType);
bool ActiveWhenNotEditableType(DataBrowserPropertyType inType);

class TTableCell {
public:
    TTableCell(const TTableView* inTable, const Cell32& inCell, const Rect& inCellBounds);
    TTableCell(const TTableView* inTable, const Rect& inViewBounds, const Cell32& inCell);
    TTableCell(const TTableView* inTable, const Cell32& inCell);
    TTableCell& operator=(const TTableCell&) = default;

    BrowserItemID ItemID() const;
    BrowserPropertyID Property() const;
    DataBrowserPropertyType DataType() const;
    DataBrowserPropertyFlags PropertyFlags() const;
    bool Editable() const { return (PropertyFlags() & kPropertyIsEditable) != 0; }
    const Rect& Bounds() const { return bounds; }
    bool Enabled() const { return enabled; }
    const Cell32& Coordinates() const { return coordinates; }
    /// The view lays the cell out in its column's alignment; the content takes it.
    void TakeAlignment(Alignment inAlignment) const { alignment = inAlignment; }
    operator Cell32() const { return coordinates; }

    void Draw(UInt32 inItemState, const TDeviceRenderer::Context& inContext) const;
    /// A text, icon-and-text or date cell's text, or null; the caller releases it. Only a date cell that has no
    /// cached content is laid out to get its text.
    KyStringRef CopyText() const;
    /// With inStart, opens an edit session on the cell and answers whether it did; else ends it and answers true.
    bool PrepEditText(bool inStart) const;

    // The mouse and help tags.
    /// What the rectangle hits: 0 nothing, 1 the content, 3 its text, all bits the cell's own control. The content
    /// rectangle hit is handed back; a truncated text hit gives its whole string as help, for the receiver to
    /// release.
    Flags_UInt32 HitTest(Rect& outContentRect, const Rect& inMouseRect, HMHelpContent* outHelp) const;
    Flags_UInt32 HitTest(Rect& outContentRect, Point inMousePt, HMHelpContent* outHelp) const;
    /// Operates check boxes, popups and sliders in place; the client's custom cells track themselves.
    Flags_UInt32 Track(
        Point inWhere, SInt32 inWhen, UInt16 inModifiers, const TDeviceRenderer::Context* inContext) const;
    void GetHelpContent(Point inWhere, HelpContentRequest& ioHelp) const;
    /// The outline of the cell's content, in the view's coordinates.
    void GetDragRgn(RgnHandle ioDragRgn) const;
    /// What the client accepts of a drag over the cell: a custom cell's client sees its content rectangle.
    DataBrowserDragFlags AcceptDrag(DragRef inDrag) const;
    /// Whether the client took the drop; only a custom cell's client is handed the drop flags.
    bool ReceiveDrag(DragRef inDrag, DataBrowserDragFlags inFlags) const;

    // Values for accessibility.
    /// The slider thumb's rectangle; nothing for other types.
    void GetIndicatorBounds(Rect* outBounds) const;
    /// Each output may be null; one that the type does not have is not written.
    void GetValueMinMax(SInt32* outValue, SInt32* outMin, SInt32* outMax) const;
    /// The text shown, owned by the cached content object; null for types without text.
    KyStringRef GetText() const;
    /// A copy of the text, or of a popup's chosen item, for the caller to release.
    KyStringRef CopyTitle() const;
    /// Presses a check box, or steps a slider by one (increment 2, decrement 3).
    void AdjustValue(UInt32 inAccessibilityActionID) const;
    void SetValue(SInt32 inValue) const;
    /// Shows a popup's menu at the cell and takes the chosen item.
    void Press() const;

private:
    TTableCell(const TTableCell&) = default;

    /// Holds the cell's content object for one operation and returns it to the cache at the end.
    class Content {
    public:
        /// Without inMakeIfMissing only a cached object is taken, after its cache check.
        Content(const TTableCell& inCell, UInt32 inState, bool inMakeIfMissing = true);
        Content(const Content&) = delete;
        ~Content() { fCell.ReturnContent(fHolder, fAlreadyOffset); }

        BrowserObj* Get() const { return fHolder.Get(); }
        template<typename Object>
        Object* As() const
        {
            return static_cast<Object*>(fHolder.Get());
        }

    private:
        const TTableCell& fCell;
        StackBasedRefCount_BrowserObj fHolder;
        bool fAlreadyOffset = false;
    };

    /// The theme draw state of the cell: active when enabled, else unavailable.
    UInt32 State() const;
    /// What an operation on a disabled cell still does: a cached content object is laid out again as needed and
    /// stored back.
    void KeepCachedContent() const;
    /// Asks the client for the cell's record of the given kind and answers its string, retained, or null.
    template<typename Record>
    KyStringRef CopyRecordText() const;
    /// Hands the content object's record to the client as a new value; noErr when it took it.
    OSStatus SetClientData(const BrowserObj& inObject) const;
    /// Hands a changed value on and refreshes the cell, or puts the old value back when the client refuses it.
    template<typename Value>
    void OfferOrRestore(const BrowserObj& inObject, Value& ioValue, Value inOld) const
    {
        if (SetClientData(inObject) == noErr)
            table->RefreshCell(coordinates);
        else
            ioValue = inOld;
    }
    /// The slider held, its thumb turned as the column's option byte says; null without one.
    TrackObj* SliderOf(const Content& inContent) const;
    void PressCheckbox(Point inWhere, const TDeviceRenderer::Context* inContext) const;
    void PressPopup(Point inWhere) const;
    /// The whole text that a text, date or icon-and-text object shows, or null.
    KyStringRef ShownText(const Content& inContent) const;
    void PressSlider(Point inWhere, UInt16 inModifiers, const TDeviceRenderer::Context* inContext) const;

    /// The view's font style for the cell's text, in the cell's draw state.
    FontCache::FontStyle CellFontStyle(UInt32 inState) const;
    UInt8 OptionByte() const;
    /// Finds or makes the content object, laid out at the content rectangle and moved to the cell.
    void ObtainContent(
        StackBasedRefCount_BrowserObj& ioHolder, bool& outAlreadyOffset, UInt32 inState, bool inMakeIfMissing) const;
    BrowserObj* MakeContent(
        DataBrowserPropertyType inType, const Rect& inContentRect, const ExtraUncachedLayoutInfo& inLayoutInfo) const;
    void LayOutNew(BrowserObj& ioObject, DataBrowserPropertyType inType, const Rect& inContentRect,
        const ExtraUncachedLayoutInfo& inLayoutInfo, UInt32 inState) const;
    Rect ContentRect() const;
    void ReturnContent(StackBasedRefCount_BrowserObj& ioHolder, bool inAlreadyOffset) const;
    void DrawHiliteAndLabel(UInt32 inItemState, const TDeviceRenderer::Context& inContext, HiliteMode& outHiliteMode,
        bool& outDrawTheHilite) const;

    mutable Alignment alignment = kFlushDefault;
    Rect bounds {};
    bool enabled = false;
    Cell32 coordinates;
    const IClientProxy& Client() const { return *table->ClientProxy(); }

    NonOwningSharedPtr_TTableView table;
};
