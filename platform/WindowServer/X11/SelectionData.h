// The forms in which the clipboard's contents cross to and from the host's other programs, apart from the wire.
#pragma once

#include "Services/Pasteboard/HostClipboard.h"

#include <string_view>

namespace WindowServer::X11 {

enum class SelectionTarget {
    Targets,
    Timestamp,
    UTF8,
    PlainUTF8,
    Text,
    String,
    RichText,
    Image,
    /// The type of an answer that comes in pieces, not a form that can be asked for.
    Increments
};

/// The most that an answer to a request of ours may hold, whole or in pieces.
inline constexpr size_t kLargestTransfer = size_t { 16 } << 20;

/// The atom's name that stands for the target.
std::string_view NameOf(SelectionTarget inTarget);

/// What the contents can be had as, in the order of preference.
std::vector<SelectionTarget> OfferedTargets(const HostClipboardContents& inContents);

/// The contents in a form of data, and the type that it is sent as; nothing where they have no such form.
struct SelectionAnswer {
    SelectionTarget type;
    ByteVector bytes;
};
std::optional<SelectionAnswer> AnswerFor(SelectionTarget inTarget, const HostClipboardContents& inContents);

/// Text sent as the type, which is UTF-8 or Latin-1; what is malformed becomes the replacement character.
std::string TextOfAnswer(SelectionTarget inType, ByteSpan inBytes);

/// What an owner answered to a request of ours: the type, where it is one of ours, and the bytes.
struct ReceivedAnswer {
    std::optional<SelectionTarget> type;
    ByteVector bytes;
};

/// An answer that comes in as values of the property that it is put in: whole in the first, or announced there as
/// coming in increments, each piece a value of its own, the last of them empty.
class AnswerReceiver {
public:
    enum class State {
        kWaiting, ///< For the next piece.
        kWhole,
        kRefused, ///< A value was cut short, or the pieces ran past kLargestTransfer.
    };

    /// Takes the next value, of the type given where it is one of ours, and whether it was read to its end.
    State Take(std::optional<SelectionTarget> inType, ByteSpan inBytes, bool inIsWhole);
    /// The answer, once it is whole.
    ReceivedAnswer TakeAnswer() { return std::move(fAnswer); }

private:
    State fState = State::kWaiting;
    bool fComesInPieces = false;
    ReceivedAnswer fAnswer;
};

/// The atoms that an answer to a request for the targets lists; none where it is of another type.
std::vector<UInt32> ListedAtoms(const ReceivedAnswer& inAnswer);

/// Puts an answer to a request for the form into the contents, where its type is one that the form can be had as, and
/// says whether it did: text as UTF-8 or Latin-1, rich text and images only as themselves.
bool TakeIntoContents(SelectionTarget inForm, ReceivedAnswer inAnswer, HostClipboardContents& ioContents);

}
