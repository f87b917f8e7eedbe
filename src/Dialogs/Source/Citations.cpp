// Replacing the citations "^0" to "^3" of a dialog text by the parameter texts, depth first.
#include "Dialogs/Citations.h"
#include "Dialogs/DialogRecord.h"
#include "Dialogs/Source/ParamText.h"

#include "Support/ByteStream.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr UInt8 kCaret = '^';
constexpr SInt16 kLargestCitationCount = 10;
constexpr size_t kLargestStringLength = 255;

/// The substitution's context: the citations and the current script's parse table. The result is built in one pass
/// into a buffer of its own, so that each citation costs only its own length.
struct SSSS {
    std::vector<UInt8> s;
    SInt16 numCites;
    const ConstStr255Param* pcl;
    CharByteTable table;
};

/// The offset of the next caret from a position before an end, stepping over two-byte characters; the end when none.
size_t FindCaret(const SSSS& inContext, ByteSpan inText, size_t inPosition)
{
    for (size_t position = inPosition; position < inText.size(); ++position) {
        const UInt8 byte = inText[position];
        if (inContext.table[byte] != 0)
            ++position;
        else if (byte == kCaret)
            return position;
    }
    return inText.size();
}

void Append(SSSS& ioContext, ByteSpan inText)
{
    ioContext.s.insert(ioContext.s.end(), inText.begin(), inText.end());
}

/// Appends the text with its citations replaced, and those of what it puts in, except the ones replaced further up.
/// A mask of 0 leaves the text as it is.
void DepthFirstSubstitution(SSSS& ioContext, UInt16 inMask, ByteSpan inText)
{
    if (inMask == 0) {
        Append(ioContext, inText);
        return;
    }
    size_t position = 0;
    while (position < inText.size()) {
        const size_t caret = FindCaret(ioContext, inText, position);
        Append(ioContext, inText.subspan(position, caret - position));
        if (caret + 1 >= inText.size()) {
            Append(ioContext, inText.subspan(caret));
            return;
        }
        const auto digit = static_cast<SInt8>(inText[caret + 1] - '0');
        if (digit < 0 || digit >= ioContext.numCites) {
            Append(ioContext, inText.subspan(caret, 1));
            position = caret + 1;
            continue;
        }
        if ((inMask & (1u << digit)) != 0) {
            const ConstStr255Param citation = ioContext.pcl[digit];
            DepthFirstSubstitution(
                ioContext, static_cast<UInt16>(inMask & ~(1u << digit)), { citation + 1, citation[0] });
        }
        position = caret + 2;
    }
}

}

SInt32 DoDFS(Handle ioText, size_t inOffset, SInt16 inCount, const ConstStr255Param* inCitations)
{
    const SInt16 count = std::min(inCount, kLargestCitationCount);
    UInt16 mask = 0;
    for (SInt16 index = 0; index < count; ++index) {
        if (inCitations[index] != nullptr)
            mask = static_cast<UInt16>(mask | 1u << index);
    }
    SSSS context { {}, count, inCitations, {} };
    if (!FillParseTable(context.table, smCurrentScript))
        return -1;
    const auto size = static_cast<size_t>(GetHandleSize(ioText));
    if (inOffset > size)
        return -1;
    if (mask == 0)
        return static_cast<SInt32>(size - inOffset);
    const ByteSpan text { reinterpret_cast<const UInt8*>(*ioText), size };
    Append(context, text.first(inOffset));
    DepthFirstSubstitution(context, mask, text.subspan(inOffset));
    if (PtrToXHand(context.s.data(), ioText, static_cast<Size>(context.s.size())) != noErr)
        return -1;
    return static_cast<SInt32>(context.s.size() - inOffset);
}

OSErr CitationsCH(Handle ioText, size_t inOffset, SInt16 inCount, const ConstStr255Param* inCitations)
{
    DoDFS(ioText, inOffset, inCount, inCitations);
    return noErr;
}

OSErr CitationsSH(StringHandle ioString, SInt16 inCount, const ConstStr255Param* inCitations)
{
    auto text = reinterpret_cast<Handle>(ioString);
    const SInt32 length = DoDFS(text, 1, inCount, inCitations);
    if (length != -1 && GetHandleSize(text) > 0)
        (*ioString)[0] = static_cast<UInt8>(std::min<SInt32>(length, kLargestStringLength));
    return noErr;
}

OSErr Cite4(StringHandle ioString, ConstStr255Param inCite0, ConstStr255Param inCite1, ConstStr255Param inCite2,
    ConstStr255Param inCite3)
{
    const std::array<ConstStr255Param, kParamTextCount> citations { inCite0, inCite1, inCite2, inCite3 };
    return CitationsSH(ioString, kParamTextCount, citations.data());
}

void ReplaceCitations(Handle ioText)
{
    std::array<ConstStr255Param, kParamTextCount> citations {};
    for (SInt16 index = 0; index < kParamTextCount; ++index) {
        if (const StringHandle stored = GetParamTextString(index))
            citations[static_cast<size_t>(index)] = *stored;
    }
    CitationsCH(ioText, 0, kParamTextCount, citations.data());
}
