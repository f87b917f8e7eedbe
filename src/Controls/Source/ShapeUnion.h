// The union of many shapes, gathered in less than quadratic time.
#pragma once

#include "TBObjects/Shape.h"

#include <optional>
#include <utility>
#include <vector>

/// Adding to one growing shape costs its whole size each time, so parts of like size are merged first.
class ShapeUnion {
public:
    void Add(const Shape& inShape)
    {
        if (inShape.IsEmpty())
            return;
        fParts.push_back(inShape);
        // Parts that memory is too short to merge are kept apart: none of the area is lost.
        for (size_t carry = ++fCount; carry % 2 == 0 && fParts.size() > 1 && MergeLastTwo(); carry /= 2) { }
    }

    /// The union, or none when memory is too short to make it.
    std::optional<Shape> Find() const
    {
        while (fParts.size() > 1) {
            if (!MergeLastTwo())
                return std::nullopt;
        }
        return fParts.empty() ? Shape() : fParts.front();
    }

    /// The union; empty when memory is too short to make it.
    Shape Get() const { return Find().value_or(Shape()); }

    bool IsEmpty() const { return fParts.empty(); }

    void Clear()
    {
        fParts.clear();
        fCount = 0;
    }

private:
    /// False, with both parts kept, when memory is too short for their union: two parts with area have one too.
    bool MergeLastTwo() const
    {
        Shape merged = fParts[fParts.size() - 2] | fParts.back();
        if (merged.IsEmpty())
            return false;
        fParts[fParts.size() - 2] = std::move(merged);
        fParts.pop_back();
        return true;
    }

    mutable std::vector<Shape> fParts;
    size_t fCount = 0;
};
