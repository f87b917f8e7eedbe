// The union of many shapes, gathered in less than quadratic time.
#pragma once

#include "TBObjects/Shape.h"

#include <vector>

/// Adding to one growing shape costs its whole size each time, so parts of like size are merged first.
class ShapeUnion {
public:
    void Add(const Shape& inShape)
    {
        if (inShape.IsEmpty())
            return;
        fParts.push_back(inShape);
        for (size_t carry = ++fCount; carry % 2 == 0 && fParts.size() > 1; carry /= 2)
            MergeLastTwo();
    }

    Shape Get() const
    {
        while (fParts.size() > 1)
            MergeLastTwo();
        return fParts.empty() ? Shape() : fParts.front();
    }

    bool IsEmpty() const { return fParts.empty(); }

    void Clear()
    {
        fParts.clear();
        fCount = 0;
    }

private:
    void MergeLastTwo() const
    {
        fParts[fParts.size() - 2] |= fParts.back();
        fParts.pop_back();
    }

    mutable std::vector<Shape> fParts;
    size_t fCount = 0;
};
