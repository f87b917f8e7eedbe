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
    bool Equals(const LxFont& inOther) const { return face.Font() == inOther.face.Font() && size == inOther.size; }
    KyHashCode Hash() const { return reinterpret_cast<KyHashCode>(face.Font()); }

    /// One that could be opened.
    const Text::Face& face;
    const float size;
};

namespace Text {

LxFontSymbolicTraits TraitsOfStyle(Style inStyle);

}
