// Columns that glide to new places while they are rearranged by dragging: each moving column is a tile, a picture
// of the column that a timer moves on every tick with a smooth start and stop, erasing the strip it uncovers.
#pragma once

#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Core/SmartPointers.h"

#include <Plexa/EventTimers.h>

#include <vector>

/// The view that owns the tiles.
class ITileOwner {
public:
    /// Draws the column for real.
    virtual void DrawTile(UInt32 inColumn) const = 0;
    /// The view's current scroll offset.
    virtual const UPoint32& ScrollPosition() const = 0;

protected:
    ~ITileOwner() = default;
};

using NonOwningSharedPtr_ITileOwner = NonOwningSharedPtr<ITileOwner>;

/// One column's picture on its way from one place to another. Rectangles are in the view's scroll space.
class TDragTile {
public:
    TDragTile(UInt32 inPosition, const Rect& inBounds, TOffscreenGWorld* inPix);
    TDragTile(const TDragTile&) = delete;
    TDragTile& operator=(const TDragTile&) = delete;
    ~TDragTile();

    /// Gives the tile a new destination; a moving tile can only be sent back where it came from.
    void Target(UInt32 inPosition, const Rect& inBounds);
    UInt32 Target() const { return _dstColumn; }
    /// Moves the tile to its place at the time; whether it moved.
    bool CalcPosition(EventTime inTime);
    bool TileMoved() const { return RectMoved(_currentRect, _lastRect); }
    void Draw(const UPoint32& inScrollOffset) const;
    /// Erases the strips that the last move uncovered, drawing the background picture there when there is one.
    void EraseDelta(const TOffscreenGWorld* inBackPix, const UPoint32& inScrollOffset) const;
    /// At rest after a move.
    bool Completed() const { return _srcColumn == _dstColumn && _startTime != 0; }
    static bool RectMoved(const Rect& inOne, const Rect& inTwo);

    const Rect& CurrentRect() const { return _currentRect; }
    EventTime StartTime() const { return _startTime; }
    EventTime Duration() const { return _duration; }

private:
    void EraseStrip(const Rect& inStrip, const TOffscreenGWorld* inBackPix, const UPoint32& inScrollOffset) const;

    UInt32 _srcColumn;
    UInt32 _dstColumn;
    Rect _srcRect;
    Rect _dstRect;
    Rect _currentRect;
    Rect _lastRect;
    EventTime _startTime = 0;
    EventTime _duration = 0;
    NonOwningSharedPtr_TOffscreenGWorld _pix;
};

/// The moving tiles; the list owns them.
class TDragTileList {
public:
    TDragTileList() = default;
    TDragTileList(const TDragTileList&) = delete;
    ~TDragTileList();

    void AddTile(TDragTile* inTile) { _array.push_back(inTile); }
    void RemoveTile(UInt32 inIndex);
    void RemoveTile(TDragTile* inTile);
    bool FindTile(const TDragTile* inTile, UInt32* outIndex) const;
    TDragTile* FindTileForPosition(UInt32 inPosition) const;
    TDragTile* GetTileAtIndex(UInt32 inIndex) const { return inIndex < Count() ? _array[inIndex] : nullptr; }
    UInt32 Count() const { return static_cast<UInt32>(_array.size()); }
    /// Removes the tiles that have arrived, from the last to the first, and has the owner draw their columns.
    void RemoveCompleted(const ITileOwner* inOwner);

private:
    std::vector<TDragTile*> _array;
};

/// The process's one animator: made on demand, it deletes itself when its last tile has arrived.
class TTileAnimator {
public:
    static TTileAnimator* DragAnimator(ITileOwner* inOwner);
    /// The animator of the moment, or null.
    static TTileAnimator* Current();

    explicit TTileAnimator(ITileOwner* inOwner);
    TTileAnimator(const TTileAnimator&) = delete;
    ~TTileAnimator();

    TDragTile* NewTile(UInt32 inPosition, const Rect& inBounds, TOffscreenGWorld* inPix);
    TDragTile* Tile(UInt32 inPosition) const { return _tiles.FindTileForPosition(inPosition); }
    /// Keeps the picture of the background under the tiles and the column that was dropped.
    void DragCompleted(UInt32 inDestColumn, TOffscreenGWorld* inDestPix);
    void Animate();
    static void TimerProc(EventLoopTimerRef inTimer, void* inAnimator);

private:
    GrafPtr _port;
    EventLoopTimerRef _timer = nullptr;
    NonOwningSharedPtr_ITileOwner _owner;
    TDragTileList _tiles;
    NonOwningSharedPtr_TOffscreenGWorld _destPix;
    UInt32 _destCol = 0;
    UPoint32 _lastOffset {};
};
