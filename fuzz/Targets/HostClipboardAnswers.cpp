// What another program of the X host sends as the answer to a paste of ours: values of the property that the answer
// comes in, of any type, whole or cut short, one answer whole or announced as coming in increments and then piece by
// piece; then taken as the form asked for, and made into the clipboard's flavours, as a paste from the host does.

#include "FuzzTarget.h"

#include "WindowServer/X11/SelectionData.h"

#include <array>

namespace {

using WindowServer::X11::AnswerReceiver;
using WindowServer::X11::SelectionTarget;

constexpr size_t kValueCount = 8;
/// A byte of the controls for each value: its type, whether it was cut short, and whether its bytes are a part
/// repeated, which reaches the most that an answer may hold.
constexpr UInt8 kTypeMask = 0x0F;
constexpr UInt8 kIsCut = 0x40;
constexpr UInt8 kIsRepeated = 0x80;
/// The control after the values' names the form asked for.
constexpr size_t kFormControl = kValueCount;

constexpr std::array<std::optional<SelectionTarget>, 8> kTypes { SelectionTarget::Image, SelectionTarget::Increments,
    SelectionTarget::UTF8, SelectionTarget::String, SelectionTarget::RichText, SelectionTarget::Targets,
    SelectionTarget::PlainUTF8, std::nullopt };
constexpr std::array<SelectionTarget, 5> kForms { SelectionTarget::Image, SelectionTarget::UTF8,
    SelectionTarget::String, SelectionTarget::RichText, SelectionTarget::Targets };

UInt8 ControlAt(ByteSpan inControls, size_t inIndex)
{
    return inIndex < inControls.size() ? inControls[inIndex] : 0;
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 1 + kValueCount);
    const ByteSpan controls = parts[0];
    AnswerReceiver receiver;
    auto state = AnswerReceiver::State::kWaiting;
    for (size_t index = 0; index < kValueCount && state == AnswerReceiver::State::kWaiting; ++index) {
        const UInt8 control = ControlAt(controls, index);
        const ByteSpan part = parts[1 + index];
        const std::vector<UInt8> repeated = (control & kIsRepeated) != 0 ? RepeatedBytes(part) : std::vector<UInt8>();
        state = receiver.Take(kTypes[(control & kTypeMask) % kTypes.size()],
            (control & kIsRepeated) != 0 ? ByteSpan(repeated) : part, (control & kIsCut) == 0);
    }
    if (state != AnswerReceiver::State::kWhole)
        return;
    WindowServer::X11::ReceivedAnswer answer = receiver.TakeAnswer();
    WindowServer::X11::ListedAtoms(answer);
    HostClipboardContents contents;
    WindowServer::X11::TakeIntoContents(
        kForms[ControlAt(controls, kFormControl) % kForms.size()], std::move(answer), contents);
    FlavorsFromHost(contents);
}

std::vector<UInt8> Seed(std::vector<UInt8> inControls, const std::vector<std::string>& inValues)
{
    inControls.resize(kFormControl + 1);
    std::vector<std::vector<UInt8>> parts { std::move(inControls) };
    for (size_t index = 0; index < kValueCount; ++index) {
        const std::string value = index < inValues.size() ? inValues[index] : std::string();
        parts.emplace_back(value.begin(), value.end());
    }
    return JoinParts(parts);
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::string signature("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    const std::string count(4, '\x06');
    const std::string targets("\x01\0\0\0\x02\0\0\0", 8);
    constexpr UInt32 kNineMegabyteUnits = 9 << 20;
    const std::vector<UInt8> repeated = RepeatedInput(kNineMegabyteUnits, "", "x", "");
    const std::string nineMegabytes(repeated.begin(), repeated.end());
    return {
        // An image whole, and one in three pieces and the empty one that ends them.
        Seed({ 0 }, { signature }),
        Seed({ 1, 0, 0, 0, 0 }, { count, signature.substr(0, 5), signature.substr(5, 5), signature.substr(10), "" }),
        // Text in UTF-8 and in Latin-1, taken as text, and rich text in increments taken as an image.
        Seed({ 2, 0, 0, 0, 0, 0, 0, 0, 1 }, { "h\xC3\xA9llo\r\nw\xF0\x9F\x98\x80rld" }),
        Seed({ 3, 0, 0, 0, 0, 0, 0, 0, 2 }, { "caf\xE9" }),
        Seed({ 1, 4, 4, 0 }, { count, "{\\rtf1 ", "a}", "" }),
        // A list of targets, a value cut short, and pieces that repeat past the most that an answer holds.
        Seed({ 5, 0, 0, 0, 0, 0, 0, 0, 4 }, { targets }),
        Seed({ kIsCut }, { signature }),
        Seed({ 1, kIsRepeated, kIsRepeated, 0 }, { count, nineMegabytes, nineMegabytes, "" }),
    };
}

}

PLEXA_FUZZ_TARGET(HostClipboardAnswers, Run, Seeds);
