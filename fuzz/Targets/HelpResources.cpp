// Help content read from an application's resources: string lists, strings and texts of any bytes, at any index, and
// an edit record whose length says more than its text holds.

#include "FuzzTarget.h"
#include "HelpTags/HelpContent.h"

#include <cstring>

namespace {

// Builds help text from five kinds of content: a string list, a string and a text from resources,
// a Pascal string, and an edit record. The input supplies the resources' bytes, the list index and
// the record's length. Each resulting string is released at once, as only the making of it is
// exercised.
constexpr ResID kID = 128;

KyStringRef TextOf(OSType inType, const void* inUnion, size_t inSize)
{
    HMHelpContentRec content {};
    content.content[0].contentType = inType;
    // The caller's bytes go to the start of the union, so they must be of the member that inType
    // selects and no larger than the union.
    memcpy(&content.content[0].u, inUnion, inSize);
    return CreateHelpText(&content, 0);
}

void Release(KyStringRef inText)
{
    if (inText != nullptr)
        KyRelease(inText);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 5);
    BigEndianReader numbers(parts[3]);
    const auto index = numbers.Read<SInt16>();
    const auto length = numbers.Read<SInt16>();
    const ResourceFileScope file(
        { EntryOf('STR#', kID, parts[0]), EntryOf('STR ', kID, parts[1]), EntryOf('TEXT', kID, parts[2]) });
    if (!file.IsOpen())
        return;
    const HMStringResType entry { kID, index };
    Release(TextOf(kHMStringResContent, &entry, sizeof(entry)));
    Release(TextOf(kHMStrResContent, &kID, sizeof(kID)));
    Release(TextOf(kHMTextResContent, &kID, sizeof(kID)));
    // The zeroed array has 256 bytes, so even a length byte of 255 with little text behind it
    // stays inside.
    Str255 pascal {};
    if (!parts[4].empty())
        CopyBytes(pascal, parts[4].data(), std::min(parts[4].size(), sizeof(pascal)));
    Release(TextOf(kHMPascalStrContent, pascal, sizeof(pascal)));

    const Handle record = NewHandleClear(sizeof(TERec));
    const Handle text = NewHandle(Size(parts[4].size()));
    if (record != nullptr && text != nullptr) {
        if (!parts[4].empty())
            CopyBytes(*text, parts[4].data(), parts[4].size());
        // This pointer goes straight into the handle's block, so it is used only for the two
        // assignments, before any call that could move memory.
        auto* edit = reinterpret_cast<TERec*>(*record);
        edit->hText = text;
        edit->teLength = length;
        const auto handle = reinterpret_cast<TEHandle>(record);
        Release(TextOf(kHMTEHandleContent, &handle, sizeof(handle)));
    }
    if (text != nullptr)
        DisposeHandle(text);
    if (record != nullptr)
        DisposeHandle(record);
}

std::vector<UInt8> Bytes(std::string_view inText)
{
    return std::vector<UInt8>(inText.begin(), inText.end());
}

std::vector<std::vector<UInt8>> Seeds()
{
    BigEndianWriter numbers;
    numbers.Write<SInt16>(2).Write<SInt16>(3);
    BigEndianWriter beyond;
    // Index 9 and length 3000 go with a list that claims nine strings but ends after a length byte
    // of 200, and with an edit text of two bytes.
    beyond.Write<SInt16>(9).Write<SInt16>(3000);
    const std::vector<UInt8> list { 0, 2, 3, 'O', 'n', 'e', 3, 'T', 'w', 'o' };
    return {
        JoinParts({ list, Bytes("\x05Hello"), Bytes("Some text"), BytesOf(numbers), Bytes("\x04help") }),
        JoinParts({ { 0, 9, 200 }, Bytes("\xC8short"), {}, BytesOf(beyond), Bytes("ab") }),
    };
}

}

PLEXA_FUZZ_TARGET(HelpResources, Run, Seeds);
