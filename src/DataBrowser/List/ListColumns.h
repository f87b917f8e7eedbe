// Resizing a list's columns by their header edges, and moving a column by dragging its header button.
#pragma once

#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/List/ListView.h"

#include <Plexa/Drag.h>
#include <Plexa/MouseTracking.h>

#include <optional>

/// Follows the mouse from a press on a column's right edge, changing the column's width as it moves.
class ColumnResizer {
public:
    explicit ColumnResizer(TListView& inList);

    UInt32& Column() { return column; }
    /// The column's right edge.
    SInt16 Edge() const;
    /// From 3 pixels left of the edge to 1 pixel right of it.
    bool ResizeEdge(SInt16 inH) const;
    void Track(Point inStartPt);
    /// One mouse position; false once the mouse went up.
    bool Continue(Point inMousePt, MouseTrackingResult inTrackingResult);
    void CalcResize(UInt16& outMin, UInt16& outMax) const;
    /// Whether a resize cursor was set.
    bool SetCursor();
    bool SetCursor(UInt16 inMin, UInt16 inMax) const;

private:
    const Rect viewRect;
    const UPoint32 viewOffset;
    UInt32 column = 0;
    NonOwningSharedPtr<TListView> view;
    const TListView::ColumnHeaderInfo* cInfo = nullptr;
};

/// One column move: a drag private to the list whose image follows the mouse sideways, while the other columns make
/// room as the mouse crosses their middles.
class ColumnDrag {
public:
    /// The flavour that marks a column drag; its data is the drag's token, which only its own list compares.
    static constexpr FlavorType kColumnMoveFlavor = 'movc';

    ColumnDrag(
        TListView& inList, UInt32 inColumn, const Rect& inColumnRect, const Rect& inConstraintRect, Point inStartPt);
    ColumnDrag(const ColumnDrag&) = delete;
    ColumnDrag& operator=(const ColumnDrag&) = delete;
    ~ColumnDrag();

    void Track(SInt32 inWhen, UInt16 inModifiers);

    /// The list's live column drag when the drag carries its token, else null.
    static ColumnDrag* GetColumnDrag(DragRef inDrag, const TListView& inList);
    static bool IsColumnDrag(DragRef inDrag, const TListView& inList) { return GetColumnDrag(inDrag, inList); }
    /// Whether the drag is the list's column drag, after moving the column where the mouse asks for it.
    static bool DragWithin(DragRef inDrag, TListView& inList);
    static bool DragReceive(DragRef inDrag, const TListView& inList) { return IsColumnDrag(inDrag, inList); }

private:
    /// The column's header record and its property type while the column draws as an empty gap.
    struct ColumnInfoCache {
        TListView::ColumnHeaderInfo header;
        DataBrowserPropertyType columnType;
    };

    static OSErr ColumnDragInput(Point* ioMouse, SInt16* ioModifiers, void* inRefCon, DragRef inDrag);
    UInt32 TargetColumn(DragRef inDrag);
    void CalcBoundaries();
    void MoveColumn(UInt32 inTarget);
    void SetUpDrag();
    void SetUpImage();
    /// The stretched last column fills the list area again.
    void StretchLastColumn(bool inRestrictWidth);

    TListView& list;
    DragRef drag = nullptr;
    const Point fStartPt;
    SInt16 leftEdge = 0;
    SInt16 rightEdge = 0;
    Rect columnRect;
    const Rect constraintRect;
    UInt32 column;
    const UInt16 columnWidth;
    /// The port and device current when the drag began.
    CGrafPtr screenPort = nullptr;
    GDHandle screenDevice = nullptr;
    std::optional<TOffscreenGWorld> offscreen;
    ColumnInfoCache columnInfoCache {};
    const UInt32 leftMostColumn = 0;
    const UInt32 rightMostColumn;
};
