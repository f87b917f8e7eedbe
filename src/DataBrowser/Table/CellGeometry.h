// The sizes of a table's rows and columns: counts, default sizes, and per-row or per-column edges with the time
// stamps that tell cached cell contents when their row or column last changed size.
#pragma once

#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/SmartPointers.h"
#include "DataBrowser/Core/TypedArrays.h"

#include <vector>

inline constexpr UInt32 kMaxTableEdge = 0xFFFFFFFF;
inline constexpr UInt16 kDefaultTableRowHeight = 14;
inline constexpr UInt16 kDefaultTableColumnWidth = 80;

class TCellGeometry : public ReferenceCountedObject {
public:
    /// The markers of one dimension: the far edge of each row or column and when its size last changed. Edges
    /// saturate at 4,294,967,295. A change of size marks the edges after it stale, and they are summed again in one
    /// pass when one of them is next read, so that setting every row's height costs one pass, not one per row.
    class GeometryInfo {
    public:
        struct Marker {
            UInt32 offset;
            UInt32 timeStamp;
        };
        using TypeSafeArray_Marker = TypeSafeArray<Marker>;

        UInt32 AddMarkers(UInt32 inCount, UInt32 inPosition, UInt32 inSize);
        void DeleteMarkers(UInt32 inCount, UInt32 inStartMarker);
        bool MoveMarker(UInt32 inIndex, UInt32 inNewIndex);
        UInt32 MarkerEdge(UInt32 inMarker, UInt32 inDefaultSize) const;
        UInt16 MarkerSize(UInt32 inMarker) const;
        /// Returns the change of size.
        SInt32 MarkerSize(UInt32 inMarker, UInt16 inSize);
        UInt32 MarkerTimeStamp(UInt32 inMarker) const;
        void UpdateMarkerTimeStamp(UInt32 inMarker);
        UInt32 NumMarkers() const { return fMarkers.NumElements(); }
        void Clear();
        /// The first marker whose edge lies beyond the offset, or the number of markers.
        UInt32 MarkerAtOffset(UInt32 inOffset) const;

    private:
        void MarkStaleFrom(UInt32 inMarker) { fSettledCount = std::min(fSettledCount, inMarker); }
        void SettleEdges() const;
        /// Sizes are what the markers really get unless their sum passes the greatest edge.
        void SettleSizes() const
        {
            if (fTotalSize > kMaxTableEdge)
                SettleEdges();
        }

        mutable TypeSafeArray_Marker fMarkers;
        /// The size that each marker really got, after saturation.
        mutable std::vector<UInt32> fSizes;
        /// The markers before this one have their edges summed.
        mutable UInt32 fSettledCount = 0;
        mutable UInt64 fTotalSize = 0;
    };

    TCellGeometry() = default;

    UInt32 GetNumRows() const;
    UInt32 GetNumColumns() const;
    void SetNumRows(UInt32 inRows);
    void SetNumColumns(UInt32 inColumns);
    UInt32 AddRows(UInt32 inCount, UInt32 inPosition, UInt16 inHeight);
    UInt32 AddRows(UInt32 inCount, UInt32 inPosition) { return AddRows(inCount, inPosition, fDefaultRowHeight); }
    UInt32 AddColumns(UInt32 inCount, UInt32 inPosition, UInt16 inWidth);
    UInt32 AddColumns(UInt32 inCount, UInt32 inPosition)
    {
        return AddColumns(inCount, inPosition, fDefaultColumnWidth);
    }
    void DeleteRows(UInt32 inCount, UInt32 inStartRow);
    void DeleteColumns(UInt32 inCount, UInt32 inStartColumn);

    UInt16 GetDefaultRowHeight() const { return fDefaultRowHeight; }
    UInt16 GetDefaultColumnWidth() const { return fDefaultColumnWidth; }
    SInt32 SetDefaultRowHeight(UInt16 inHeight);
    SInt32 SetDefaultColumnWidth(UInt16 inWidth);
    bool GetVariableHeightRows() const { return fVariableHeightRows; }
    bool GetVariableWidthColumns() const { return fVariableWidthColumns; }
    void SetVariableHeightRows(bool inVariableHeights);
    void SetVariableWidthColumns(bool inVariableWidths);
    bool StretchLastColumn() const { return fStretchLastColumn; }
    void StretchLastColumn(bool inStretch) { fStretchLastColumn = inStretch; }
    UInt32 LeftMostColumn() const { return 0; }
    UInt32 RightMostColumn() const { return fNumColumns - 1; }

    UInt16 RowHeight(UInt32 inRow) const;
    UInt16 ColumnWidth(UInt32 inColumn) const;
    /// Returns the change of the table's height; a row past the end adds rows up to it.
    SInt32 RowHeight(UInt32 inRow, UInt16 inHeight);
    SInt32 ColumnWidth(UInt32 inColumn, UInt16 inWidth);
    Point CellSize(const Cell32& inCell) const;
    void CellSize(const Cell32& inCell, Point inSize);

    UInt32 TopEdge(UInt32 inRow) const;
    UInt32 BottomEdge(UInt32 inRow) const;
    UInt32 LeftEdge(UInt32 inColumn, bool inL2R = false) const;
    UInt32 RightEdge(UInt32 inColumn, bool inL2R = false) const;
    UInt32 Height() const;
    UInt32 Width() const;
    void CellBounds(URect32& outBounds, const Cell32& inCell) const;
    UInt32 RowAtOffset(UInt32 inVOffset) const;
    UInt32 ColumnAtOffset(UInt32 inHOffset) const;
    bool NextCell(Cell32& ioCell, bool inHNext, bool inVNext, bool inWrap) const;
    bool PrevCell(Cell32& ioCell, bool inHPrev, bool inVPrev, bool inWrap) const;

    UInt32 RowTimeStamp(UInt32 inRow) const;
    UInt32 ColumnTimeStamp(UInt32 inColumn) const;
    void UpdateColumnTimeStamp(UInt32 inColumn);
    void MoveRow(UInt32 inFrom, UInt32 inTo);
    void MoveColumn(UInt32 inFrom, UInt32 inTo);

private:
    UInt32 fNumRows = 0;
    UInt32 fNumColumns = 0;
    UInt32 fRowsTimeStamp = 0;
    UInt32 fColumnsTimeStamp = 0;
    GeometryInfo fRowInfo;
    GeometryInfo fColumnInfo;
    UInt16 fDefaultRowHeight = kDefaultTableRowHeight;
    UInt16 fDefaultColumnWidth = kDefaultTableColumnWidth;
    bool fStretchLastColumn = false;
    bool fVariableHeightRows = false;
    bool fVariableWidthColumns = false;
};

using NonOwningSharedPtr_TCellGeometry = NonOwningSharedPtr<TCellGeometry>;
