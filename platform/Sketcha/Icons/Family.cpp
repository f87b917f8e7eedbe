// Reading, writing and decoding icon families.
#include "Sketcha/Icons/Family.h"

#include "Support/Ref.h"

#include <Platform/DwContext.h>
#include <Platform/SketchaPixels.h>

#include <climits>

namespace Sketcha {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr int kChannels = 3;
constexpr UInt8 kRepeatFlag = 0x80;
constexpr int kShortestRepeat = 3;
/// Beyond this, a drawn icon is scaled from its largest member.
constexpr int kLargestDrawnSide = 256;

struct Format {
    int width;
    int height;
    OSType bits, nibbles, bytes, colors, alpha; ///< 0 where the size has no such member.
};

constexpr Format kFormats[] = {
    { 16, 12, kMini1BitMask, kMini4BitData, kMini8BitData, 0, 0 },
    { 16, 16, kSmall1BitMask, kSmall4BitData, kSmall8BitData, kSmall32BitData, kSmall8BitMask },
    { 32, 32, kLarge1BitMask, kLarge4BitData, kLarge8BitData, kLarge32BitData, kLarge8BitMask },
    { 48, 48, kHuge1BitMask, kHuge4BitData, kHuge8BitData, kHuge32BitData, kHuge8BitMask },
    { 128, 128, 0, 0, 0, kThumbnail32BitData, kThumbnail8BitMask },
};

constexpr std::pair<OSType, IconSelectorValue> kMemberTypes[] = {
    { kLarge1BitMask, kSelectorLarge1Bit },
    { kLarge4BitData, kSelectorLarge1Bit << 1 },
    { kLarge8BitData, kSelectorLarge1Bit << 2 },
    { kLarge32BitData, kSelectorLarge1Bit << 3 },
    { kLarge8BitMask, kSelectorLarge1Bit << 4 },
    { kSmall1BitMask, kSelectorSmall1Bit },
    { kSmall4BitData, kSelectorSmall1Bit << 1 },
    { kSmall8BitData, kSelectorSmall1Bit << 2 },
    { kSmall32BitData, kSelectorSmall1Bit << 3 },
    { kSmall8BitMask, kSelectorSmall1Bit << 4 },
    { kMini1BitMask, kSelectorMini1Bit },
    { kMini4BitData, kSelectorMini1Bit << 1 },
    { kMini8BitData, kSelectorMini1Bit << 2 },
    { kHuge1BitMask, kSelectorHuge1Bit },
    { kHuge4BitData, kSelectorHuge1Bit << 1 },
    { kHuge8BitData, kSelectorHuge1Bit << 2 },
    { kHuge32BitData, kSelectorHuge1Bit << 3 },
    { kHuge8BitMask, kSelectorHuge1Bit << 4 },
    { kThumbnail32BitData, kSelectorAllAvailableData },
    { kThumbnail8BitMask, kSelectorAllAvailableData },
};

/// Red, green and blue planes follow one another. A code is followed by a byte to repeat, or by bytes to take as they
/// are.
Image UnpackPlanes(BigEndianReader& ioReader, const Format& inFormat)
{
    Image image(inFormat.width, inFormat.height);
    for (int channel = 0; channel < kChannels; ++channel) {
        for (size_t done = 0; done < image.pixels.size() && ioReader.Ok();) {
            const auto code = ioReader.Read<UInt8>();
            const bool repeats = code & kRepeatFlag;
            const UInt8 repeated = repeats ? ioReader.Read<UInt8>() : 0;
            const size_t end =
                std::min(done + (repeats ? code - kRepeatFlag + kShortestRepeat : code + 1), image.pixels.size());
            for (; done < end; ++done)
                image.pixels[done] = image.pixels[done] << 8 | (repeats ? repeated : ioReader.Read<UInt8>());
        }
    }
    return ioReader.Ok() ? image : Image();
}

/// Whether a member of a size holds what its type says: each pixel's bits, or for direct colours the planes that
/// unpack to them with nothing left over. Members of other types are not judged.
bool IsWholeMember(OSType inType, ByteSpan inBytes)
{
    for (const Format& format : kFormats) {
        const size_t pixels = size_t(format.width) * format.height;
        if (inType == format.colors) {
            if (inBytes.size() == sizeof(Pixel) * pixels)
                return true;
            BigEndianReader reader(inBytes);
            reader.Skip(inType == kThumbnail32BitData ? sizeof(UInt32) : 0);
            return !UnpackPlanes(reader, format).IsEmpty() && reader.Remaining() == 0;
        }
        // The one-bit member holds the image and then its mask.
        if (inType == format.bits)
            return inBytes.size() == 2 * pixels / CHAR_BIT;
        if (inType == format.nibbles)
            return inBytes.size() == pixels / 2;
        if (inType == format.bytes || inType == format.alpha)
            return inBytes.size() == pixels;
    }
    return true;
}

Image DecodeColors(const Family& inFamily, const Format& inFormat)
{
    if (const ByteSpan bytes = inFamily.Member(inFormat.colors); !bytes.empty()) {
        BigEndianReader reader(bytes);
        if (bytes.size() == sizeof(Pixel) * inFormat.width * inFormat.height)
            return Image::ReadPixels(reader, inFormat.width, inFormat.height);
        // A thumbnail's planes come after a word of zeros.
        reader.Skip(inFormat.colors == kThumbnail32BitData ? sizeof(UInt32) : 0);
        if (Image image = UnpackPlanes(reader, inFormat); !image.IsEmpty())
            return image;
    }
    for (const auto& [type, depth] : { std::pair(inFormat.bytes, 8), { inFormat.nibbles, 4 }, { inFormat.bits, 1 } }) {
        if (inFamily.Member(type).empty())
            continue;
        const Owned<CTabHandle, DisposeCTable> table(GetCTable(depth));
        const Raster raster = Raster::Of(inFamily.Member(type), inFormat.width, inFormat.height, depth, table);
        if (!raster.bounds.IsEmpty())
            return raster.Copy(raster.bounds);
    }
    return {};
}

Image Decode(const Family& inFamily, const Format& inFormat)
{
    Image image = DecodeColors(inFamily, inFormat);
    const ByteSpan alpha = inFamily.Member(inFormat.alpha);
    const ByteSpan bits = inFamily.Member(inFormat.bits);
    const size_t count = image.pixels.size();
    const bool hasAlpha = alpha.size() >= count;
    if (!hasAlpha && bits.size() < 2 * count / 8)
        return {};
    for (size_t i = 0; i < count; ++i) {
        const UInt32 opacity = hasAlpha ? alpha[i] : (bits[(count + i) / 8] >> (7 - i % 8) & 1) * kFull;
        image.pixels[i] = Fade(image.pixels[i] | kAlphaBits, opacity);
    }
    return image;
}

Pixel WithoutAlpha(Pixel inPixel)
{
    const int alpha = std::max<int>(Alpha(inPixel), 1);
    return EachChannel([alpha](int inChannel) { return std::min(inChannel * kFull / alpha, kFull); }, inPixel)
        & kColorBits;
}

}

std::span<const std::pair<OSType, IconSelectorValue>> MemberTypes()
{
    return kMemberTypes;
}

std::optional<Family> Family::Parse(ByteSpan inBytes)
{
    BigEndianReader header(inBytes);
    const auto type = header.Read<OSType>();
    const size_t length = header.Read<UInt32>();
    if (type != kIconFamilyType || length < kHeaderSize)
        return std::nullopt;

    Family family;
    BigEndianReader reader(header.ReadBytes(length - kHeaderSize));
    while (reader.Remaining() > 0) {
        const auto memberType = reader.Read<OSType>();
        const size_t memberLength = reader.Read<UInt32>();
        const ByteSpan member = reader.ReadBytes(memberLength - kHeaderSize);
        if (!IsWholeMember(memberType, member))
            return std::nullopt;
        family.Add(memberType, member);
    }
    return header.Ok() && reader.Ok() ? std::optional(std::move(family)) : std::nullopt;
}

Family Family::FromDrawing(const IconDrawing& inDrawing)
{
    Family family;
    for (const Format& format : kFormats) {
        if (format.colors == 0)
            continue;
        const Image image = RenderIcon(inDrawing, format.width);
        BigEndianWriter colors, alpha, bits;
        for (const Pixel pixel : image.pixels) {
            colors.Write<Pixel>(WithoutAlpha(pixel));
            alpha.Write<UInt8>(Alpha(pixel));
        }
        family.Add(format.colors, colors.Bytes());
        family.Add(format.alpha, alpha.Bytes());
        if (format.bits != 0)
            family.Add(format.bits, bits.WriteBytes(BitsOf(image, true)).WriteBytes(BitsOf(image, false)).Bytes());
    }
    family.fDrawing = inDrawing;
    return family;
}

void Family::Add(OSType inType, ByteSpan inBytes)
{
    if (inType != 0 && !inBytes.empty())
        fMembers[inType].assign(inBytes.begin(), inBytes.end());
    fImages.clear();
    fDrawing = nullptr;
    fDrawn.clear();
}

ByteSpan Family::Member(OSType inType) const
{
    const auto found = fMembers.find(inType);
    return found != fMembers.end() ? ByteSpan(found->second) : ByteSpan();
}

Handle Family::Flatten(IconSelectorValue inSelector) const
{
    BigEndianWriter writer;
    writer.Write<OSType>(kIconFamilyType).Write<UInt32>(0);
    for (const auto& [type, bit] : kMemberTypes) {
        if (const ByteSpan bytes = Member(type); Selects(inSelector, bit) && !bytes.empty())
            writer.Write<OSType>(type).Write<UInt32>(bytes.size() + kHeaderSize).WriteBytes(bytes);
    }
    writer.Patch<UInt32>(sizeof(OSType), writer.Position());
    return CopyToHandle(writer.Bytes());
}

const Image* Family::DrawnImageFor(DwSize inSize) const
{
    const int side = static_cast<int>(inSize.width);
    if (!fDrawing || inSize.width != inSize.height || side != inSize.width || side <= 0 || side > kLargestDrawnSide)
        return nullptr;
    const bool isMember =
        std::ranges::any_of(kFormats, [side](const Format& inFormat) { return inFormat.width == side; });
    if (isMember)
        return nullptr;
    auto [drawn, isNew] = fDrawn.try_emplace(side);
    if (isNew)
        drawn->second = RenderIcon(fDrawing, side);
    return &drawn->second;
}

const Image& Family::ImageFor(DwSize inSize) const
{
    if (const Image* drawn = DrawnImageFor(inSize))
        return *drawn;
    if (fImages.empty()) {
        for (const Format& format : kFormats) {
            if (Image image = Decode(*this, format); !image.IsEmpty())
                fImages.push_back(std::move(image));
        }
        if (fImages.empty())
            fImages.emplace_back();
    }
    const auto isLargeEnough = [inSize](const Image& inImage) {
        return inImage.width >= inSize.width && inImage.height >= inSize.height;
    };
    const auto found = std::ranges::find_if(fImages, isLargeEnough);
    return found != fImages.end() ? *found : fImages.back();
}

Image MaskedImage(const Raster& inColors, const Raster& inMask)
{
    Image image = inColors.Copy(inColors.bounds);
    const Area shown = inMask.MarkedArea(inMask.bounds).Offset(-inMask.bounds.left, -inMask.bounds.top);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            image.At(x, y) = shown.Contains(x, y) ? image.At(x, y) | kAlphaBits : 0;
    }
    return image;
}

std::vector<UInt8> BitsOf(const Image& inImage, bool inOnlyDark)
{
    std::vector<UInt8> bits(inImage.pixels.size() / 8);
    for (size_t i = 0; i < bits.size() * 8; ++i) {
        const Pixel pixel = inImage.pixels[i];
        if (Alpha(pixel) > kFull / 2 && (!inOnlyDark || IsDark(WithoutAlpha(pixel))))
            bits[i / 8] |= 1 << (7 - i % 8);
    }
    return bits;
}

Image RenderIcon(const IconDrawing& inDrawing, int inSide)
{
    return Image::Render(inSide, inSide, [&](DwContextRef inContext) {
        DwContextScaleCTM(inContext, inSide, inSide);
        inDrawing(inContext);
    });
}

}
