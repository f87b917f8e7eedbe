// The tile animator: tiles of columns gliding on a timer from their old places to their new ones.
#include "DataBrowser/Column/TileAnimator.h"

#include "Support/Report.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/EventLoop.h>
#include <Plexa/Events.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr EventTime kSecondsPerPixel = 0.003;
constexpr EventTimerInterval kFrameInterval = 1.0 / 60.0;
constexpr double kTilePi = 3.141592654;

TTileAnimator* _gDragAnimator = nullptr;

/// A rectangle of the scroll space in the view's coordinates.
Rect InView(Rect inRect, const UPoint32& inScrollOffset)
{
    OffsetRect(&inRect, static_cast<SInt16>(-static_cast<SInt32>(inScrollOffset.h)),
        static_cast<SInt16>(-static_cast<SInt32>(inScrollOffset.v)));
    return inRect;
}

CGrafPtr CurrentPort()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    return reinterpret_cast<CGrafPtr>(port);
}

} // namespace

// Tiles

TDragTile::TDragTile(UInt32 inPosition, const Rect& inBounds, TOffscreenGWorld* inPix)
    : _srcColumn(inPosition)
    , _dstColumn(inPosition)
    , _srcRect(inBounds)
    , _dstRect(inBounds)
    , _currentRect(inBounds)
    , _lastRect(inBounds)
    , _pix(inPix)
{
}

TDragTile::~TDragTile()
{
    delete _pix.Get();
}

bool TDragTile::RectMoved(const Rect& inOne, const Rect& inTwo)
{
    return inOne.top != inTwo.top || inOne.left != inTwo.left || inOne.bottom != inTwo.bottom
        || inOne.right != inTwo.right;
}

void TDragTile::Target(UInt32 inPosition, const Rect& inBounds)
{
    if (inPosition == _dstColumn)
        return;
    const EventTime now = GetCurrentEventTime();
    if (_srcColumn != _dstColumn) {
        PX_CHECK(inPosition == _srcColumn);
        PX_CHECK(!RectMoved(inBounds, _srcRect));
        std::swap(_srcColumn, _dstColumn);
        std::swap(_srcRect, _dstRect);
        _dstColumn = inPosition;
        _dstRect = inBounds;
        _startTime = 2 * now - _startTime - _duration;
        return;
    }
    _srcRect = _dstRect;
    _dstRect = inBounds;
    _dstColumn = inPosition;
    _duration = kSecondsPerPixel * (std::abs(_dstRect.left - _srcRect.left) + std::abs(_dstRect.top - _srcRect.top));
    _startTime = now;
}

bool TDragTile::CalcPosition(EventTime inTime)
{
    _lastRect = _currentRect;
    // A tile sent to its own rectangle has no way to go: it has arrived.
    const double t = _duration > 0 ? (inTime - _startTime) / _duration : 1.0;
    if (t >= 1) {
        _srcColumn = _dstColumn;
        _srcRect = _dstRect;
        _currentRect = _dstRect;
    } else {
        const double eased = (1 - std::cos(t * kTilePi)) * 0.5;
        _currentRect = _srcRect;
        OffsetRect(&_currentRect, static_cast<SInt16>((_dstRect.left - _srcRect.left) * eased),
            static_cast<SInt16>((_dstRect.top - _srcRect.top) * eased));
    }
    return RectMoved(_currentRect, _lastRect);
}

void TDragTile::Draw(const UPoint32& inScrollOffset) const
{
    if (_pix.Get() != nullptr)
        _pix->CopyTo(CurrentPort(), InView(_currentRect, inScrollOffset));
}

void TDragTile::EraseStrip(const Rect& inStrip, const TOffscreenGWorld* inBackPix, const UPoint32& inScrollOffset) const
{
    const Rect strip = InView(inStrip, inScrollOffset);
    if (EmptyRect(&strip))
        return;
    EraseRect(&strip);
    if (inBackPix == nullptr)
        return;
    const Rect back = InView(inBackPix->Bounds(), inScrollOffset);
    Rect common {};
    if (!SectRect(&back, &strip, &common))
        return;
    const TClipRegionSaver saved(CurrentPort());
    ClipRect(&strip);
    inBackPix->CopyTo(CurrentPort(), back);
}

void TDragTile::EraseDelta(const TOffscreenGWorld* inBackPix, const UPoint32& inScrollOffset) const
{
    // Across each axis: the part of the last place that the tile left, behind its leading edge.
    const auto eraseAlong = [&](SInt16 Rect::*inLow, SInt16 Rect::*inHigh) {
        if (_lastRect.*inLow == _currentRect.*inLow)
            return;
        Rect strip = _lastRect;
        if (_currentRect.*inLow > _lastRect.*inLow)
            strip.*inHigh = _currentRect.*inLow;
        else
            strip.*inLow = _currentRect.*inHigh;
        EraseStrip(strip, inBackPix, inScrollOffset);
    };
    eraseAlong(&Rect::top, &Rect::bottom);
    eraseAlong(&Rect::left, &Rect::right);
}

// The list of tiles

TDragTileList::~TDragTileList()
{
    for (TDragTile* tile : _array)
        delete tile;
}

void TDragTileList::RemoveTile(UInt32 inIndex)
{
    PX_REQUIRE(inIndex < Count(), nullptr);
    delete _array[inIndex];
    _array.erase(_array.begin() + inIndex);
}

void TDragTileList::RemoveTile(TDragTile* inTile)
{
    UInt32 index = 0;
    if (FindTile(inTile, &index))
        RemoveTile(index);
}

bool TDragTileList::FindTile(const TDragTile* inTile, UInt32* outIndex) const
{
    const auto found = std::find(_array.begin(), _array.end(), inTile);
    if (found == _array.end())
        return false;
    *outIndex = static_cast<UInt32>(found - _array.begin());
    return true;
}

TDragTile* TDragTileList::FindTileForPosition(UInt32 inPosition) const
{
    const auto found = std::find_if(
        _array.begin(), _array.end(), [&](const TDragTile* inTile) { return inTile->Target() == inPosition; });
    return found == _array.end() ? nullptr : *found;
}

void TDragTileList::RemoveCompleted(const ITileOwner* inOwner)
{
    for (UInt32 index = Count(); index > 0; --index) {
        TDragTile* tile = _array[index - 1];
        if (!tile->Completed())
            continue;
        const UInt32 column = tile->Target();
        _array.erase(_array.begin() + (index - 1));
        if (inOwner != nullptr)
            inOwner->DrawTile(column);
        delete tile;
    }
}

// The animator

TTileAnimator* TTileAnimator::DragAnimator(ITileOwner* inOwner)
{
    if (_gDragAnimator == nullptr)
        _gDragAnimator = new TTileAnimator(inOwner);
    return _gDragAnimator;
}

TTileAnimator* TTileAnimator::Current()
{
    return _gDragAnimator;
}

TTileAnimator::TTileAnimator(ITileOwner* inOwner)
    : _port(GetSkGlobalsThePort())
    , _owner(inOwner)
{
    PX_CHECK(InstallEventLoopTimer(GetCurrentEventLoop(), 0, kFrameInterval, &TTileAnimator::TimerProc, this, &_timer)
        == noErr);
}

TTileAnimator::~TTileAnimator()
{
    if (PX_CHECK_AS(this == _gDragAnimator, "DANGER: Animator object was not global animator!"))
        _gDragAnimator = nullptr;
    if (_timer != nullptr)
        RemoveEventLoopTimer(_timer);
    delete _destPix.Get();
}

TDragTile* TTileAnimator::NewTile(UInt32 inPosition, const Rect& inBounds, TOffscreenGWorld* inPix)
{
    auto* tile = new TDragTile(inPosition, inBounds, inPix);
    _tiles.AddTile(tile);
    return tile;
}

void TTileAnimator::DragCompleted(UInt32 inDestColumn, TOffscreenGWorld* inDestPix)
{
    delete _destPix.Get();
    _destPix = inDestPix;
    _destCol = inDestColumn;
}

void TTileAnimator::Animate()
{
    const EventTime now = GetCurrentEventTime();
    const UPoint32 scroll = _owner->ScrollPosition();
    for (UInt32 index = 0; index < _tiles.Count(); ++index) {
        TDragTile& tile = *_tiles.GetTileAtIndex(index);
        if (tile.CalcPosition(now))
            tile.EraseDelta(_destPix.Get(), scroll);
    }
    const bool scrolled = scroll.h != _lastOffset.h || scroll.v != _lastOffset.v;
    for (UInt32 index = 0; index < _tiles.Count(); ++index) {
        const TDragTile& tile = *_tiles.GetTileAtIndex(index);
        if (scrolled || tile.TileMoved())
            tile.Draw(scroll);
    }
    _lastOffset = scroll;
}

void TTileAnimator::TimerProc(EventLoopTimerRef, void* inAnimator)
{
    auto* animator = static_cast<TTileAnimator*>(inAnimator);
    {
        const TGrafPortSetter port(reinterpret_cast<CGrafPtr>(animator->_port));
        animator->Animate();
        animator->_tiles.RemoveCompleted(animator->_owner.Get());
        if (animator->_tiles.Count() != 0)
            return;
        if (animator->_destPix.Get() != nullptr)
            animator->_owner->DrawTile(animator->_destCol);
    }
    delete animator;
}
