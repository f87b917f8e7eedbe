// Styles and style runs as bytes, for files and the clipboard, and back. The stream is big-endian: a magic number,
// a version, the format, counts, the runs, then each style as tag, size and value triples with its features and
// variations. A font is stored by its PostScript name, so that the stream means the same face on another machine.

#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Text/FontCatalog.h"
#include "Text/RunaStyle.h"

#include <Platform/Memory.h>

#include <cstring>
#include <memory>

using namespace Text;

namespace {

constexpr UInt32 kStreamMagic = 'Rsty';
// Unflatten compares this for equality, so a stream with a higher or a lower number is refused.
// Any change to the layout that Flatten writes needs a matching change in Unflatten and ReadStyle.
constexpr UInt16 kStreamVersion = 1;
/// The least that a style takes in the stream: its three counts.
constexpr size_t kSmallestStyle = 3 * sizeof(UInt32);
constexpr size_t kRunSize = 2 * sizeof(UInt32);
// Tag and size alone, 8 bytes, since a value may be empty. ReadStyle uses it as the lower bound
// for one attribute.
constexpr size_t kAttributeHeader = 2 * sizeof(UInt32);
constexpr size_t kFeatureSize = 2 * sizeof(UInt16);
constexpr size_t kVariationSize = 2 * sizeof(UInt32);

bool IsFormat(RunaFlattenedDataStreamFormat inFormat)
{
    return inFormat == kRunaFlattenedStylesFormat || inFormat == kRunaFlattenedStyleRunsFormat;
}

/// Integers go big-endian; a colour or a glyph selector field by field; other values as they are.
bool IsInteger(RunaAttributeTag inTag, size_t inSize)
{
    return (inSize == sizeof(UInt16) || inSize == sizeof(UInt32) || inSize == sizeof(UInt64))
        && inTag != kRunaGlyphSelectorTag;
}

// WriteValue and ReadValue both ask this before IsInteger, and the two must agree. Two fields 1
// and 2 in four bytes have to go out as 00 01 00 02; taken as one integer on a little-endian
// machine they would become 00 02 00 01, with the fields exchanged.
bool HasFieldsOf16Bits(RunaAttributeTag inTag)
{
    return inTag == kRunaColorTag || inTag == kRunaGlyphSelectorTag;
}

// Writes the size and the value; the caller has already written the tag. Each branch here has its
// counterpart in ReadValue, chosen by the same tests in the same order.
void WriteValue(BigEndianWriter& ioWriter, RunaAttributeTag inTag, const OpaqueRunaStyle::Value& inValue)
{
    if (inTag == kRunaFontTag) {
        RunaFontID id = 0;
        std::memcpy(&id, inValue.data(), sizeof id);
        // A font ID has meaning only in this catalog, so the name replaces it. An ID without a
        // face is written as a name of size 0, which keeps the attribute count in the stream
        // correct.
        const Face* face = FaceWithID(id);
        const std::string name = face != nullptr ? face->postScriptName : std::string();
        ioWriter.Write<UInt32>(name.size()).WriteBytes(name.data(), name.size());
        return;
    }
    ioWriter.Write<UInt32>(inValue.size());
    if (HasFieldsOf16Bits(inTag)) {
        for (size_t offset = 0; offset + sizeof(UInt16) <= inValue.size(); offset += sizeof(UInt16)) {
            UInt16 field;
            std::memcpy(&field, inValue.data() + offset, sizeof field);
            ioWriter.Write<UInt16>(field);
        }
    } else if (IsInteger(inTag, inValue.size())) {
        // The copy fills the low bytes of the zeroed number, which relies on a little-endian
        // machine. The loop then sends the highest used byte first: the two-byte value 0x0102 goes
        // out as 01, then 02.
        UInt64 number = 0;
        std::memcpy(&number, inValue.data(), inValue.size());
        for (size_t byte = inValue.size(); byte-- > 0;)
            ioWriter.Write<UInt8>(UInt8(number >> (byte * 8)));
    } else {
        ioWriter.WriteBytes(inValue.data(), inValue.size());
    }
}

// Expects checked input: it dereferences each style and writes the run indexes as they are. The
// header takes 18 bytes and an empty style 12, so a single empty style without runs gives 30
// bytes.
std::vector<UInt8> Flatten(RunaFlattenedDataStreamFormat inFormat, std::span<const RunaStyleRunInfo> inRuns,
    std::span<const RunaStyle> inStyles)
{
    BigEndianWriter writer;
    writer.Write<UInt32>(kStreamMagic).Write<UInt16>(kStreamVersion).Write<UInt32>(inFormat);
    writer.Write<UInt32>(inRuns.size()).Write<UInt32>(inStyles.size());
    for (const RunaStyleRunInfo& run : inRuns)
        writer.Write<UInt32>(run.runLength).Write<UInt32>(run.styleObjectIndex);
    for (const RunaStyle style : inStyles) {
        writer.Write<UInt32>(style->attributes.size());
        for (const auto& [tag, value] : style->attributes) {
            writer.Write<UInt32>(tag);
            WriteValue(writer, tag, value);
        }
        writer.Write<UInt32>(style->features.size());
        for (const auto& [type, selector] : style->features)
            writer.Write<UInt16>(type).Write<UInt16>(selector);
        writer.Write<UInt32>(style->variations.size());
        for (const auto& [axis, value] : style->variations)
            writer.Write<UInt32>(axis).Write<SInt32>(value);
    }
    return writer.Take();
}

/// Reads one value; false when it cannot be a value of its tag.
bool ReadValue(BigEndianReader& ioReader, RunaAttributeTag inTag, OpaqueRunaStyle& ioStyle)
{
    const UInt32 size = ioReader.Read<UInt32>();
    const ByteSpan bytes = ioReader.ReadBytes(size);
    // Checked before the vector is made, so that a false size in a damaged stream cannot cause a
    // huge allocation.
    if (!ioReader.Ok())
        return false;
    OpaqueRunaStyle::Value value(size);
    if (inTag == kRunaFontTag) {
        // The bytes are a name without a terminator, so the length has to come from size.
        const Face* face = FaceWithPostScriptName(std::string_view(reinterpret_cast<const char*>(bytes.data()), size));
        // A face that this machine lacks is no error. The name has already been consumed, so the
        // reader stands at the next attribute, and the style simply goes without a font.
        if (face == nullptr)
            return true;
        // From here the value has the size of a font ID, no longer that of the name.
        value.resize(sizeof(RunaFontID));
        std::memcpy(value.data(), &face->id, sizeof(RunaFontID));
    } else if (HasFieldsOf16Bits(inTag)) {
        BigEndianReader fields(bytes);
        for (size_t offset = 0; offset + sizeof(UInt16) <= size; offset += sizeof(UInt16)) {
            const UInt16 field = fields.Read<UInt16>();
            std::memcpy(value.data() + offset, &field, sizeof field);
        }
    } else if (IsInteger(inTag, size)) {
        // The reverse of WriteValue: each byte shifts the earlier ones up, so 01 02 becomes
        // 0x0102, and the low bytes are then copied out in the machine's order.
        UInt64 number = 0;
        for (const UInt8 byte : bytes)
            number = number << 8 | byte;
        std::memcpy(value.data(), &number, size);
    } else {
        std::ranges::copy(bytes, value.begin());
    }
    // The check sees the value in its final form, with the font already an ID, hence value.size()
    // and not the size from the stream.
    if (CheckAttribute(inTag, value.size(), value.data()) != noErr)
        return false;
    // A tag that occurs twice in the stream keeps its last value.
    ioStyle.attributes[inTag] = std::move(value);
    return true;
}

// Reads the three lists in the order in which Flatten writes them. Null means that the style is
// malformed, and whatever was read of it is freed.
std::unique_ptr<OpaqueRunaStyle> ReadStyle(BigEndianReader& ioReader)
{
    auto style = std::make_unique<OpaqueRunaStyle>();
    const UInt32 attributes = ioReader.Read<UInt32>();
    // Each count is tested against the bytes that are left before its loop starts, so a false
    // count fails at once instead of running through billions of rounds.
    if (!ioReader.Holds(attributes, kAttributeHeader))
        return nullptr;
    for (UInt32 index = 0; index < attributes; ++index) {
        const RunaAttributeTag tag = ioReader.Read<UInt32>();
        if (!ReadValue(ioReader, tag, *style))
            return nullptr;
    }
    const UInt32 features = ioReader.Read<UInt32>();
    if (!ioReader.Holds(features, kFeatureSize))
        return nullptr;
    for (UInt32 index = 0; index < features; ++index) {
        const RunaFontFeatureType type = ioReader.Read<UInt16>();
        const RunaFontFeatureSelector selector = ioReader.Read<UInt16>();
        style->features.emplace_back(type, selector);
    }
    const UInt32 variations = ioReader.Read<UInt32>();
    if (!ioReader.Holds(variations, kVariationSize))
        return nullptr;
    for (UInt32 index = 0; index < variations; ++index) {
        const RunaFontVariationAxis axis = ioReader.Read<UInt32>();
        const RunaFontVariationValue value = ioReader.Read<SInt32>();
        style->variations.emplace_back(axis, value);
    }
    if (!ioReader.Ok())
        return nullptr;
    // The lists were filled directly, so the style is told once, after the last of them.
    style->Changed();
    return style;
}

// Owns the styles until a caller releases them. When Unflatten gives up halfway, the styles read
// so far are freed with it.
struct Unflattened {
    std::vector<RunaStyleRunInfo> runs;
    std::vector<std::unique_ptr<OpaqueRunaStyle>> styles;
};

std::optional<Unflattened> Unflatten(RunaFlattenedDataStreamFormat inFormat, ByteSpan inBytes)
{
    BigEndianReader reader(inBytes);
    // The order of the tests is the order of the fields, because each Read moves the reader on.
    // The format must be the one the caller asked for, not just a known one.
    if (reader.Read<UInt32>() != kStreamMagic || reader.Read<UInt16>() != kStreamVersion
        || reader.Read<UInt32>() != inFormat)
        return std::nullopt;
    const UInt32 runCount = reader.Read<UInt32>();
    const UInt32 styleCount = reader.Read<UInt32>();
    if (!reader.Holds(runCount, kRunSize) || (inFormat == kRunaFlattenedStylesFormat && runCount != 0))
        return std::nullopt;
    Unflattened result;
    UInt64 total = 0;
    for (UInt32 index = 0; index < runCount; ++index) {
        // Braces evaluate their parts from left to right, so the length is read before the index,
        // as Flatten wrote them.
        const RunaStyleRunInfo run { reader.Read<UInt32>(), reader.Read<UInt32>() };
        // The sum is 64 bits wide and is tested after each run, so it cannot wrap: lengths
        // 0xFFFFFFFF and 1 give 0x100000000, and the stream is refused.
        total += run.runLength;
        if (run.styleObjectIndex >= styleCount || total > UINT32_MAX)
            return std::nullopt;
        result.runs.push_back(run);
    }
    // Tested only now, since the bytes of the runs had to be read before the remainder could be
    // compared with the styles.
    if (!reader.Holds(styleCount, kSmallestStyle))
        return std::nullopt;
    for (UInt32 index = 0; index < styleCount; ++index) {
        auto style = ReadStyle(reader);
        if (!style)
            return std::nullopt;
        result.styles.push_back(std::move(style));
    }
    // Bytes left over after the last style make the stream invalid too.
    if (!reader.Ok() || reader.Remaining() != 0)
        return std::nullopt;
    return result;
}

}

OSStatus RunaFlattenStyleRunsToStream(RunaFlattenedDataStreamFormat iStreamFormat, RunaFlattenStyleRunOptions,
    ItemCount iNumberOfRunInfo, const RunaStyleRunInfo iRunInfoArray[], ItemCount iNumberOfStyleObjects,
    const RunaStyle iStyleArray[], ByteCount iStreamBufferSize, void* oStreamBuffer, ByteCount* oActualStreamBufferSize)
try {
    if (!IsFormat(iStreamFormat) || (iNumberOfRunInfo != 0 && iRunInfoArray == nullptr)
        || (iNumberOfStyleObjects != 0 && iStyleArray == nullptr)
        || (iStreamFormat == kRunaFlattenedStylesFormat && iNumberOfRunInfo != 0))
        return paramErr;
    const std::span<const RunaStyleRunInfo> runs(iRunInfoArray, iNumberOfRunInfo);
    const std::span<const RunaStyle> styles(iStyleArray, iNumberOfStyleObjects);
    // Must come before Flatten, which reads through every style pointer.
    if (!std::ranges::all_of(styles, IsStyle))
        return kRunaInvalidStyleErr;
    if (!std::ranges::all_of(
            runs, [&](const RunaStyleRunInfo& inRun) { return inRun.styleObjectIndex < iNumberOfStyleObjects; }))
        return paramErr;
    const std::vector<UInt8> bytes = Flatten(iStreamFormat, runs, styles);
    // A null buffer asks only for the size, which is stored below. With a buffer that is too small
    // the call returns before the size is stored, and nothing is copied.
    if (oStreamBuffer != nullptr) {
        if (iStreamBufferSize < bytes.size())
            return paramErr;
        std::ranges::copy(bytes, static_cast<UInt8*>(oStreamBuffer));
    }
    StoreIfWanted(oActualStreamBufferSize, bytes.size());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaUnflattenStyleRunsFromStream(RunaFlattenedDataStreamFormat iStreamFormat, RunaUnflattenStyleRunOptions,
    ByteCount iStreamBufferSize, const void* iStreamBuffer, ItemCount iNumberOfRunsInArray,
    ItemCount iNumberOfStylesInArray, RunaStyleRunInfo oRunInfoArray[], RunaStyle oStyleArray[],
    ItemCount* oNumberOfRunInfo, ItemCount* oNumberOfStyles)
try {
    if (!IsFormat(iStreamFormat) || iStreamBuffer == nullptr)
        return paramErr;
    auto result = Unflatten(iStreamFormat, { static_cast<const UInt8*>(iStreamBuffer), iStreamBufferSize });
    if (!result)
        return paramErr;
    // Copying starts only once the whole stream has been accepted, so a malformed one leaves the
    // caller's arrays untouched.
    for (size_t index = 0;
         oRunInfoArray != nullptr && index < std::min<size_t>(iNumberOfRunsInArray, result->runs.size()); ++index)
        oRunInfoArray[index] = result->runs[index];
    for (size_t index = 0;
         oStyleArray != nullptr && index < std::min<size_t>(iNumberOfStylesInArray, result->styles.size()); ++index)
        oStyleArray[index] = result->styles[index].release();
    // These are the counts in the stream, not the numbers copied: with three styles and room for
    // two, two are handed over and 3 is reported. Null arrays thus serve to ask for the counts
    // first.
    StoreIfWanted(oNumberOfRunInfo, result->runs.size());
    StoreIfWanted(oNumberOfStyles, result->styles.size());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaCopyToHandle(RunaStyle iStyle, Handle oStyleHandle)
try {
    if (!IsStyle(iStyle))
        return kRunaInvalidStyleErr;
    if (oStyleHandle == nullptr)
        return paramErr;
    const std::vector<UInt8> bytes = Flatten(kRunaFlattenedStylesFormat, {}, { &iStyle, 1 });
    // Resizing may move the block, so the handle is dereferenced only afterwards, and only once
    // MemError has shown that the new size was granted.
    SetHandleSize(oStyleHandle, bytes.size());
    if (const OSErr error = MemError(); error != noErr)
        return error;
    std::ranges::copy(bytes, reinterpret_cast<UInt8*>(*oStyleHandle));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaPasteFromHandle(RunaStyle iStyle, Handle iStyleHandle)
try {
    if (!IsStyle(iStyle))
        return kRunaInvalidStyleErr;
    if (iStyleHandle == nullptr || *iStyleHandle == nullptr)
        return paramErr;
    // The result holds its own copies of the values, so nothing in it points into the handle's
    // block afterwards.
    auto result = Unflatten(kRunaFlattenedStylesFormat,
        { reinterpret_cast<const UInt8*>(*iStyleHandle), size_t(GetHandleSize(iStyleHandle)) });
    if (!result || result->styles.empty())
        return paramErr;
    result->styles.front()->references = 1;
    // Only the first style is used, however many the stream holds. It remains owned by result and
    // is destroyed on return, after its attributes have been copied to iStyle.
    return RunaCopyAttributes(result->styles.front().get(), iStyle);
}
PX_CATCH(memFullErr)
