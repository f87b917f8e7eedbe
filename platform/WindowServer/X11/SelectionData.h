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
    Image
};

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

}
