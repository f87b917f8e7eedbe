// A text box drawn with a caller's options: any option bits with any flush, justification and rotation, and raw
// option tags of any count, known or not, with any value words.

#include "FuzzTarget.h"

#include "Dozazirudu/Unicode/TextBox.h"

#include <cstring>

namespace {

/// The tags whose words are values; the others carry references, which a caller must get right.
constexpr RUVTextBoxOptionTag kValueTags[] = { kRUVTextBoxFlushTag, kRUVTextBoxJustificationTag,
    kRUVTextBoxFontSubstitutionTag, kRUVTextBoxRotationTag, kRUVTextBoxVerticalTag, kRUVTextBoxUpdateBoundsTag,
    kRUVTextBoxDrawTag, kRUVTextBoxWrapTag, kRUVTextBoxStyleTag, 'junk' };
constexpr size_t kMaxTags = 64;
/// Option bits without the drawing context, whose word is a reference.
constexpr RUVTextBoxOptions kValueOptions = ~RUVTextBoxOptions(kRUVTextBoxOptionsContext);

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 3);
    BigEndianReader options(parts[0]);
    RUVTextBoxOptionsData data {};
    data.optionTags = options.Read<UInt32>() & kValueOptions;
    data.flushness = options.Read<SInt32>();
    data.justification = options.Read<SInt32>();
    data.rotation = options.Read<SInt32>();
    BigEndianReader raw(parts[1]);
    std::vector<RUVTextBoxOptionTag> tags;
    std::vector<intptr_t> words;
    while (tags.size() < kMaxTags && raw.Remaining() >= 5) {
        tags.push_back(kValueTags[raw.Read<UInt8>() % std::size(kValueTags)]);
        const SInt32 word = raw.Read<SInt32>();
        // A style is a reference that only the caller can hand over: the input names none.
        words.push_back(tags.back() == kRUVTextBoxStyleTag ? 0 : word);
    }
    std::u16string text(parts[2].size() / 2, u' ');
    CopyBytes(text.data(), parts[2].data(), text.size() * 2);

    UseDrawingPort();
    Rect box { 0, 0, 40, 60 };
    RUVDrawUnicodeTextBox(
        reinterpret_cast<const UniChar*>(text.data()), static_cast<UniCharCount>(text.size()), &box, nullptr, &data);

    const RUVTextBoxParams params { static_cast<ItemCount>(tags.size()), tags.data(), words.data() };
    RUVTextBoxObject object;
    Rect rawBox { 0, 0, 40, 60 };
    if (!text.empty()
        && object.ITextBoxObject(reinterpret_cast<const UniChar*>(text.data()), text.size(), &rawBox, nullptr, &params)
            == noErr)
        object.DrawText(static_cast<UniCharCount>(text.size()), &rawBox);
}

std::vector<UInt8> Options(UInt32 inBits, SInt32 inFlush, SInt32 inJustification, SInt32 inRotation)
{
    BigEndianWriter writer;
    writer.Write<UInt32>(inBits).Write<SInt32>(inFlush).Write<SInt32>(inJustification).Write<SInt32>(inRotation);
    return BytesOf(writer);
}

std::vector<UInt8> Text(std::u16string_view inText)
{
    std::vector<UInt8> bytes(inText.size() * 2);
    CopyBytes(bytes.data(), inText.data(), bytes.size());
    return bytes;
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::vector<UInt8> tags { 0, 0x20, 0, 0, 0, 3, 0, 0x5A, 0, 0, 4, 0, 0, 0, 1, 9, 0x12, 0x34, 0x56, 0x78 };
    return {
        JoinParts({ Options(kRUVTextBoxOptionsFlush, 0x20000000, 0, 0), {}, Text(u"centred words in a box") }),
        JoinParts({ Options(kRUVTextBoxOptionsRotation | kRUVTextBoxOptionsFontSubstitution, 0, 0, 90 << 16), tags,
            Text(u"turned\u05D0\u05D1") }),
        JoinParts({ Options(kRUVTextBoxOptionsVertical | kRUVTextBoxOptionsNoWrap, 0, 0x40000000, 0), tags,
            Text(u"縦書きの文字") }),
    };
}

}

PLEXA_FUZZ_TARGET(TextBoxOptions, Run, Seeds);
