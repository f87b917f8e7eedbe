// Uniform type identifiers: the known types, and made-up ones that carry their tag.

#include <Platform/TypeIdentifiers.h>

#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "System/Bytes.h"
#include "System/Text/Codec.h"

namespace {

// Answers questions about type identifiers from a fixed table, and from made-up identifiers that
// hold their tag as hexadecimal digits. Turning a tag into an identifier tries the table first and
// spells out a "dyn." identifier when nothing fits; the way back decodes those digits. Conformance
// climbs the parent links of the table. Every comparison of identifiers and tag classes goes
// through UTTypeEqual, which ignores the case of ASCII letters.
struct KnownType {
    KyStringRef identifier;
    // The next step when UTTypeConformsTo climbs; null ends the climb.
    KyStringRef parent;
    std::string_view code;
    std::string_view extension;

    std::string_view Tag(KyStringRef inTagClass) const
    {
        // An empty answer means that the type has no tag of this class, as does a class other than
        // these two.
        if (UTTypeEqual(inTagClass, kUTTagClassOSType))
            return code;
        return UTTypeEqual(inTagClass, kUTTagClassFilenameExtension) ? extension : "";
    }
};

std::span<const KnownType> KnownTypes()
{
    static const KnownType sTypes[] = {
        { kUTTypeItem, nullptr },
        { kUTTypeData, kUTTypeItem },
        { kUTTypeFolder, kUTTypeItem, "fold" },
        { kUTTypeApplication, kUTTypeItem },
        { kUTTypeApplicationBundle, kUTTypeApplication, "APPL", "bundle" },
        { kUTTypeText, kUTTypeData },
        { kUTTypePlainText, kUTTypeText, "", "txt" },
        { kUTTypeTraditionalPlainText, kUTTypePlainText, "TEXT" },
        { kUTTypeUTF8PlainText, kUTTypePlainText, "utf8" },
        { kUTTypeUTF16PlainText, kUTTypePlainText, "utxt" },
        { kUTTypeUTF16ExternalPlainText, kUTTypePlainText, "ut16" },
        { kUTTypeRTF, kUTTypeText, "RTF ", "rtf" },
        { kUTTypeFileURL, kUTTypeData, "furl" },
        { kUTTypeImage, kUTTypeData },
        { kUTTypePICT, kUTTypeImage, "PICT", "pict" },
        { kUTTypePNG, kUTTypeImage, "PNGf", "png" },
        { kUTTypeJPEG, kUTTypeImage, "JPEG", "jpg" },
        { kUTTypeTIFF, kUTTypeImage, "TIFF", "tiff" },
    };
    return sTypes;
}

const KnownType* FindType(KyStringRef inType)
{
    const auto types = KnownTypes();
    const auto found =
        std::ranges::find_if(types, [&](const KnownType& inKnown) { return UTTypeEqual(inKnown.identifier, inType); });
    return found != types.end() ? &*found : nullptr;
}

std::string Lowercased(KyStringRef inString)
{
    std::string text = Kybase::ToUTF8(inString);
    // Only A to Z change, so the bytes of longer UTF-8 characters stay whole and the locale has no
    // say.
    for (char& character : text)
        character = character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
    return text;
}

/// A made-up identifier is this, and then its tag in hexadecimal digits.
std::string MadeUpPrefix(KyStringRef inTagClass)
{
    return "dyn." + Lowercased(inTagClass) + ".";
}

std::optional<std::string> BytesFromDigits(std::string_view inDigits)
{
    // An odd count or a foreign character spoils the whole text. "7478" gives 7 * 16 + 4 = 116 and
    // 7 * 16 + 8 = 120, the bytes of "tx".
    if (inDigits.size() % 2 != 0 || inDigits.find_first_not_of(kHexadecimalDigits) != inDigits.npos)
        return std::nullopt;
    std::string bytes;
    for (; !inDigits.empty(); inDigits.remove_prefix(2))
        bytes += static_cast<char>(
            kHexadecimalDigits.find(inDigits[0]) * kHexadecimalDigits.size() + kHexadecimalDigits.find(inDigits[1]));
    return bytes;
}

}

KyStringRef UTTypeCreatePreferredIdentifierForTag(KyStringRef inTagClass, KyStringRef inTag, KyStringRef inConformingTo)
try {
    // Extensions match in any case, so "PNG" finds "png". Type codes keep theirs, because case
    // tells codes apart.
    const std::string tag =
        UTTypeEqual(inTagClass, kUTTagClassFilenameExtension) ? Lowercased(inTag) : Kybase::ToUTF8(inTag);
    // This has to come before the search: many rows have an empty code or extension, and an empty
    // tag would match the first of them.
    if (inTagClass == nullptr || tag.empty())
        return nullptr;
    for (const KnownType& type : KnownTypes()) {
        // A known type that does not conform is passed over, so "png" asked for with kUTTypeText
        // ends in a made-up identifier.
        if (type.Tag(inTagClass) == tag
            && (inConformingTo == nullptr || UTTypeConformsTo(type.identifier, inConformingTo)))
            return Retained(type.identifier).Leak();
    }
    // The extension "xy" ends in the digits 7879, the bytes of its two letters.
    return Kybase::MakeString(MadeUpPrefix(inTagClass) + HexadecimalDigits(BytesOf(tag))).Leak();
}
PX_CATCH(nullptr)

KyStringRef UTTypeCopyPreferredTagWithClass(KyStringRef inType, KyStringRef inTagClass)
try {
    const std::string identifier = Lowercased(inType);
    // The prefix names the tag class, so an identifier made from one class yields no tag for
    // another.
    const std::string prefix = MadeUpPrefix(inTagClass);
    std::string tag;
    if (const KnownType* type = FindType(inType))
        tag = type->Tag(inTagClass);
    else if (identifier.starts_with(prefix))
        tag = BytesFromDigits(identifier.substr(prefix.size())).value_or("");
    return tag.empty() ? nullptr : Kybase::MakeString(tag).Leak();
}
PX_CATCH(nullptr)

Boolean UTTypeEqual(KyStringRef inFirst, KyStringRef inSecond)
try {
    // Null equals nothing, not even null. The same pointer spares the conversion of both texts.
    return inFirst != nullptr && inSecond != nullptr
        && (inFirst == inSecond || Lowercased(inFirst) == Lowercased(inSecond));
}
PX_CATCH(false)

Boolean UTTypeConformsTo(KyStringRef inType, KyStringRef inConformsTo)
try {
    // kUTTypePNG climbs to kUTTypeImage, kUTTypeData and kUTTypeItem, and then to null.
    for (KyStringRef type = inType; type != nullptr;) {
        if (UTTypeEqual(type, inConformsTo))
            return true;
        const KnownType* known = FindType(type);
        // A made-up identifier counts as a child of kUTTypeData. Any other unknown one conforms to
        // itself alone.
        type = known != nullptr ? known->parent : Lowercased(type).starts_with("dyn.") ? kUTTypeData : nullptr;
    }
    return false;
}
PX_CATCH(false)

KyStringRef UTCreateStringForOSType(OSType inCode)
try {
    // Written big-endian, the code's highest byte becomes the first character on any host.
    return KyStringCreateWithBytes(
        nullptr, BigEndianWriter().Write<OSType>(inCode).Bytes().data(), sizeof inCode, kKyStringEncodingRoman, false);
}
PX_CATCH(nullptr)

OSType UTGetOSTypeFromString(KyStringRef inTag)
try {
    const auto bytes = EncodeText(Kybase::View(inTag), kKyStringEncodingRoman);
    // The four are counted in encoded bytes; text of another length, or text that cannot be
    // encoded, gives 0.
    return bytes && bytes->size() == sizeof(OSType) ? BigEndianReader(BytesOf(*bytes)).Read<OSType>() : 0;
}
PX_CATCH(OSType {})
