// Texts of the sizes that no small input reaches: a head, a unit repeated and a tail, as millions of line breaks,
// megabytes of right-to-left marks or one word of megabytes, set into a text object as data of a type or read from a
// file of its kind, laid out, asked for and written again.

#include "FuzzTarget.h"

#include "Support/Ref.h"

#include <Platform/KyData.h>
#include <Platform/KyURL.h>
#include <Plexa/UnicodeTextObjects.h>

#include <array>
#include <string>
#include <string_view>

namespace {

/// The first byte: the form, and whether the text comes from a file.
constexpr UInt8 kFromFile = 0x80;

struct Form {
    RUVDataType type;
    std::string_view fileName;
};
constexpr std::array<Form, 4> kForms { {
    { 'utxt', "text.utxt" },
    { 'TEXT', "text.txt" },
    { 'RTF ', "text.rtf" },
    { 'rozo', "text.rozo" },
} };

void Read(RUVObject inObject, UInt8 inMode, const Form& inForm, ByteSpan inText)
{
    if ((inMode & kFromFile) == 0) {
        RUVSetData(inObject, inForm.type, inText.data(), inText.size(), 0, kRUVEndOffset);
        return;
    }
    const std::string path = WriteScratchFile(std::string(inForm.fileName), inText);
    const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.c_str()), KyIndex(path.size()), false));
    RUVSetDataFromKyURLRef(inObject, url.Get(), 0, kRUVEndOffset);
}

void Run(ByteSpan inInput)
{
    if (inInput.empty())
        return;
    const UInt8 mode = inInput[0];
    const Form& form = kForms[(mode & ~kFromFile) % kForms.size()];
    const std::vector<UInt8> text = RepeatedBytes(inInput.subspan(1));
    const RUVObject object = KeptTextObject();
    Read(object, mode, form, text);
    RUVRecalcTextLayout(object);
    if (Handle got = nullptr; RUVGetData(object, 0, kRUVEndOffset, &got) == noErr && got != nullptr)
        DisposeHandle(got);
    if (KyDataRef written = nullptr;
        RUVFlattenObjectToKyDataRef(object, 'rozo', &written) == noErr && written != nullptr)
        KyRelease(written);
    RUVSetData(object, 'utxt', nullptr, 0, 0, kRUVEndOffset);
    RUVClearUndo(object);
}

std::vector<UInt8> Seed(
    UInt8 inMode, UInt32 inCount, std::string_view inHead, std::string_view inUnit, std::string_view inTail = {})
{
    std::vector<UInt8> seed { inMode };
    const std::vector<UInt8> repeated = RepeatedInput(inCount, inHead, inUnit, inTail);
    seed.insert(seed.end(), repeated.begin(), repeated.end());
    return seed;
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr UInt32 kUnits = 100'000;
    // UTF-16 in this machine's order: a carriage return, and a right-to-left mark before a letter.
    constexpr std::string_view kReturn { "\r\0", 2 };
    constexpr std::string_view kMarkAndLetter { "\x0F\x20"
                                                "a\0",
        4 };
    return {
        Seed(0, kUnits, {}, kReturn),
        Seed(1 | kFromFile, kUnits, {}, "\r"),
        Seed(0, kUnits, {}, kMarkAndLetter),
        Seed(2, kUnits, "{\\rtf1 ", "abcdefghij", "}"),
        Seed(0 | kFromFile, kUnits, "\xFF\xFE", kMarkAndLetter),
    };
}

}

PLEXA_FUZZ_TARGET(TextCounts, Run, Seeds);
