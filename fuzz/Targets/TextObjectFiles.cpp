// A text object's documents as files of outside bytes: a rich-text bundle whose text and attachment are the input's,
// a rich text, own-format, plain or UTF-16 file, read by its name or with a document type the file may not be of,
// then asked for its text in every form, and read from its file again.

#include "FuzzTarget.h"

#include "Support/KyValues.h"
#include "Support/Ref.h"

#include <Platform/KyData.h>
#include <Platform/KyURL.h>
#include <Plexa/TextDocumentKeys.h>
#include <Plexa/UnicodeTextObjects.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

/// The control part: the file's kind, how it is read, and the attachment's name.
enum ControlByte : size_t {
    kKindByte,
    kReadingByte,
    kAttachmentNameByte,
    kControlSize
};
enum Reading : UInt8 {
    kByName,
    kAsDocumentType,
    kReadingCount
};
constexpr std::string_view kBundleText = "text.rtf";

struct Kind {
    std::string_view name;
    bool isBundle;
    KyStringRef documentType;
};
const std::array<Kind, 6> kKinds { {
    { "document.rtfd", true, kRUVRTFDDocumentType },
    { "document.rtf", false, kRUVRTFDocumentType },
    { "document.rozo", false, kRUVZOREDocumentType },
    { "document.txt", false, kRUVPlainTextDocumentType },
    { "document.utxt", false, kRUVPlainTextDocumentType },
    { "document", false, kRUVRTFDocumentType },
} };
/// Names an attachment may have in the bundle, among them ones that would leave it.
constexpr std::array<std::string_view, 4> kAttachmentNames { "image1.PNGf", "sound.snd", "../outside.PNGf",
    "deeper/image.PNGf" };
constexpr std::array<RUVDataType, 4> kForms { 'rozo', 'RTF ', 'TEXT', 'utxt' };

/// Writes the document where the kind says, and answers its path.
std::string WriteDocument(
    const Kind& inKind, const std::array<UInt8, kControlSize>& inControl, ByteSpan inText, ByteSpan inAttachment)
{
    const std::string path = ScratchFolder() + "/" + std::string(inKind.name);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    if (!inKind.isBundle)
        return WriteScratchFile(std::string(inKind.name), inText);
    const std::string_view attachment = kAttachmentNames[inControl[kAttachmentNameByte] % kAttachmentNames.size()];
    std::filesystem::create_directories((std::filesystem::path(path) / attachment).parent_path(), ignored);
    WriteScratchFile(std::string(inKind.name) + "/" + std::string(kBundleText), inText);
    WriteScratchFile(std::string(inKind.name) + "/" + std::string(attachment), inAttachment);
    return path;
}

void Read(RUVObject inObject, UInt8 inReading, const Kind& inKind, KyURLRef inURL)
{
    if (inReading % kReadingCount == kByName) {
        RUVSetDataFromKyURLRef(inObject, inURL, 0, kRUVEndOffset);
        return;
    }
    const auto options = MakeMutableDictionary();
    KyDictionarySetValue(options.Get(), kRUVDataOptionDocumentTypeKey, inKind.documentType);
    KyDictionaryRef attributes = nullptr;
    RUVReadFromKyURL(inObject, 0, kRUVEndOffset, options.Get(), inURL, &attributes);
    if (attributes != nullptr)
        KyRelease(attributes);
}

/// Asks for the text in every form, as a program that shows and saves it does.
void UseText(RUVObject inObject)
{
    Handle text = nullptr;
    if (RUVGetData(inObject, 0, kRUVEndOffset, &text) == noErr && text != nullptr)
        DisposeHandle(text);
    for (const RUVDataType form : kForms) {
        KyDataRef data = nullptr;
        if (RUVFlattenObjectToKyDataRef(inObject, form, &data) == noErr && data != nullptr)
            KyRelease(data);
    }
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 3);
    std::array<UInt8, kControlSize> control {};
    CopyBytes(control.data(), parts[0].data(), std::min(parts[0].size(), control.size()));
    const Kind& kind = kKinds[control[kKindByte] % kKinds.size()];
    const std::string path = WriteDocument(kind, control, parts[1], parts[2]);
    const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.c_str()), KyIndex(path.size()), kind.isBundle));
    const RUVObject object = KeptTextObject();
    Read(object, control[kReadingByte], kind, url.Get());
    UseText(object);
    RUVRevert(object);
    UseText(object);
    RUVSetData(object, 'utxt', nullptr, 0, 0, kRUVEndOffset);
    RUVClearUndo(object);
}

std::vector<UInt8> Bytes(std::string_view inText)
{
    return std::vector<UInt8>(inText.begin(), inText.end());
}

std::vector<std::vector<UInt8>> Seeds()
{
    const auto seed = [](UInt8 inKind, UInt8 inReading, std::string_view inText, std::vector<UInt8> inAttachment) {
        return JoinParts({ { inKind, inReading, 0 }, Bytes(inText), std::move(inAttachment) });
    };
    const std::string_view rtf = "{\\rtf1 {\\b bold} plain\\par}";
    const std::string_view attached = "{\\rtf1 before {\\*\\pxattachment image1.PNGf} after\\par}";
    const std::vector<UInt8> utf16 { 0xFE, 0xFF, 0, 'h', 0, 'i', 0x20, 0x0F, 0x05, 0xD0 };
    std::vector<UInt8> own;
    KyDataRef flattened = nullptr;
    RUVSetData(KeptTextObject(), 'TEXT', "own format", 10, 0, kRUVEndOffset);
    if (RUVFlattenObjectToKyDataRef(KeptTextObject(), 'rozo', &flattened) == noErr)
        own = TakeDataBytes(flattened);
    // A paragraph of right-to-left marks, which take no room, and a word far longer than a line.
    std::vector<UInt8> marks { 0xFF, 0xFE };
    constexpr size_t kLongParagraph = 30'000;
    for (size_t mark = 0; mark < kLongParagraph; ++mark)
        marks.insert(marks.end(), { 0x0F, 0x20 });
    const std::string word = "{\\rtf1 " + std::string(kLongParagraph, 'w') + "}";
    return {
        seed(4, kByName, std::string_view(reinterpret_cast<const char*>(marks.data()), marks.size()), {}),
        seed(1, kAsDocumentType, word, {}),
        seed(0, kByName, attached, Bytes("\x89PNG\r\n\x1A\n")),
        seed(0, kAsDocumentType, rtf, {}),
        seed(1, kByName, rtf, {}),
        seed(2, kByName, std::string_view(reinterpret_cast<const char*>(own.data()), own.size()), {}),
        seed(3, kAsDocumentType, "plain\rtext\r\n", {}),
        seed(4, kByName, std::string_view(reinterpret_cast<const char*>(utf16.data()), utf16.size()), {}),
    };
}

}

PLEXA_FUZZ_TARGET(TextObjectFiles, Run, Seeds);
