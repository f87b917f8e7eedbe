// The forms in which the clipboard's contents cross to and from the host's other programs.

#include "WindowServer/X11/SelectionData.h"

#include "Kybase/Strings.h"

#include <cstring>
#include <utility>

namespace WindowServer::X11 {

namespace {

constexpr std::pair<SelectionTarget, std::string_view> kTargetNames[] = {
    { SelectionTarget::Targets, "TARGETS" },
    { SelectionTarget::Timestamp, "TIMESTAMP" },
    { SelectionTarget::UTF8, "UTF8_STRING" },
    { SelectionTarget::PlainUTF8, "text/plain;charset=utf-8" },
    { SelectionTarget::Text, "TEXT" },
    { SelectionTarget::String, "STRING" },
    { SelectionTarget::RichText, "text/rtf" },
    { SelectionTarget::Image, "image/png" },
    { SelectionTarget::Increments, "INCR" },
};

constexpr char kCarriageReturn = '\r', kLineFeed = '\n';

/// The text with each line end, a carriage return with or without a line feed after it, as the line feed that the
/// host's programs end their lines with.
std::string WithLineFeeds(std::string_view inText)
{
    std::string text;
    text.reserve(inText.size());
    for (size_t index = 0; index < inText.size(); ++index) {
        if (inText[index] != kCarriageReturn) {
            text += inText[index];
            continue;
        }
        text += kLineFeed;
        if (index + 1 < inText.size() && inText[index + 1] == kLineFeed)
            ++index;
    }
    return text;
}

}

std::string_view NameOf(SelectionTarget inTarget)
{
    return std::ranges::find(kTargetNames, inTarget, &std::pair<SelectionTarget, std::string_view>::first)->second;
}

std::vector<SelectionTarget> OfferedTargets(const HostClipboardContents& inContents)
{
    std::vector offered { SelectionTarget::Targets, SelectionTarget::Timestamp };
    // Text is offered, empty as it may be, unless rich text or an image is.
    if (!inContents.text.empty() || (!inContents.richText && !inContents.image)) {
        offered.insert(offered.end(), { SelectionTarget::UTF8, SelectionTarget::PlainUTF8, SelectionTarget::Text });
        if (Latin1FromUTF8(inContents.text))
            offered.push_back(SelectionTarget::String);
    }
    if (inContents.richText)
        offered.push_back(SelectionTarget::RichText);
    if (inContents.image)
        offered.push_back(SelectionTarget::Image);
    return offered;
}

std::optional<SelectionAnswer> AnswerFor(SelectionTarget inTarget, const HostClipboardContents& inContents)
{
    if (std::ranges::count(OfferedTargets(inContents), inTarget) == 0)
        return std::nullopt;
    const std::string text = WithLineFeeds(inContents.text);
    switch (inTarget) {
    case SelectionTarget::UTF8:
    case SelectionTarget::Text: return SelectionAnswer { SelectionTarget::UTF8, ToVector(BytesOf(text)) };
    case SelectionTarget::PlainUTF8: return SelectionAnswer { inTarget, ToVector(BytesOf(text)) };
    case SelectionTarget::String: return SelectionAnswer { inTarget, *Latin1FromUTF8(text) };
    case SelectionTarget::RichText: return SelectionAnswer { inTarget, *inContents.richText };
    case SelectionTarget::Image: return SelectionAnswer { inTarget, *inContents.image };
    case SelectionTarget::Targets:
    case SelectionTarget::Timestamp:
    case SelectionTarget::Increments: return std::nullopt;
    }
    return std::nullopt;
}

std::string TextOfAnswer(SelectionTarget inType, ByteSpan inBytes)
{
    if (inType == SelectionTarget::String)
        return UTF8FromLatin1(inBytes);
    return Kybase::ToUTF8(Kybase::FromUTF8(TextOf(inBytes)));
}

AnswerReceiver::State AnswerReceiver::Take(std::optional<SelectionTarget> inType, ByteSpan inBytes, bool inIsWhole)
{
    if (fState != State::kWaiting)
        return fState;
    if (!inIsWhole)
        return fState = State::kRefused;
    if (!fComesInPieces) {
        if (inType == SelectionTarget::Increments) {
            fComesInPieces = true;
            return fState;
        }
        fAnswer = { inType, ToVector(inBytes) };
        return fState = State::kWhole;
    }
    if (inBytes.empty())
        return fState = State::kWhole;
    if (fAnswer.bytes.size() + inBytes.size() > kLargestTransfer)
        return fState = State::kRefused;
    fAnswer.type = inType;
    fAnswer.bytes.insert(fAnswer.bytes.end(), inBytes.begin(), inBytes.end());
    return fState;
}

std::vector<UInt32> ListedAtoms(const ReceivedAnswer& inAnswer)
{
    if (inAnswer.type != SelectionTarget::Targets)
        return {};
    std::vector<UInt32> atoms(inAnswer.bytes.size() / sizeof(UInt32));
    if (!atoms.empty())
        std::memcpy(atoms.data(), inAnswer.bytes.data(), atoms.size() * sizeof(UInt32));
    return atoms;
}

bool TakeIntoContents(SelectionTarget inForm, ReceivedAnswer inAnswer, HostClipboardContents& ioContents)
{
    const bool isText = inForm == SelectionTarget::UTF8 || inForm == SelectionTarget::String;
    if (isText && (inAnswer.type == SelectionTarget::UTF8 || inAnswer.type == SelectionTarget::String)) {
        ioContents.text = TextOfAnswer(*inAnswer.type, inAnswer.bytes);
        return true;
    }
    if (isText || inAnswer.type != inForm)
        return false;
    if (inForm == SelectionTarget::RichText)
        ioContents.richText = std::move(inAnswer.bytes);
    else if (inForm == SelectionTarget::Image)
        ioContents.image = std::move(inAnswer.bytes);
    else
        return false;
    return true;
}

}
