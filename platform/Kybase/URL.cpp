// URLs.

#include "Kybase/URL.h"
#include "Kybase/Objects.h"
#include "Support/CallGuard.h"
#include "System/Files/HostFiles.h"

#include <Platform/Files.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

using namespace Kybase;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileScheme = "file";
// Includes the slashes, since Pieces keeps them in its authority.
constexpr std::string_view kLocalHost = "//localhost";
// What Escaped leaves as it is in a path. The characters below are allowed in a URL too but have a
// meaning there, so inside a name they must be escaped.
constexpr std::string_view kComponentPunctuation = "-._~!$&'()*+,=:@";
constexpr std::string_view kOtherPunctuation = "/?#[];%";
constexpr size_t kEscapeLength = 3;
constexpr int kHexadecimal = 16;

bool IsAlphanumericOr(char inByte, std::string_view inOthers)
{
    const bool isLetter = (inByte >= 'a' && inByte <= 'z') || (inByte >= 'A' && inByte <= 'Z');
    return isLetter || (inByte >= '0' && inByte <= '9') || inOthers.find(inByte) != inOthers.npos;
}

std::string Escaped(std::string_view inText, bool inKeepsSlashes)
{
    std::string text;
    for (const char byte : inText) {
        // The rest of the array is zero, so this is a terminated string of one byte unless the
        // escape overwrites it.
        char escape[kEscapeLength + 1] = { byte };
        // Without the cast, a byte above 0x7F could be negative and print as more than two digits.
        // With it, é, the bytes C3 and A9 in UTF-8, becomes %C3%A9.
        if (!IsAlphanumericOr(byte, kComponentPunctuation) && !(inKeepsSlashes && byte == '/'))
            std::snprintf(escape, sizeof(escape), "%%%02X", static_cast<UInt8>(byte));
        text += escape;
    }
    return text;
}

// Nothing for a malformed escape.
std::optional<std::string> Unescaped(std::string_view inText)
{
    std::string text;
    while (!inText.empty()) {
        UInt8 byte = inText.front();
        const size_t length = byte == '%' ? kEscapeLength : 1;
        // The length is tested first, so a text that ends in %2 is refused without reading past
        // it. Both digits must be used up: in %4G the number ends after the 4, which makes the
        // escape malformed.
        if (length > inText.size()
            || (length > 1
                && std::from_chars(&inText[1], inText.data() + length, byte, kHexadecimal).ptr
                    != inText.data() + length))
            return std::nullopt;
        // An escape stands for a byte and not a character: %C3%A9 gives the two bytes that are é
        // in UTF-8.
        text += static_cast<char>(byte);
        inText.remove_prefix(length);
    }
    return text;
}

std::string_view WithoutFinalSlash(std::string_view inPath)
{
    // The root keeps its one slash, while /a// becomes /a.
    while (inPath.size() > 1 && inPath.ends_with('/'))
        inPath.remove_suffix(1);
    return inPath;
}

// The pieces of a URL, still escaped.
struct Pieces {
    static Pieces Parse(std::string_view inText)
    {
        const auto take = [&](size_t inEnd) {
            const std::string piece(inText.substr(0, inEnd));
            inText.remove_prefix(piece.size());
            return piece;
        };
        Pieces pieces;
        // A colon ends a scheme only if it precedes the other separators and something stands
        // before it: a/b:c has no scheme.
        if (const size_t colon = inText.find_first_of(":/?#");
            colon != inText.npos && colon > 0 && inText[colon] == ':') {
            pieces.scheme = take(colon);
            take(1);
        }
        // The search starts behind the two slashes, which would otherwise end the authority at
        // once.
        if (inText.starts_with("//"))
            pieces.authority = take(inText.find_first_of("/?#", std::strlen("//")));
        pieces.path = take(inText.find_first_of("?#"));
        pieces.rest = inText;
        return pieces;
    }

    std::string Text() const { return (scheme.empty() ? "" : scheme + ':') + authority + path + rest; }

    // Takes from the base what this URL lacks, from the left: a scheme of its own leaves it
    // untouched, and an authority of its own stops after the scheme.
    void ResolveAgainst(const Pieces& inBase)
    {
        if (!scheme.empty())
            return;
        scheme = inBase.scheme;
        if (!authority.empty())
            return;
        authority = inBase.authority;
        // An empty base path counts as the root, so that a relative name still gets its leading
        // slash.
        const fs::path base = inBase.path.empty() ? "/" : inBase.path;
        // The path replaces the base's last component: against /a/b, c gives /a/c and ../c gives
        // /c. One that starts with a slash replaces the base's path altogether.
        path = path.empty() ? inBase.path : fs::path(base).replace_filename(path).lexically_normal().string();
    }

    std::string scheme;
    /// With its two slashes.
    std::string authority;
    std::string path;
    /// The query and the fragment.
    std::string rest;
};

}

// Does not change once made. Equality and hash both rest on the text, so equal URLs hash alike,
// and two spellings of one path, such as /a and /%61, are different URLs.
struct OpaqueKyURL : KyRuntimeBase {
    static constexpr const char* kName = "KyURL";

    explicit OpaqueKyURL(Pieces inPieces)
        : fPieces(std::move(inPieces))
        , fText(MakeString(fPieces.Text()))
    {
    }

    bool Equals(const OpaqueKyURL& inOther) const { return KyEqual(fText, inOther.fText); }
    KyHashCode Hash() const { return KyHash(fText); }
    std::string Describe() const { return fPieces.Text(); }

    // Must stay declared before fText, which the constructor builds from it: members are
    // initialized in the order of their declaration.
    const Pieces fPieces;
    const Ref<KyStringRef> fText;
};

namespace {

// Empty for a null URL, an empty path or a malformed escape. The final slashes go before
// unescaping, so that an escaped one, %2F, stays part of the name. The scheme is not looked at;
// FilePath does that.
fs::path PlainPath(KyURLRef inURL)
{
    return inURL != nullptr ? Unescaped(WithoutFinalSlash(inURL->fPieces.path)).value_or("") : "";
}

KyStringRef CopyUnlessEmpty(std::string_view inText)
{
    return inText.empty() ? nullptr : MakeString(inText).Leak();
}

SInt32 ReadResource(KyURLRef inURL, KyDataRef* outData)
{
    const auto path = FilePath(inURL);
    // FilePath gives nothing in both cases, so the URL itself tells a missing argument from one
    // that names no local file.
    if (!path)
        return inURL != nullptr ? kKyURLUnknownSchemeError : kKyURLImproperArgumentsError;
    if (std::error_code error; !fs::exists(*path, error))
        return kKyURLResourceNotFoundError;
    // Without a place for the data, this only checks that the file exists.
    if (outData == nullptr)
        return noErr;
    const auto bytes = ReadFileBytes(*path);
    if (!bytes)
        return kKyURLResourceAccessViolationError;
    *outData = KyDataCreate(nullptr, bytes->data(), bytes->size());
    return *outData != nullptr ? noErr : kKyURLUnknownError;
}

}

std::string Kybase::EscapedComponent(std::string_view inText)
{
    // A slash is escaped as well, so a/b stays one component, a%2Fb.
    return Escaped(inText, false);
}

Ref<KyURLRef> Kybase::MakeFileURL(const fs::path& inPath, bool inIsDirectory)
{
    std::error_code error;
    // An error leaves an empty path, which ends in null below. Slashes are kept, as they separate
    // the components.
    std::string path = Escaped(WithoutFinalSlash(fs::absolute(inPath, error).string()), true);
    if (path.empty())
        return nullptr;
    // The final slash marks a directory. Those of the input were removed above, so /tmp/x y/
    // becomes /tmp/x%20y/ with just one, and the root, which still has its own, gets no second.
    if (inIsDirectory && !path.ends_with('/'))
        path += '/';
    return Adopted(New<OpaqueKyURL>(Pieces { std::string(kFileScheme), std::string(kLocalHost), path }));
}

std::optional<fs::path> Kybase::FilePath(KyURLRef inURL)
{
    const fs::path path = PlainPath(inURL);
    // An escape of %00 would end the path early in functions that take a C string. A null URL
    // leaves here too, which the access below depends on.
    if (path.empty() || path.native().find('\0') != std::string::npos)
        return std::nullopt;
    const Pieces& pieces = inURL->fPieces;
    const bool isLocal = kLocalHost == pieces.authority || pieces.authority == "//" || pieces.authority.empty();
    return pieces.scheme == kFileScheme && isLocal ? std::optional(path) : std::nullopt;
}

KyURLRef KyURLCreateWithString(KyAllocatorRef, KyStringRef inText, KyURLRef inBase)
try {
    const std::string text = ToUTF8(inText);
    const auto isAllowed = [](char inByte) {
        return IsAlphanumericOr(inByte, kComponentPunctuation) || IsAlphanumericOr(inByte, kOtherPunctuation);
    };
    // Spaces and bytes beyond ASCII are refused rather than escaped here. The text is unescaped
    // just to find malformed escapes; the pieces keep them as written.
    if (inText == nullptr || !std::ranges::all_of(text, isAllowed) || !Unescaped(text))
        return nullptr;
    Pieces pieces = Pieces::Parse(text);
    if (inBase != nullptr)
        pieces.ResolveAgainst(inBase->fPieces);
    return New<OpaqueKyURL>(std::move(pieces));
}
PX_CATCH(nullptr)

KyURLRef KyURLCreateWithFileSystemPath(
    KyAllocatorRef, KyStringRef inPath, KyURLPathStyle inStyle, Boolean inIsDirectory)
try {
    return inStyle == kKyURLPOSIXPathStyle ? MakeFileURL(ToUTF8(inPath), inIsDirectory).Leak() : nullptr;
}
PX_CATCH(nullptr)

KyURLRef KyURLCreateFromFileSystemRepresentation(
    KyAllocatorRef, const UInt8* inPath, KyIndex inLength, Boolean inIsDirectory)
try {
    return MakeFileURL(TextOf(BytesOf(inPath, inLength)), inIsDirectory).Leak();
}
PX_CATCH(nullptr)

KyURLRef KyURLCreateCopyAppendingPathComponent(
    KyAllocatorRef, KyURLRef inURL, KyStringRef inComponent, Boolean inIsDirectory)
try {
    if (inURL == nullptr || inComponent == nullptr)
        return nullptr;
    Pieces pieces = inURL->fPieces;
    // Exactly one slash is put in if the path lacks one. A query or fragment stays behind the
    // longer path, since it is a piece of its own.
    if (!pieces.path.ends_with('/'))
        pieces.path += '/';
    // Slashes are kept, so a component of a/b adds two levels.
    pieces.path += Escaped(ToUTF8(inComponent), true);
    if (inIsDirectory && !pieces.path.ends_with('/'))
        pieces.path += '/';
    return New<OpaqueKyURL>(std::move(pieces));
}
PX_CATCH(nullptr)

KyStringRef KyURLGetString(KyURLRef inURL)
try {
    // The URL keeps the reference, so the string lasts as long as the URL unless the caller
    // retains it.
    return inURL != nullptr ? inURL->fText.Get() : nullptr;
}
PX_CATCH(nullptr)

KyStringRef KyURLCopyFileSystemPath(KyURLRef inURL, KyURLPathStyle inStyle)
try {
    return inStyle == kKyURLPOSIXPathStyle ? CopyUnlessEmpty(PlainPath(inURL).native()) : nullptr;
}
PX_CATCH(nullptr)

Boolean KyURLGetFileSystemRepresentation(KyURLRef inURL, Boolean, UInt8* outBuffer, KyIndex inBufferSize)
try {
    const auto path = FilePath(inURL);
    // Equal sizes fail too, as the terminator needs a byte: a path of 10 bytes takes a buffer of
    // 11.
    if (!path || outBuffer == nullptr || path->native().size() >= ToSize(inBufferSize))
        return false;
    std::memcpy(outBuffer, path->c_str(), path->native().size() + 1);
    return true;
}
PX_CATCH(false)

KyURLRef KyURLCreateFromFSRef(KyAllocatorRef, const FSRef* inRef)
try {
    char path[PATH_MAX];
    if (FSRefMakePath(inRef, reinterpret_cast<UInt8*>(path), sizeof(path)) != noErr)
        return nullptr;
    std::error_code error;
    // The disk decides whether the URL gets its final slash; if it cannot be asked, the path
    // counts as no directory.
    return MakeFileURL(path, fs::is_directory(path, error)).Leak();
}
PX_CATCH(nullptr)

Boolean KyURLGetFSRef(KyURLRef inURL, FSRef* outRef)
try {
    const auto path = FilePath(inURL);
    return path && FSPathMakeRef(reinterpret_cast<const UInt8*>(path->c_str()), outRef, nullptr) == noErr;
}
PX_CATCH(false)

Boolean KyURLCreateDataAndPropertiesFromResource(
    KyAllocatorRef, KyURLRef inURL, KyDataRef* outData, KyDictionaryRef* outProperties, KyArrayRef, SInt32* outError)
try {
    // Cleared first, so that the caller finds null after any of the early failures in
    // ReadResource.
    StoreIfWanted(outData, nullptr);
    const SInt32 status = ReadResource(inURL, outData);
    if (outProperties != nullptr)
        *outProperties = status == noErr ? MakeDictionary().Leak() : nullptr;
    // Stored on success as well, where it is noErr.
    StoreIfWanted(outError, status);
    return status == noErr;
}
PX_CATCH(false)
