// An icon's members at their several sizes and depths, and the images that they make.
#pragma once

#include "Sketcha/Raster.h"

#include <Platform/Icons.h>

#include <map>
#include <optional>

namespace Sketcha {

/// Draws an icon in the unit square, y upward.
using IconDrawing = std::function<void(DwContextRef)>;

/// Each member type with its selector bit. Thumbnails have none of their own: only a selector of everything takes them.
std::span<const std::pair<OSType, IconSelectorValue>> MemberTypes();
inline bool Selects(IconSelectorValue inSelector, IconSelectorValue inBits)
{
    return (inSelector & inBits) == inBits;
}

class Family {
public:
    /// Nothing for bytes that are no family.
    static std::optional<Family> Parse(ByteSpan inBytes);
    /// A family of every square size, in full colour.
    static Family FromDrawing(const IconDrawing& inDrawing);

    void Add(OSType inType, ByteSpan inBytes);
    /// Empty for a member that is absent.
    ByteSpan Member(OSType inType) const;
    /// A new handle with the selected members in their stored form, or null.
    Handle Flatten(IconSelectorValue inSelector) const;
    /// The image that best suits a size; empty when the family has nothing to show.
    const Image& ImageFor(DwSize inSize) const;

private:
    /// A drawn icon is drawn again at a square size that it has no member of, rather than scaled.
    const Image* DrawnImageFor(DwSize inSize) const;

    std::map<OSType, std::vector<UInt8>> fMembers;
    mutable std::vector<Image> fImages;  ///< Decoded on first use, smallest first.
    IconDrawing fDrawing;                ///< Null unless the family was drawn.
    mutable std::map<int, Image> fDrawn; ///< By side.
};

/// The colours, opaque where a 1-bit mask is set.
Image MaskedImage(const Raster& inColors, const Raster& inMask);
/// The bits of an image that are opaque, and of those perhaps only the dark ones.
std::vector<UInt8> BitsOf(const Image& inImage, bool inOnlyDark);
/// Null for a type that is none of the system's.
IconDrawing SystemIconDrawing(OSType inType);
/// The artwork of a look of a system icon that differs from the icon itself, or null.
IconDrawing SystemIconVariantDrawing(OSType inType, OSType inVariant);
Image RenderIcon(const IconDrawing& inDrawing, int inSide);

}
