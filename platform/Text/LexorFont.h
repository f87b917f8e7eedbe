// A Lexor font: a face at a size.
#pragma once

#include "Text/FontCatalog.h"

#include <Platform/Lexor.h>

struct LxFont : KyRuntimeBase {
    static constexpr const char* kName = "LxFont";

    LxFont(const Text::Face& inFace, float inSize)
        : face(inFace)
        , size(inSize)
    {
    }
    bool Equals(const LxFont& inOther) const { return &face == &inOther.face && size == inOther.size; }
    KyHashCode Hash() const { return face.id; }

    /// One that could be opened.
    const Text::Face& face;
    const float size;
};

namespace Text {

LxFontSymbolicTraits TraitsOfStyle(Style inStyle);

}
