// The rich-text bundle's own model: text in UTF-16 with one style per stretch, the document's information, and
// the reading and writing of rich text and of its flattened form with attachments.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace RichText {

struct Color {
    double red = 0, green = 0, blue = 0;
    bool operator==(const Color&) const = default;
};

/// The look of a stretch of text, or an attachment that stands for one character.
struct Style {
    std::string fontName;
    /// The kind of the font as the font table gives it ("serif", "sans-serif", "monospace", "cursive" or "fantasy"),
    /// for a reader that lacks the font itself.
    std::string fontKind;
    double pointSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<Color> foreground;
    std::optional<Color> background;
    /// 0 left, 1 right, 2 centre, 3 justified.
    int alignment = 0;
    std::vector<double> tabStops;
    /// How far kerning is held back, 0 (kern fully) to 1 (not at all); none when the text does not say.
    std::optional<double> kerningInhibit;
    /// Whether ligatures may be formed; none when the text does not say.
    std::optional<bool> ligatures;
    std::string attachment;
    bool operator==(const Style&) const = default;
};

struct Run {
    uint32_t location = 0;
    uint32_t length = 0;
    Style style;
};

struct Document {
    std::u16string text;
    std::vector<Run> runs;
    /// The document's information, by the bundle's keys.
    std::map<std::string, std::u16string> info;
    /// The data of each attachment, by name.
    std::map<std::string, std::vector<uint8_t>> attachments;
};

/// The name of the text inside a package or a flattened document.
inline constexpr char kTextEntryName[] = "text.rtf";

/// Whether a package holds a file of that name beside its rich text.
using FileCheck = std::function<bool(const std::string& inName)>;

/// Reads rich text; false when the bytes are not rich text or break its rules. With a file check the text comes from
/// a package, whose other programs may name an attached file in a group of their own: such a group becomes an
/// attachment of that file, and the one character that stands for it beside the group is dropped.
/// Pictures in a \\pict group (PNG or JPEG) become attachments named "image<n>.png" or "image<n>.jpg".
bool Read(std::span<const uint8_t> inBytes, Document* outDocument, const FileCheck& inHasFile = {});

/// Where an attachment's data goes: into files beside the text, which names them, or into the text itself, as rich
/// text in one file carries them: PNG and JPEG pictures as pictures that other programs show, any other data in the
/// group that names the attachment, which other programs pass over.
enum class Attachments {
    Named,
    Inside
};
std::string Write(const Document& inDocument, Attachments inAttachments = Attachments::Named);

/// The flattened form: rich text and its attachments in one versioned, bounds-checked block.
bool ReadFlattened(std::span<const uint8_t> inBytes, Document* outDocument);
std::vector<uint8_t> WriteFlattened(const Document& inDocument);

/// A name that is a plain file name: not empty, no separator or NUL, not "." or "..".
bool IsPlainFileName(const std::string& inName);

}
