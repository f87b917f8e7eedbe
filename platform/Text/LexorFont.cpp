// Making Lexor fonts and their variants.

#include "Text/LexorFont.h"

#include "Dwend/ShapingLibrary.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyCharacterSet.h>

#include <hb.h>
#include <map>

using namespace Text;

namespace {

// Makes Lexor fonts from catalogue faces and finds their variants and character sets. Each
// creating call first settles on a face, by number, by graphics font or by style, and then passes
// it to CreateFont, which decides whether a font can be made. This table pairs style bits with
// trait bits and serves the conversions both ways. Character sets are kept per face in a shared
// map behind a mutex.
constexpr std::pair<Style, LxFontSymbolicTraits> kTraits[] = { { kFaceBold, kLxFontBoldTrait },
    { kFaceItalic, kLxFontItalicTrait }, { kFaceCondense, kLxFontCondensedTrait },
    { kFaceExtend, kLxFontExpandedTrait } };

// Trait bits without a pair in the table are dropped.
Style StyleOfTraits(LxFontSymbolicTraits inTraits)
{
    Style result = kFacePlain;
    for (const auto& [style, trait] : kTraits)
        result |= inTraits & trait ? style : 0;
    return result;
}

// Opening the face here is what lets LxFont rely on a face that could be opened. A size of zero or
// less means the system size, while NaN and infinity give null.
LxFontRef CreateFont(const Face* inFace, float inSize)
{
    if (inFace == nullptr || inFace->Font() == nullptr || !std::isfinite(inSize))
        return nullptr;
    return Kybase::New<LxFont>(*inFace, inSize > 0 ? inSize : float(kSystemFontSize));
}

Ref<KyCharacterSetRef> ReadCharacterSet(DwFontRef inFont)
{
    const Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> covered(Shaping::hb_set_create());
    inFont->CollectCharacters(covered);
    const auto set = Adopted(KyCharacterSetCreateMutable(nullptr));
    // Starting from HB_SET_VALUE_INVALID asks for the first range. Both ends are inclusive, hence
    // the added 1: 0x41 to 0x5A is 26 characters.
    for (hb_codepoint_t first = HB_SET_VALUE_INVALID, last = first; Shaping::hb_set_next_range(covered, &first, &last);)
        KyCharacterSetAddCharactersInRange(set, KyRangeMake(first, last - first + 1));
    return set;
}

}

LxFontSymbolicTraits Text::TraitsOfStyle(Style inStyle)
{
    LxFontSymbolicTraits result = 0;
    for (const auto& [style, trait] : kTraits)
        result |= inStyle & style ? trait : 0;
    return result;
}

LxFontRef LxFontCreateWithPlatformFont(RunoFontRef inFont, float inSize, const DwAffineTransform*, KyTypeRef)
try {
    return CreateFont(inFont == kInvalidFont ? &SystemFace() : FaceWithID(inFont), inSize);
}
PX_CATCH(nullptr)

LxFontRef LxFontCreateWithGraphicsFont(DwFontRef inFont, float inSize, const DwAffineTransform*, KyTypeRef)
try {
    return CreateFont(FaceOf(inFont), inSize);
}
PX_CATCH(nullptr)

LxFontRef LxFontCreateVariantWithMatchingSymbolicTraits(LxFontRef inFont, float inSize, const DwAffineTransform*,
    LxFontSymbolicTraits inTraits, LxFontSymbolicTraits inMask)
try {
    if (inFont == nullptr)
        return nullptr;
    // Only bits in the mask change. For a bold font, italic in both traits and mask gives bold
    // italic; no traits with bold in the mask gives plain.
    const Style wanted = (inFont->face.style & ~StyleOfTraits(inMask)) | StyleOfTraits(inTraits & inMask);
    const Face* face = wanted == inFont->face.style ? &inFont->face : NearestFace(inFont->face.family, wanted);
    // NearestFace may return a face that only comes close, so the style must match exactly or
    // there is no variant.
    return face->style == wanted ? CreateFont(face, inSize > 0 ? inSize : inFont->size) : nullptr;
}
PX_CATCH(nullptr)

KyCharacterSetRef LxFontCopyCharacterSet(LxFontRef inFont)
try {
    if (inFont == nullptr)
        return nullptr;
    static std::mutex sMutex;
    static Immortal<std::map<const Face*, Ref<KyCharacterSetRef>>> sSets;
    const std::lock_guard lock(sMutex);
    // Keyed by face, so all sizes share one set. If reading throws, the entry stays null and the
    // next call tries again.
    Ref<KyCharacterSetRef>& set = (*sSets)[&inFont->face];
    if (!set)
        set = ReadCharacterSet(inFont->face.Font());
    return Retained(set.Get()).Leak();
}
PX_CATCH(nullptr)
