// Finds, among many rectangles, those that meet a given one.
#pragma once

#include "Support/Numeric.h"

#include <Plexa/Types.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

/// Items filed by the squares of the plane that their rectangles touch.
template<typename Item>
class RectGrid {
public:
    void Insert(const PxRect& inRect, const Item& inItem)
    {
        ForEachListOf(inRect, [&](List& ioList) { ioList.push_back({ inRect, inItem }); });
    }

    /// The rectangle is the one that the item was inserted with.
    void Remove(const PxRect& inRect, const Item& inItem)
    {
        ForEachListOf(inRect, [&](List& ioList) {
            if (const auto found = std::ranges::find(ioList, inItem, &Entry::item); found != ioList.end()) {
                *found = ioList.back();
                ioList.pop_back();
            }
        });
    }

    /// Calls the function once for each item that meets the rectangle, until it returns false.
    template<typename Function>
    void Visit(const PxRect& inRect, Function inFunction) const
    {
        for (const Entry& entry : fLarge) {
            if (DwRectIntersectsRect(entry.rect, inRect) && !inFunction(entry.item))
                return;
        }
        const Span span = SpanOf(inRect);
        if (span.Count() > static_cast<double>(fSquares.size())) {
            for (const auto& [key, list] : fSquares) {
                if (!VisitSquare(key, list, inRect, span, inFunction))
                    return;
            }
            return;
        }
        for (SInt32 y = span.top; y <= span.bottom; ++y) {
            for (SInt32 x = span.left; x <= span.right; ++x) {
                const auto found = fSquares.find(KeyOf(x, y));
                if (found != fSquares.end() && !VisitSquare(found->first, found->second, inRect, span, inFunction))
                    return;
            }
        }
    }

private:
    static constexpr double kSquareSize = 64;
    static constexpr double kMostSquaresPerItem = 256;

    struct Entry {
        PxRect rect;
        Item item;
    };
    using List = std::vector<Entry>;

    /// Squares, with both ends included.
    struct Span {
        SInt32 left, top, right, bottom;
        double Count() const { return (right - left + 1.0) * (bottom - top + 1.0); }
    };

    static SInt32 SquareOf(double inCoordinate)
    {
        return static_cast<SInt32>(std::floor(ToSInt32(inCoordinate) / kSquareSize));
    }
    static UInt64 KeyOf(SInt32 inX, SInt32 inY) { return static_cast<UInt64>(inY) << 32 | static_cast<UInt32>(inX); }

    static Span SpanOf(const PxRect& inRect)
    {
        return { SquareOf(DwRectGetMinX(inRect)), SquareOf(DwRectGetMinY(inRect)), SquareOf(DwRectGetMaxX(inRect)),
            SquareOf(DwRectGetMaxY(inRect)) };
    }

    template<typename Function>
    void ForEachListOf(const PxRect& inRect, Function inFunction)
    {
        const Span span = SpanOf(inRect);
        if (span.Count() > kMostSquaresPerItem)
            return inFunction(fLarge);
        for (SInt32 y = span.top; y <= span.bottom; ++y) {
            for (SInt32 x = span.left; x <= span.right; ++x)
                inFunction(fSquares[KeyOf(x, y)]);
        }
    }

    // An item lies in several squares, and is reported from the first that it shares with the rectangle.
    template<typename Function>
    static bool VisitSquare(
        UInt64 inKey, const List& inList, const PxRect& inRect, const Span& inSpan, Function& inFunction)
    {
        return std::ranges::all_of(inList, [&](const Entry& inEntry) {
            if (!DwRectIntersectsRect(inEntry.rect, inRect))
                return true;
            const Span own = SpanOf(inEntry.rect);
            return KeyOf(std::max(own.left, inSpan.left), std::max(own.top, inSpan.top)) != inKey
                || inFunction(inEntry.item);
        });
    }

    std::unordered_map<UInt64, List> fSquares;
    List fLarge;
};
