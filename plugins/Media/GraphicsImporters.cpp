// The media library's graphics importers: PNG images decoded by libpng, and pictures played back by the drawing
// library. An importer reads its image from a data handle, a handle data reference or a file, reports its natural
// bounds, draws into a port or hands out an image, and describes itself by type and file-name extension.

#include "Dozazirudu/Media/MediaCalls.h"

#include <Platform/DwColor.h>
#include <Platform/DwImage.h>
#include <Platform/KyBase.h>
#include <Platform/Memory.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

// Serves a C interface in which each importer is an OpaqueImporter behind an opaque reference,
// made for a type or from a file. Its encoded bytes come from a file it read or a handle it was
// given, and Bytes is the one place that picks between them. Bounds, clip and port are only
// recorded by their setters and take effect in GraphicsImportDraw, which plays a picture back or
// decodes a PNG and copies its pixels. Decoded pixels are kept between draws and tied to their
// source by a fingerprint. The atom functions at the end read the small container that
// GraphicsImportGetMIMETypeList makes.
#define MEDIA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr OSType kPNGType = 'PNGf';
constexpr OSType kPictureType = 'PICT';
// Both the types that can be opened and the list reported to callers come from this array.
constexpr std::array kImporterTypes { kPNGType, kPictureType };
/// A picture file begins with a header of this many bytes that the picture does not use.
constexpr UInt32 kPictureHeaderSize = 512;
/// A picture's signature, then its frame.
constexpr UInt32 kPictureMinimumSize = kPictureHeaderSize + 4 + 8;
constexpr std::array<UInt8, 8> kPNGSignature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
/// The largest image decoded: its side and its pixel count.
constexpr png_uint_32 kMaxImageSide = 16384;
// 64u << 20 is 67108864 pixels, as in an image of 8192 by 8192.
constexpr png_uint_32 kMaxImagePixels = 64u << 20;
/// The largest file read whole.
constexpr SInt32 kMaxFileSize = 256 << 20;
// The one atom that a container made here holds; zero is kept for "not found".
constexpr MvAtom kExtensionAtom = 1;
/// What libpng's messages say, in any case, when it could not have the memory it asked for.
constexpr std::string_view kOutOfMemoryMessage = "out of memory";
/// A pixel's alpha where it hides what lies under it, and those bits in the drawing library's order.
constexpr UInt32 kOpaque = 255;
constexpr UInt32 kOpaqueBits = kOpaque << 24;

// The state behind a GraphicsImportComponent. Setters store what they are given without checking
// the image, and errors in the data come up when it is measured or drawn.
struct OpaqueImporter {
    OSType type = 0;
    // Belongs to the caller: closing the importer does not dispose of it. It is read only while
    // fileBytes is empty.
    Handle data = nullptr;
    /// The bytes of a file the importer read itself, which it owns.
    std::vector<UInt8> fileBytes;
    // Where the image is drawn, used only when hasBounds is set; otherwise the natural bounds
    // serve.
    Rect bounds {};
    Boolean hasBounds = false;
    // The port to draw into; null means whichever port is current when drawing starts.
    CGrafPtr port = nullptr;
    // Belongs to the caller, as the data handle does; null means no clip beyond the port's own.
    RgnHandle clip = nullptr;
    /// Decoded pixels, opaque, in the drawing library's order; empty until drawn.
    std::vector<UInt32> pixels;
    /// Where the image is partly transparent, the share of each pixel that it leaves to what lies under it, as a
    /// grey from black (none) to white (all); empty for an opaque image.
    std::vector<UInt32> mask;
    /// The fingerprint of the bytes that the pixels were decoded from.
    UInt64 decodedFrom = 0;
    // The size of the decoded pixels, zero while there are none.
    png_uint_32 width = 0, height = 0;
};

OpaqueImporter* Of(GraphicsImportComponent inImporter)
{
    return reinterpret_cast<OpaqueImporter*>(inImporter);
}

// A file's own bytes take precedence over the data handle. The result is a view and not a copy, so
// it must not be used after fileBytes or the handle's contents change. With neither source it is
// empty, which the size and signature checks of the callers refuse.
std::basic_string_view<UInt8> Bytes(const OpaqueImporter& inImporter)
{
    if (!inImporter.fileBytes.empty())
        return { inImporter.fileBytes.data(), inImporter.fileBytes.size() };
    if (inImporter.data == nullptr || *inImporter.data == nullptr)
        return {};
    return { reinterpret_cast<const UInt8*>(*inImporter.data), static_cast<size_t>(GetHandleSize(inImporter.data)) };
}

/// The picture behind its file header, in a handle of its own; none when the data is too short.
Handle PictureOf(const OpaqueImporter& inImporter)
{
    const auto bytes = Bytes(inImporter);
    if (bytes.size() < kPictureMinimumSize)
        return nullptr;
    // The drawing library wants a picture in a handle that starts at the picture itself, hence the
    // copy without the 512 bytes of header. The caller disposes of it.
    Handle picture = NewHandle(static_cast<Size>(bytes.size() - kPictureHeaderSize));
    if (picture != nullptr)
        std::memcpy(*picture, bytes.data() + kPictureHeaderSize, bytes.size() - kPictureHeaderSize);
    return picture;
}

// The length is tested first, so that shorter data is never compared beyond its end.
bool IsPNG(std::basic_string_view<UInt8> inBytes)
{
    return inBytes.size() >= kPNGSignature.size()
        && std::equal(kPNGSignature.begin(), kPNGSignature.end(), inBytes.begin());
}

/// Whether libpng gave up on the image for want of memory rather than because the bytes are no image.
bool RanOutOfMemory(const png_image& inImage)
{
    // Memory has just run out: the message is lowered into a buffer of its own size, which asks for none.
    std::array<char, sizeof inImage.message> message {};
    // The length is bounded by the array, so the search does not depend on a terminator being
    // there.
    const size_t length = strnlen(inImage.message, sizeof inImage.message);
    std::transform(inImage.message, inImage.message + length, message.begin(),
        [](unsigned char inChar) { return static_cast<char>(std::tolower(inChar)); });
    return std::string_view(message.data(), length).find(kOutOfMemoryMessage) != std::string_view::npos;
}

/// The image's size without decoding its pixels: noErr, kMvCannotReadDataErr when the data is no image of the
/// importer's type, or memFullErr when memory ran out before that could be told.
OSStatus ReadNaturalSize(const OpaqueImporter& inImporter, SInt16* outHeight, SInt16* outWidth)
{
    const auto bytes = Bytes(inImporter);
    if (inImporter.type == kPictureType) {
        // PictureOf gives null both for short data and for want of memory. Testing the length here
        // first means that a null below can only be the latter.
        if (bytes.size() < kPictureMinimumSize)
            return kMvCannotReadDataErr;
        Handle picture = PictureOf(inImporter);
        if (picture == nullptr)
            return memFullErr;
        Rect frame {};
        SkGetPictureBounds(reinterpret_cast<PicHandle>(picture), &frame);
        DisposeHandle(picture);
        *outHeight = static_cast<SInt16>(frame.bottom - frame.top);
        *outWidth = static_cast<SInt16>(frame.right - frame.left);
        // The sides were narrowed to 16 bits, and a frame can span up to 65535. A span above 32767
        // turns negative, as 40000 becomes -25536, and is refused here along with empty and
        // inverted frames.
        return *outHeight > 0 && *outWidth > 0 ? noErr : kMvCannotReadDataErr;
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!IsPNG(bytes))
        return kMvCannotReadDataErr;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return RanOutOfMemory(image) ? memFullErr : kMvCannotReadDataErr;
    // Only the header was wanted. libpng keeps its reading state until the image is finished or
    // freed, so it is freed here.
    png_image_free(&image);
    // A side of at most 16384 also fits the signed 16-bit results below.
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide)
        return kMvCannotReadDataErr;
    *outHeight = static_cast<SInt16>(image.height);
    *outWidth = static_cast<SInt16>(image.width);
    return noErr;
}

// Empty pixels are what makes Decode run again, so decodedFrom may keep its old value.
void Forget(OpaqueImporter& ioImporter)
{
    ioImporter.pixels.clear();
    ioImporter.mask.clear();
    ioImporter.width = ioImporter.height = 0;
}

/// A fingerprint of the image's bytes, so that pixels are decoded again for other bytes in the same place.
UInt64 Fingerprint(std::basic_string_view<UInt8> inBytes)
{
    // This is the 64-bit FNV-1a hash, with the length mixed into its starting value. Equal
    // fingerprints are taken to mean equal bytes.
    constexpr UInt64 kBasis = 0xCBF29CE484222325, kPrime = 0x100000001B3;
    UInt64 hash = kBasis ^ inBytes.size();
    for (const UInt8 byte : inBytes)
        hash = (hash ^ byte) * kPrime;
    return hash;
}

/// Whether a pixel of decoded blue, green, red and alpha bytes lets something show through.
bool HasTranslucentPixel(const std::vector<UInt8>& inPixels)
{
    // Alpha is the fourth byte of each pixel, so the search starts at index 3 and moves by 4.
    for (size_t alpha = 3; alpha < inPixels.size(); alpha += 4)
        if (inPixels[alpha] != kOpaque)
            return true;
    return false;
}

/// Decodes the PNG once, into opaque pixels and, where it is partly transparent, their mask.
bool Decode(OpaqueImporter& ioImporter)
{
    const auto bytes = Bytes(ioImporter);
    // Taken on every call, even when the pixels are kept, because the caller may have written new
    // bytes into the same handle. Finding that out costs a pass over the encoded data but spares
    // the decoding.
    const UInt64 fingerprint = Fingerprint(bytes);
    if (!ioImporter.pixels.empty() && ioImporter.decodedFrom == fingerprint)
        return true;
    Forget(ioImporter);
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!IsPNG(bytes) || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // The sides are tested before they are multiplied: two sides of 16384 give 268435456, which
    // fits 32 bits, whereas unchecked sides could wrap to a small product and pass the pixel
    // limit.
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide
        || image.width * image.height > kMaxImagePixels) {
        png_image_free(&image);
        return false;
    }
    // Asks libpng for four bytes a pixel in the order blue, green, red, alpha, whatever the file's
    // own format is. The loop below relies on that order.
    image.format = PNG_FORMAT_BGRA;
    std::vector<UInt8> decoded(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The importer is changed only once libpng has delivered the whole image, so a failed decoding
    // leaves it empty and not half filled.
    ioImporter.width = image.width;
    ioImporter.height = image.height;
    ioImporter.decodedFrom = fingerprint;
    const size_t count = static_cast<size_t>(image.width) * image.height;
    ioImporter.pixels.resize(count);
    const bool translucent = HasTranslucentPixel(decoded);
    // The mask is left empty for an opaque image, and DrawPixels takes that as the sign to use a
    // plain copy.
    if (translucent)
        ioImporter.mask.resize(count);
    for (size_t index = 0; index < count; ++index) {
        const UInt8* pixel = decoded.data() + index * 4;
        // Bytes 0x10, 0x20, 0x30 for blue, green and red become 0xFF302010. The alpha is set to
        // opaque here, as transparency is carried by the mask alone.
        ioImporter.pixels[index] = kOpaqueBits | UInt32 { pixel[2] } << 16 | UInt32 { pixel[1] } << 8 | pixel[0];
        if (translucent) {
            // The mask holds the opposite of alpha: 255 gives 0, 0 gives 255, and 64 gives 191,
            // stored as the grey 0xFFBFBFBF.
            const UInt32 left = kOpaque - pixel[3];
            ioImporter.mask[index] = kOpaqueBits | left << 16 | left << 8 | left;
        }
    }
    return true;
}

// The contents decide first, so a PNG is recognised under any name. Pictures are known by
// extension, and must also be at least 524 bytes long: the header of 512, a signature of 4 and a
// frame of 8. Zero means that neither type fits.
OSType TypeOfFile(const FSSpec& inFile, std::basic_string_view<UInt8> inBytes)
{
    if (IsPNG(inBytes))
        return kPNGType;
    // The name is a Pascal string: its first byte is the length and the characters follow it.
    const std::string_view name(reinterpret_cast<const char*>(inFile.name + 1), inFile.name[0]);
    for (const std::string_view extension : { ".pict", ".pct", ".PICT", ".PCT" })
        if (name.ends_with(extension) && inBytes.size() >= kPictureMinimumSize)
            return kPictureType;
    return 0;
}

OSErr ReadWholeFile(const FSSpec& inFile, std::vector<UInt8>* outBytes)
{
    SInt16 ref = 0;
    if (const OSErr err = FSpOpenDF(&inFile, fsRdPerm, &ref))
        return err;
    SInt32 size = 0;
    OSErr err = GetEOF(ref, &size);
    // The size is checked before it is used to allocate, and the file is closed below whether or
    // not the reading succeeded.
    if (err == noErr && (size < 0 || size > kMaxFileSize))
        err = kMvCannotReadDataErr;
    if (err == noErr) {
        outBytes->resize(static_cast<size_t>(size));
        err = FSRead(ref, &size, outBytes->data());
    }
    FSClose(ref);
    return err;
}

// Shares its name with the drawing library's call, which is why that one is written with a leading
// "::" inside.
OSStatus DrawPicture(OpaqueImporter& ioImporter, const Rect& inBounds)
{
    Handle picture = PictureOf(ioImporter);
    if (picture == nullptr)
        return kMvCannotReadDataErr;
    ::DrawPicture(reinterpret_cast<PicHandle>(picture), &inBounds);
    DisposeHandle(picture);
    return noErr;
}

/// An offscreen world over pixels that the caller keeps; none for want of memory.
GWorldPtr WorldOver(std::vector<UInt32>& inPixels, const Rect& inBounds, png_uint_32 inWidth)
{
    // The rows are width * 4 bytes apart with no padding, which matches how Decode packs the
    // pixels. The vector must be neither resized nor freed while the world is in use.
    GWorldPtr world = nullptr;
    if (NewGWorldFromPtr(&world, 32, &inBounds, nullptr, nullptr, 0, reinterpret_cast<Ptr>(inPixels.data()),
            static_cast<SInt32>(inWidth * sizeof(UInt32)))
        != noErr)
        return nullptr;
    return world;
}

/// Mixes the pixels with what lies under them as the mask says, within the importer's clip as well as the port's.
void CopyThroughMask(const OpaqueImporter& inImporter, GWorldPtr inSource, GWorldPtr inMask, const Rect& inSourceRect,
    const Rect& inBounds)
{
    // CopyMask takes no region, so the importer's clip has to act through the port's. The port's
    // clip is saved here, narrowed to what both regions share, and put back after the copy.
    RgnHandle portClip = NewRgn();
    GetClip(portClip);
    if (inImporter.clip != nullptr) {
        RgnHandle both = NewRgn();
        SectRgn(portClip, inImporter.clip, both);
        SetClip(both);
        DisposeRgn(both);
    }
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    CopyMask(GetPortBitMapForCopyBits(inSource), GetPortBitMapForCopyBits(inMask), GetPortBitMapForCopyBits(port),
        &inSourceRect, &inSourceRect, &inBounds);
    SetClip(portClip);
    DisposeRgn(portClip);
}

// Draws into the current port, which GraphicsImportDraw has already chosen. The image is scaled
// when the bounds differ in size from the source.
OSStatus DrawPixels(OpaqueImporter& ioImporter, const Rect& inBounds)
{
    if (!Decode(ioImporter))
        return kMvCannotReadDataErr;
    const Rect source { 0, 0, static_cast<SInt16>(ioImporter.height), static_cast<SInt16>(ioImporter.width) };
    GWorldPtr world = WorldOver(ioImporter.pixels, source, ioImporter.width);
    if (world == nullptr)
        return memFullErr;
    OSStatus status = noErr;
    if (ioImporter.mask.empty()) {
        CGrafPtr port = nullptr;
        GDHandle device = nullptr;
        GetGWorld(&port, &device);
        // The opaque case needs no change to the port's clip, because CopyBits takes the
        // importer's clip as its own region argument.
        CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), &source, &inBounds, srcCopy,
            ioImporter.clip);
    } else if (GWorldPtr mask = WorldOver(ioImporter.mask, source, ioImporter.width); mask != nullptr) {
        CopyThroughMask(ioImporter, world, mask, source, inBounds);
        DisposeGWorld(mask);
    } else {
        status = memFullErr;
    }
    DisposeGWorld(world);
    return status;
}

}

MEDIA_EXPORT OSErr MvOpenGraphicsImporterForType(OSType inType, GraphicsImportComponent* outImporter)
{
    if (outImporter == nullptr)
        return paramErr;
    *outImporter = nullptr;
    // The type is refused before anything is allocated, and the caller's result stays null.
    if (std::ranges::find(kImporterTypes, inType) == kImporterTypes.end())
        return kMvNoImporterErr;
    auto* importer = new (std::nothrow) OpaqueImporter;
    if (importer == nullptr)
        return memFullErr;
    importer->type = inType;
    *outImporter = reinterpret_cast<GraphicsImportComponent>(importer);
    return noErr;
}

MEDIA_EXPORT OSErr MvCloseGraphicsImporter(GraphicsImportComponent inImporter)
{
    // Frees the importer with its file bytes and decoded pixels; the data handle, clip and port
    // stay with the caller. A null importer is accepted, since deleting null does nothing.
    delete Of(inImporter);
    return noErr;
}

MEDIA_EXPORT OSErr MvGetGraphicsImporterType(GraphicsImportComponent inImporter, OSType* outType)
{
    if (inImporter == nullptr || outType == nullptr)
        return paramErr;
    *outType = Of(inImporter)->type;
    return noErr;
}

// The full count is returned even when fewer types fit, so a caller can pass null first to learn
// how much room it needs. With a capacity of 1, one type is written and 2 is returned; a negative
// capacity writes nothing.
MEDIA_EXPORT SInt32 MvCountGraphicsImporterTypes(OSType* outTypes, SInt32 inCapacity)
{
    const auto count = static_cast<SInt32>(kImporterTypes.size());
    for (SInt32 index = 0; outTypes != nullptr && index < std::min(count, inCapacity); ++index)
        outTypes[index] = kImporterTypes[static_cast<size_t>(index)];
    return count;
}

MEDIA_EXPORT OSErr GetGraphicsImporterForFileWithFlags(
    const FSSpec* inFile, GraphicsImportComponent* outImporter, SInt32 /*inFlags*/)
{
    if (inFile == nullptr || outImporter == nullptr)
        return paramErr;
    *outImporter = nullptr;
    std::vector<UInt8> bytes;
    // The file is read whole before its type is known, since the type may depend on the signature
    // at its start.
    if (const OSErr err = ReadWholeFile(*inFile, &bytes))
        return err;
    const OSType type = TypeOfFile(*inFile, { bytes.data(), bytes.size() });
    if (type == 0)
        return kMvNoImporterErr;
    auto* importer = new (std::nothrow) OpaqueImporter;
    if (importer == nullptr)
        return memFullErr;
    importer->type = type;
    // The bytes are moved and not copied, so a large file is held once. From here on Bytes reads
    // them and no data handle is needed.
    importer->fileBytes = std::move(bytes);
    *outImporter = reinterpret_cast<GraphicsImportComponent>(importer);
    return noErr;
}

MEDIA_EXPORT OSErr GetGraphicsImporterForFile(const FSSpec* inFile, GraphicsImportComponent* outImporter)
{
    return GetGraphicsImporterForFileWithFlags(inFile, outImporter, 0);
}

MEDIA_EXPORT OSStatus GraphicsImportSetDataHandle(GraphicsImportComponent inImporter, Handle inData)
{
    if (inImporter == nullptr)
        return paramErr;
    OpaqueImporter& importer = *Of(inImporter);
    // Setting the same handle again keeps the decoded pixels; Decode still compares the
    // fingerprint, in case the contents have changed.
    if (importer.data != inData || !importer.fileBytes.empty())
        Forget(importer);
    // Bytes prefers the file's bytes, so they must go for the new handle to be read.
    importer.fileBytes.clear();
    importer.data = inData;
    return noErr;
}

// Gives null for an importer opened from a file, whose bytes are in no handle.
MEDIA_EXPORT OSStatus GraphicsImportGetDataHandle(GraphicsImportComponent inImporter, Handle* outData)
{
    if (inImporter == nullptr || outData == nullptr)
        return paramErr;
    *outData = Of(inImporter)->data;
    return noErr;
}

MEDIA_EXPORT OSStatus GraphicsImportSetDataReference(
    GraphicsImportComponent inImporter, Handle inReference, OSType inType)
{
    // A handle reference names the bytes of a handle; other references are not read by these importers.
    if (inType != kMvHandleDataType)
        return kMvCannotReadDataErr;
    if (inReference == nullptr || GetHandleSize(inReference) < static_cast<Size>(sizeof(Handle)))
        return paramErr;
    // The reference is a handle whose contents are themselves a handle. It is copied out with
    // memcpy, and the reference is not kept.
    Handle data = nullptr;
    std::memcpy(&data, *inReference, sizeof data);
    return GraphicsImportSetDataHandle(inImporter, data);
}

// Unreadable data is an answer here and not an error: the result is false and the status noErr.
// Only when memory ran out is the status an error, because then the image was not judged.
MEDIA_EXPORT OSStatus GraphicsImportValidate(GraphicsImportComponent inImporter, Boolean* outValid)
{
    if (inImporter == nullptr || outValid == nullptr)
        return paramErr;
    SInt16 height = 0, width = 0;
    const OSStatus status = ReadNaturalSize(*Of(inImporter), &height, &width);
    *outValid = status == noErr;
    return status == memFullErr ? status : OSStatus { noErr };
}

// The origin is always the top left at zero, even for a picture whose frame lies elsewhere: a
// frame with top 10, left 20, bottom 110 and right 220 gives { 0, 0, 100, 200 }.
MEDIA_EXPORT OSStatus GraphicsImportGetNaturalBounds(GraphicsImportComponent inImporter, Rect* outBounds)
{
    if (inImporter == nullptr || outBounds == nullptr)
        return paramErr;
    SInt16 height = 0, width = 0;
    if (const OSStatus status = ReadNaturalSize(*Of(inImporter), &height, &width); status != noErr)
        return status;
    *outBounds = { 0, 0, height, width };
    return noErr;
}

MEDIA_EXPORT OSStatus GraphicsImportGetBoundsRect(GraphicsImportComponent inImporter, Rect* outBounds)
{
    if (inImporter == nullptr || outBounds == nullptr)
        return paramErr;
    if (Of(inImporter)->hasBounds) {
        *outBounds = Of(inImporter)->bounds;
        return noErr;
    }
    // Not stored in the importer, so the answer follows the data when that is replaced.
    return GraphicsImportGetNaturalBounds(inImporter, outBounds);
}

MEDIA_EXPORT OSStatus GraphicsImportSetBoundsRect(GraphicsImportComponent inImporter, const Rect* inBounds)
{
    if (inImporter == nullptr || inBounds == nullptr)
        return paramErr;
    Of(inImporter)->bounds = *inBounds;
    Of(inImporter)->hasBounds = true;
    return noErr;
}

MEDIA_EXPORT OSStatus GraphicsImportSetClip(GraphicsImportComponent inImporter, RgnHandle inClip)
{
    if (inImporter == nullptr)
        return paramErr;
    Of(inImporter)->clip = inClip;
    return noErr;
}

// The device argument is ignored; drawing sets the port with a null device.
MEDIA_EXPORT OSStatus GraphicsImportSetGWorld(GraphicsImportComponent inImporter, CGrafPtr inPort, GDHandle)
{
    if (inImporter == nullptr)
        return paramErr;
    Of(inImporter)->port = inPort;
    return noErr;
}

MEDIA_EXPORT OSStatus GraphicsImportDraw(GraphicsImportComponent inImporter)
{
    if (inImporter == nullptr)
        return paramErr;
    OpaqueImporter& importer = *Of(inImporter);
    Rect bounds {};
    // The bounds are settled before the port is switched, so this early return has nothing to
    // restore.
    if (const OSStatus status = GraphicsImportGetBoundsRect(inImporter, &bounds))
        return status;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    if (importer.port != nullptr)
        SetGWorld(importer.port, nullptr);
    const OSStatus status =
        importer.type == kPictureType ? DrawPicture(importer, bounds) : DrawPixels(importer, bounds);
    // Restored after a failed drawing as well, so the caller's port and device are current again.
    SetGWorld(savedPort, savedDevice);
    return status;
}

MEDIA_EXPORT OSStatus GraphicsImportGetDataOffsetAndSize(
    GraphicsImportComponent inImporter, UInt32* outOffset, UInt32* outSize)
{
    if (inImporter == nullptr || outOffset == nullptr || outSize == nullptr)
        return paramErr;
    const auto bytes = Bytes(*Of(inImporter));
    // A picture's data starts behind its file header: 2000 bytes give offset 512 and size 1488. A
    // PNG is reported whole.
    const UInt32 offset = Of(inImporter)->type == kPictureType ? kPictureHeaderSize : 0;
    if (bytes.size() < offset)
        return kMvCannotReadDataErr;
    *outOffset = offset;
    *outSize = static_cast<UInt32>(bytes.size() - offset);
    return noErr;
}

// The offset counts from the start of all the bytes, header included, so the values from
// GraphicsImportGetDataOffsetAndSize can be passed on as they are.
MEDIA_EXPORT OSStatus GraphicsImportReadData(
    GraphicsImportComponent inImporter, void* outBuffer, UInt32 inOffset, UInt32 inSize)
{
    if (inImporter == nullptr || (outBuffer == nullptr && inSize != 0))
        return paramErr;
    const auto bytes = Bytes(*Of(inImporter));
    // The size is compared with what remains, not added to the offset: with offset 10 and size
    // 0xFFFFFFFF the 32-bit sum would wrap to 9 and pass. A range that does not fit is refused
    // whole and nothing is copied.
    if (inOffset > bytes.size() || inSize > bytes.size() - inOffset)
        return eofErr;
    if (inSize != 0)
        std::memcpy(outBuffer, bytes.data() + inOffset, inSize);
    return noErr;
}

// Records an ordinary draw into a new picture, which then belongs to the caller.
MEDIA_EXPORT OSStatus GraphicsImportGetAsPicture(GraphicsImportComponent inImporter, PicHandle* outPicture)
{
    if (inImporter == nullptr || outPicture == nullptr)
        return paramErr;
    *outPicture = nullptr;
    Rect bounds {};
    if (const OSStatus status = GraphicsImportGetNaturalBounds(inImporter, &bounds))
        return status;
    PicHandle picture = OpenPicture(&bounds);
    if (picture == nullptr)
        return memFullErr;
    // The image is drawn at its natural bounds so that it fills the picture's frame. The caller's
    // own bounds, and whether any were set, are put back afterwards.
    const Rect saved = Of(inImporter)->bounds;
    const Boolean hadBounds = Of(inImporter)->hasBounds;
    GraphicsImportSetBoundsRect(inImporter, &bounds);
    const OSStatus status = GraphicsImportDraw(inImporter);
    // The recording is ended before the status is looked at, so a failed draw does not leave it
    // open.
    ClosePicture();
    Of(inImporter)->bounds = saved;
    Of(inImporter)->hasBounds = hadBounds;
    if (status != noErr) {
        KillPicture(picture);
        return status;
    }
    *outPicture = picture;
    return noErr;
}

MEDIA_EXPORT OSStatus GraphicsImportCreateDwImage(GraphicsImportComponent inImporter, DwImageRef* outImage, UInt32)
{
    if (inImporter == nullptr || outImage == nullptr)
        return paramErr;
    *outImage = nullptr;
    OpaqueImporter& importer = *Of(inImporter);
    if (importer.type != kPNGType)
        return kMvCannotReadDataErr;
    const auto bytes = Bytes(importer);
    DwDataProviderRef provider = DwDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), nullptr);
    if (provider == nullptr)
        return memFullErr;
    *outImage = DwImageCreateWithPNGDataProvider(provider, nullptr, true, kDwRenderingIntentDefault);
    // Releases this function's own hold on the provider, whether or not the image could be made.
    KyRelease(provider);
    return *outImage != nullptr ? OSStatus { noErr } : OSStatus { kMvCannotReadDataErr };
}

// The container is just a handle with the characters of the extension and no terminator, so its
// size is the length: 3 for "png", 4 for "pict". MvCopyAtomDataToPtr relies on this form, and the
// caller gives the handle back through MvDisposeAtomContainer.
MEDIA_EXPORT OSStatus GraphicsImportGetMIMETypeList(GraphicsImportComponent inImporter, MvAtomContainer* outList)
{
    if (inImporter == nullptr || outList == nullptr)
        return paramErr;
    const char* extension = Of(inImporter)->type == kPictureType ? "pict" : "png";
    *outList = NewHandle(static_cast<Size>(std::strlen(extension)));
    if (*outList == nullptr)
        return memFullErr;
    std::memcpy(**outList, extension, std::strlen(extension));
    return noErr;
}

// The container holds one extension atom, with ID 1 and index 1, so the answer follows from the
// type and ID alone and the parent atom is ignored. For anything else both the atom and the index
// are zero.
MEDIA_EXPORT MvAtom MvFindChildByID(MvAtomContainer inContainer, MvAtom, OSType inType, SInt16 inID, SInt16* outIndex)
{
    if (outIndex != nullptr)
        *outIndex = 0;
    if (inContainer == nullptr || inType != kMvExtensionAtomType || inID != 1)
        return 0;
    if (outIndex != nullptr)
        *outIndex = 1;
    return kExtensionAtom;
}

MEDIA_EXPORT OSErr MvCopyAtomDataToPtr(MvAtomContainer inContainer, MvAtom inAtom, Boolean inSizeOrLessOK,
    SInt32 inSize, void* outData, SInt32* outActualSize)
{
    if (inContainer == nullptr || inAtom != kExtensionAtom || outData == nullptr || inSize < 0)
        return paramErr;
    const auto size = static_cast<SInt32>(GetHandleSize(inContainer));
    // Without leave to shorten, a buffer that is too small is an error. With it, "pict" copied
    // into 3 bytes gives "pic" and an actual size of 3.
    if (size > inSize && !inSizeOrLessOK)
        return paramErr;
    const SInt32 copied = std::min(size, inSize);
    std::memcpy(outData, *inContainer, static_cast<size_t>(copied));
    if (outActualSize != nullptr)
        *outActualSize = copied;
    return noErr;
}

MEDIA_EXPORT OSErr MvDisposeAtomContainer(MvAtomContainer inContainer)
{
    if (inContainer != nullptr)
        DisposeHandle(inContainer);
    return noErr;
}
