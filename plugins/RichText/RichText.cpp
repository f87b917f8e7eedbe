// Rich text read into stretches of styled UTF-16 text, and written back; the flattened form with attachments.

#include "RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace RichText {

namespace {

constexpr size_t kMaxGroupDepth = 256;
constexpr size_t kMaxNameLength = 255;
constexpr char16_t kObjectChar = 0xFFFC;
constexpr int kDefaultHalfPoints = 24;
constexpr double kTwipsPerPoint = 20;
/// A PNG image: its signature, and where its header gives the width and the height, 32 bits each.
constexpr std::array<uint8_t, 8> kPNGSignature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
constexpr size_t kPNGWidthAt = 16, kPNGHeightAt = 20, kPNGHeaderEnd = 24;
/// A JPEG image begins with a marker of its start; its segments begin with a marker of two bytes and their 16-bit
/// length, and a frame header's segment gives the height and then the width, 16 bits each, after a byte of precision.
constexpr std::array<uint8_t, 2> kJPEGStart { 0xFF, 0xD8 };
constexpr uint8_t kJPEGMarker = 0xFF, kJPEGFirstFrame = 0xC0, kJPEGLastFrame = 0xCF;
/// The markers in the frame headers' range that stand for other segments.
constexpr std::array<uint8_t, 3> kJPEGFrameLookalikes { 0xC4, 0xC8, 0xCC };
constexpr size_t kJPEGMarkerSize = 2, kJPEGHeightAt = 5, kJPEGWidthAt = 7, kJPEGFrameEnd = 9;
/// A picture or an attachment's data is written in lines of this many bytes, as hexadecimal digits.
constexpr size_t kHexBytesPerLine = 64;
constexpr char kHexDigits[] = "0123456789abcdef";
/// The kerning inhibit is written in thousandths; other readers skip the word as they skip any they do not know.
constexpr double kKerningInhibitScale = 1000;
/// The characters 0x80 to 0x9F of the Western code page that differ from Latin-1; 0 where there is none.
constexpr std::array<char16_t, 32> kWesternHigh { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
    0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

/// The information destinations and the keys they fill.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kInfoKeys { {
    { "title", "BzTitleDocumentAttribute" },
    { "company", "BzCompanyDocumentAttribute" },
    { "subject", "BzSubjectDocumentAttribute" },
    { "author", "BzAuthorDocumentAttribute" },
    { "doccomm", "BzCommentDocumentAttribute" },
    { "operator", "BzEditorDocumentAttribute" },
    { "copyright", "BzCopyrightDocumentAttribute" },
} };

/// The words that stand for one character.
constexpr std::array<std::pair<std::string_view, char16_t>, 11> kSymbolWords { {
    { "tab", u'\t' },
    { "line", 0x2028 },
    { "emdash", 0x2014 },
    { "endash", 0x2013 },
    { "bullet", 0x2022 },
    { "lquote", 0x2018 },
    { "rquote", 0x2019 },
    { "ldblquote", 0x201C },
    { "rdblquote", 0x201D },
    { "emspace", 0x2003 },
    { "enspace", 0x2002 },
} };

/// A paragraph ends with the word "par", which stands for a line feed. The text may end a paragraph otherwise: the
/// word is then written after one of these, which other readers pass over, so that it reads back as it was written.
constexpr std::u16string_view kLineFeed = u"\n";
constexpr std::array<std::pair<std::string_view, std::u16string_view>, 3> kParagraphEnds { {
    { "pxcr", u"\r" },
    { "pxcrlf", u"\r\n" },
    { "pxps", u"\u2029" },
} };

/// The font families of a font table and the kinds of font that they stand for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kFontKinds { {
    { "froman", "serif" },
    { "fswiss", "sans-serif" },
    { "fmodern", "monospace" },
    { "fscript", "cursive" },
    { "fdecor", "fantasy" },
} };

/// The destinations whose content is not text of the document.
constexpr std::array<std::string_view, 9> kSkippedDestinations { "fonttbl", "colortbl", "stylesheet", "header",
    "footer", "fldinst", "listtable", "info", "nonshppict" };

/// The kinds of picture that a \\pict group may hold and become an attachment, and their files' extensions.
enum class PictureKind {
    None,
    PNG,
    JPEG
};
constexpr std::array<std::pair<std::string_view, PictureKind>, 2> kPictureWords { {
    { "pngblip", PictureKind::PNG },
    { "jpegblip", PictureKind::JPEG },
} };

/// UTF-8 of UTF-16 text; a lone surrogate becomes the replacement character.
std::string UTF8Of(std::u16string_view inText)
{
    std::string bytes;
    for (size_t index = 0; index < inText.size(); ++index) {
        char32_t code = inText[index];
        if (code >= 0xD800 && code < 0xDC00 && index + 1 < inText.size() && inText[index + 1] >= 0xDC00
            && inText[index + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (inText[++index] - 0xDC00);
        else if (code >= 0xD800 && code < 0xE000)
            code = 0xFFFD;
        if (code < 0x80) {
            bytes += static_cast<char>(code);
            continue;
        }
        const int trailing = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
        static constexpr std::array<unsigned char, 4> kLead { 0, 0xC0, 0xE0, 0xF0 };
        bytes += static_cast<char>(kLead[static_cast<size_t>(trailing)] | (code >> (6 * trailing)));
        for (int shift = 6 * (trailing - 1); shift >= 0; shift -= 6)
            bytes += static_cast<char>(0x80 | ((code >> shift) & 0x3F));
    }
    return bytes;
}

/// The unsigned big-endian number of that many bytes at the offset; the caller makes sure that they are there.
uint32_t BigEndian(const std::vector<uint8_t>& inBytes, size_t inAt, size_t inWidth)
{
    uint32_t value = 0;
    for (size_t index = 0; index < inWidth; ++index)
        value = value << 8 | inBytes[inAt + index];
    return value;
}

bool IsPNG(const std::vector<uint8_t>& inBytes)
{
    return inBytes.size() >= kPNGHeaderEnd && std::equal(kPNGSignature.begin(), kPNGSignature.end(), inBytes.begin());
}

bool IsJPEG(const std::vector<uint8_t>& inBytes)
{
    return inBytes.size() >= kJPEGStart.size() && std::equal(kJPEGStart.begin(), kJPEGStart.end(), inBytes.begin());
}

/// A JPEG image's width and height, from the first frame header among its segments; none where there is none.
std::optional<std::pair<uint32_t, uint32_t>> JPEGSize(const std::vector<uint8_t>& inBytes)
{
    for (size_t at = kJPEGStart.size(); at + kJPEGFrameEnd <= inBytes.size() && inBytes[at] == kJPEGMarker;) {
        const uint8_t marker = inBytes[at + 1];
        const bool isFrame = marker >= kJPEGFirstFrame && marker <= kJPEGLastFrame
            && std::ranges::find(kJPEGFrameLookalikes, marker) == kJPEGFrameLookalikes.end();
        if (isFrame)
            return std::pair { BigEndian(inBytes, at + kJPEGWidthAt, 2), BigEndian(inBytes, at + kJPEGHeightAt, 2) };
        at += kJPEGMarkerSize + BigEndian(inBytes, at + kJPEGMarkerSize, 2);
    }
    return std::nullopt;
}

enum class Destination {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Info,
    InfoEntry,
    Attachment,
    /// The text after a word of another program that may name a file of the package.
    FileName,
    /// A picture's data, in hexadecimal digits.
    Picture,
    /// The data of an attachment, in hexadecimal digits, inside the group that names it.
    AttachmentData
};

/// Bytes given in hexadecimal digits, two to a byte; other characters between them are passed over.
class HexBytes {
public:
    void Add(char16_t inChar)
    {
        const char* digit = inChar < 0x80 ? std::strchr(kHexDigits, std::tolower(static_cast<int>(inChar))) : nullptr;
        if (digit == nullptr || *digit == '\0')
            return;
        const auto value = static_cast<uint8_t>(digit - kHexDigits);
        if (!fNibble) {
            fNibble = value;
            return;
        }
        fBytes.push_back(static_cast<uint8_t>(*fNibble << 4 | value));
        fNibble.reset();
    }

    /// The bytes so far, which start anew.
    std::vector<uint8_t> Take()
    {
        fNibble.reset();
        return std::exchange(fBytes, {});
    }

private:
    std::vector<uint8_t> fBytes;
    std::optional<uint8_t> fNibble;
};

/// The character that may follow a group naming an attached file, standing for the file in other readers.
enum class StandIn {
    None,
    /// The group has just ended: the next character may be its stand-in.
    Expected,
    /// The last character is the stand-in, unless more text follows in its group.
    Held
};

struct State {
    Style style;
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    int skipAfterUnicode = 1;
    Destination destination = Destination::Text;
    std::string infoKey;
    /// Nothing but groups has come in this group yet.
    bool untouched = true;
    /// The file of the package that this group named, attached where the group ends.
    std::string attachedFile;
    /// This group named a file, or looked as if it did: where the document's text then ended.
    std::optional<size_t> namedFileUpTo;
    StandIn standIn = StandIn::None;
};

class Reader {
public:
    Reader(std::span<const uint8_t> inBytes, Document* outDocument, const FileCheck& inHasFile)
        : fBytes(inBytes)
        , fDocument(outDocument)
        , fHasFile(inHasFile)
    {
    }

    bool Run()
    {
        static constexpr std::string_view kStart = "{\\rtf";
        if (fBytes.size() < kStart.size() || std::memcmp(fBytes.data(), kStart.data(), kStart.size()) != 0)
            return false;
        while (fPosition < fBytes.size()) {
            const char byte = static_cast<char>(fBytes[fPosition++]);
            if (!Step(byte))
                return false;
            if (fStack.empty() && fStarted)
                break;
        }
        return fStarted;
    }

private:
    bool Step(char inByte)
    {
        switch (inByte) {
        case '{':
            if (fStack.size() >= kMaxGroupDepth)
                return false;
            OpenGroup();
            return true;
        case '}':
            if (fStack.empty())
                return false;
            EndGroup();
            return true;
        case '\\':
            if (!ControlWord())
                return false;
            if (!fStack.empty())
                Current().untouched = false;
            return true;
        case '\r':
        case '\n': return true;
        default:
            fGroupStart = false;
            if (fStack.empty())
                return true;
            Current().untouched = false;
            Character(static_cast<unsigned char>(inByte));
            return true;
        }
    }

    void OpenGroup()
    {
        State inner;
        if (!fStack.empty()) {
            State& outer = Current();
            if (outer.destination == Destination::FileName)
                EndFileName(outer, true);
            outer.standIn = StandIn::None;
            inner = outer;
            inner.untouched = true;
            inner.attachedFile.clear();
            inner.namedFileUpTo.reset();
        }
        fStack.push_back(std::move(inner));
        fStarted = true;
        fGroupStart = true;
    }

    State& Current() { return fStack.back(); }

    void EndGroup()
    {
        State& state = Current();
        if (state.destination == Destination::FileName)
            EndFileName(state, false);
        if (state.standIn == StandIn::Held)
            DropLastCharacter();
        if (state.destination == Destination::FontTable && fFontName.size() > 0)
            EndFont();
        if (state.destination == Destination::InfoEntry && !state.infoKey.empty()
            && (fStack.size() < 2 || fStack[fStack.size() - 2].destination != Destination::InfoEntry))
            fDocument->info[state.infoKey] = fInfoText;
        const bool attachment = state.destination == Destination::Attachment;
        const bool picture = state.destination == Destination::Picture
            && (fStack.size() < 2 || fStack[fStack.size() - 2].destination != Destination::Picture);
        const bool namedFile = state.namedFileUpTo == fDocument->text.size();
        const std::string attachedFile = std::move(state.attachedFile);
        fStack.pop_back();
        if (attachment)
            AttachWithData(std::exchange(fAttachmentName, {}));
        if (picture)
            AttachPicture();
        Attach(attachedFile);
        if (namedFile && !fStack.empty())
            Current().standIn = StandIn::Expected;
    }

    /// The attachment of a group that has just ended, as one character of the text around it.
    void Attach(const std::string& inName)
    {
        if (inName.empty() || fStack.empty() || Current().destination != Destination::Text)
            return;
        Style style = EffectiveStyle(Current());
        style.attachment = inName;
        Append(kObjectChar, style);
    }

    /// The attachment of a group that has just ended; the data that the group held, if any, is kept under the name
    /// that it gave, or under another where an attachment of the document has that name already.
    void AttachWithData(const std::string& inName)
    {
        std::vector<uint8_t> bytes = fAttachmentBytes.Take();
        if (bytes.empty() || fStack.empty() || Current().destination != Destination::Text) {
            Attach(inName);
            return;
        }
        const std::string base = IsPlainFileName(inName) && inName != kTextEntryName ? inName : "attachment";
        std::string name = base;
        for (int number = 2; fDocument->attachments.contains(name); ++number)
            name = std::to_string(number) + "-" + base;
        fDocument->attachments[name] = std::move(bytes);
        Attach(name);
    }

    /// The picture of a group that has just ended, under a name of its own, when it is of a kind that is kept.
    void AttachPicture()
    {
        const PictureKind kind = std::exchange(fPictureKind, PictureKind::None);
        std::vector<uint8_t> bytes = fPictureBytes.Take();
        if (kind == PictureKind::None || bytes.empty() || fStack.empty() || Current().destination != Destination::Text)
            return;
        const std::string extension = kind == PictureKind::PNG ? ".png" : ".jpg";
        std::string name;
        do
            name = "image" + std::to_string(++fPictureCount) + extension;
        while (fDocument->attachments.contains(name));
        fDocument->attachments[name] = std::move(bytes);
        Attach(name);
    }

    /// A group opened by a word that this reader does not know, alone in a group of its own inside the document,
    /// may name a file of the package by its text.
    bool MayNameAFile(const State& inState) const
    {
        return fHasFile && inState.destination == Destination::Text && fStack.size() >= 3
            && fStack[fStack.size() - 2].untouched;
    }

    /// The name has ended, at a word or a group when inAtWord, else at the end of its group. A file of the package
    /// by that name becomes an attachment and the rest of the group is passed over; other text stays text. Either
    /// way a name that words follow is taken to be a file's, and the character after its group for a stand-in.
    void EndFileName(State& ioState, bool inAtWord)
    {
        const std::u16string text = std::exchange(fFileName, {});
        const size_t first = text.find_first_not_of(u' ');
        const std::u16string name = first == std::u16string::npos
            ? std::u16string()
            : text.substr(first, text.find_last_not_of(u' ') + 1 - first);
        ioState.destination = Destination::Text;
        if (std::string file = UTF8Of(name); IsPlainFileName(file) && fHasFile(file)) {
            ioState.attachedFile = std::move(file);
            ioState.namedFileUpTo = fDocument->text.size();
            ioState.destination = Destination::Skip;
            return;
        }
        for (const char16_t character : text)
            Append(character, EffectiveStyle(ioState));
        if (inAtWord && !name.empty())
            ioState.namedFileUpTo = fDocument->text.size();
    }

    void DropLastCharacter()
    {
        auto& runs = fDocument->runs;
        fDocument->text.pop_back();
        if (--runs.back().length == 0)
            runs.pop_back();
    }

    bool ControlWord()
    {
        if (fPosition >= fBytes.size())
            return false;
        const char first = static_cast<char>(fBytes[fPosition]);
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++fPosition;
            return ControlSymbol(first);
        }
        std::string word;
        while (fPosition < fBytes.size() && std::isalpha(fBytes[fPosition]) && word.size() < 32)
            word += static_cast<char>(fBytes[fPosition++]);
        bool hasValue = false;
        long value = 0;
        bool negative = false;
        if (fPosition < fBytes.size() && fBytes[fPosition] == '-') {
            negative = true;
            ++fPosition;
        }
        int digits = 0;
        while (fPosition < fBytes.size() && std::isdigit(fBytes[fPosition]) && digits < 10) {
            value = value * 10 + (fBytes[fPosition++] - '0');
            hasValue = true;
            ++digits;
        }
        if (negative)
            value = -value;
        if (fPosition < fBytes.size() && fBytes[fPosition] == ' ')
            ++fPosition;
        if (fStack.empty())
            return false;
        const bool groupStart = std::exchange(fGroupStart, false);
        Word(word, hasValue, static_cast<int>(std::clamp(value, -2147483647L, 2147483647L)), groupStart);
        return true;
    }

    bool ControlSymbol(char inSymbol)
    {
        if (fStack.empty())
            return false;
        if (inSymbol != '*')
            fGroupStart = false;
        switch (inSymbol) {
        case '\\':
        case '{':
        case '}': Character(static_cast<unsigned char>(inSymbol)); break;
        case '\r':
        case '\n': Character16(u'\n'); break;
        case '~': Character16(0x00A0); break;
        case '_': Character16(0x2011); break;
        case '*':
            // The word after it names a destination that a reader may skip.
            fStarDestination = fGroupStart;
            break;
        case '\'': {
            if (fPosition + 2 > fBytes.size())
                return false;
            const char hex[3] = { static_cast<char>(fBytes[fPosition]), static_cast<char>(fBytes[fPosition + 1]), 0 };
            fPosition += 2;
            char* end = nullptr;
            const long code = std::strtol(hex, &end, 16);
            if (end != hex + 2)
                return false;
            if (fPendingSkip > 0) {
                --fPendingSkip;
                break;
            }
            Character(static_cast<unsigned char>(code));
            break;
        }
        default: break;
        }
        return true;
    }

    void Word(const std::string& inWord, bool inHasValue, int inValue, bool inGroupStart)
    {
        State& state = Current();
        // A character given by its code is part of the name.
        if (state.destination == Destination::FileName && inWord != "u" && inWord != "uc")
            EndFileName(state, true);
        const bool star = std::exchange(fStarDestination, false);
        if (inGroupStart && Destinations(inWord, star))
            return;
        if (star && inGroupStart) {
            state.destination = Destination::Skip;
            return;
        }
        if (state.destination == Destination::Picture) {
            for (const auto& [word, kind] : kPictureWords)
                if (inWord == word)
                    fPictureKind = kind;
            return;
        }
        if (state.destination == Destination::ColorTable) {
            const double channel = std::clamp(inValue, 0, 255) / 255.0;
            if (inWord == "red")
                fColor.red = channel;
            else if (inWord == "green")
                fColor.green = channel;
            else if (inWord == "blue")
                fColor.blue = channel;
            return;
        }
        if (state.destination == Destination::FontTable) {
            if (inWord == "f" && inHasValue)
                fFontNumber = inValue;
            for (const auto& [word, kind] : kFontKinds)
                if (inWord == word)
                    fFontKind = kind;
            return;
        }
        if (Formatting(state, inWord, inHasValue, inValue))
            return;
        if (inWord == "u" && inHasValue) {
            fPendingSkip = 0;
            Character16(static_cast<char16_t>(static_cast<int16_t>(inValue)));
            fPendingSkip = state.skipAfterUnicode;
            return;
        }
        if (inWord == "uc" && inHasValue) {
            state.skipAfterUnicode = std::clamp(inValue, 0, 8);
            return;
        }
        for (const auto& [word, character] : kSymbolWords)
            if (inWord == word) {
                Character16(character);
                return;
            }
        if (inWord == "par") {
            for (const char16_t character : std::exchange(fParagraphEnd, kLineFeed))
                Character16(character);
            return;
        }
        for (const auto& [word, end] : kParagraphEnds)
            if (inWord == word) {
                fParagraphEnd = end;
                return;
            }
        if (inGroupStart && MayNameAFile(state))
            state.destination = Destination::FileName;
    }

    bool Destinations(const std::string& inWord, bool inStar)
    {
        State& state = Current();
        if (inWord == "fonttbl") {
            state.destination = Destination::FontTable;
            return true;
        }
        if (inWord == "colortbl") {
            state.destination = Destination::ColorTable;
            return true;
        }
        if (inWord == "info") {
            state.destination = Destination::Info;
            return true;
        }
        if (inWord == "pict" && state.destination == Destination::Text) {
            state.destination = Destination::Picture;
            fPictureKind = PictureKind::None;
            fPictureBytes.Take();
            return true;
        }
        // The picture in the form that other programs prefer: its group stands for nothing else.
        if (inStar && inWord == "shppict")
            return true;
        if (inStar && inWord == "pxattachment") {
            state.destination = Destination::Attachment;
            fAttachmentName.clear();
            fAttachmentBytes.Take();
            return true;
        }
        if (inStar && inWord == "pxattachmentdata" && state.destination == Destination::Attachment) {
            state.destination = Destination::AttachmentData;
            return true;
        }
        if (state.destination == Destination::Info || state.destination == Destination::InfoEntry) {
            for (const auto& [word, key] : kInfoKeys)
                if (inWord == word) {
                    state.destination = Destination::InfoEntry;
                    state.infoKey = key;
                    fInfoText.clear();
                    return true;
                }
            state.destination = Destination::Skip;
            return true;
        }
        if (std::ranges::find(kSkippedDestinations, inWord) != kSkippedDestinations.end()) {
            state.destination = Destination::Skip;
            return true;
        }
        return false;
    }

    bool Formatting(State& ioState, const std::string& inWord, bool inHasValue, int inValue)
    {
        Style& style = ioState.style;
        const bool on = !inHasValue || inValue != 0;
        if (inWord == "plain") {
            const int alignment = style.alignment;
            const std::vector<double> tabs = style.tabStops;
            style = Style {};
            style.alignment = alignment;
            style.tabStops = tabs;
            ioState.font = -1;
            ioState.halfPoints = kDefaultHalfPoints;
        } else if (inWord == "pard") {
            style.alignment = 0;
            style.tabStops.clear();
        } else if (inWord == "f" && inHasValue) {
            ioState.font = inValue;
        } else if (inWord == "fs" && inHasValue) {
            ioState.halfPoints = std::clamp(inValue, 1, 32767 * 2);
        } else if (inWord == "b") {
            style.bold = on;
        } else if (inWord == "i") {
            style.italic = on;
        } else if (inWord == "ul") {
            style.underline = on;
        } else if (inWord == "ulnone") {
            style.underline = false;
        } else if (inWord == "cf" && inHasValue) {
            style.foreground = ColorAt(inValue);
        } else if ((inWord == "cb" || inWord == "highlight") && inHasValue) {
            style.background = ColorAt(inValue);
        } else if (inWord == "ql") {
            style.alignment = 0;
        } else if (inWord == "qr") {
            style.alignment = 1;
        } else if (inWord == "qc") {
            style.alignment = 2;
        } else if (inWord == "qj") {
            style.alignment = 3;
        } else if (inWord == "pxkern" && inHasValue) {
            style.kerningInhibit = std::clamp(inValue / kKerningInhibitScale, 0.0, 1.0);
        } else if (inWord == "pxlig") {
            style.ligatures = on;
        } else if (inWord == "tx" && inHasValue && style.tabStops.size() < 64) {
            style.tabStops.push_back(std::max(inValue, 0) / kTwipsPerPoint);
        } else {
            return false;
        }
        return true;
    }

    std::optional<Color> ColorAt(int inIndex) const
    {
        if (inIndex <= 0 || static_cast<size_t>(inIndex) >= fColors.size())
            return std::nullopt;
        return fColors[static_cast<size_t>(inIndex)];
    }

    void EndFont()
    {
        while (!fFontName.empty() && (fFontName.back() == ';' || fFontName.back() == ' '))
            fFontName.pop_back();
        if (fFontNumber >= 0)
            fFonts[fFontNumber] = { fFontName, fFontKind };
        fFontName.clear();
        fFontKind = {};
        fFontNumber = -1;
    }

    void Character(unsigned char inByte)
    {
        if (inByte >= 0x80 && inByte < 0xA0) {
            const char16_t mapped = kWesternHigh[inByte - 0x80];
            if (mapped != 0)
                Character16(mapped);
            return;
        }
        Character16(inByte);
    }

    void Character16(char16_t inChar)
    {
        if (fPendingSkip > 0 && inChar < 0x80) {
            --fPendingSkip;
            return;
        }
        fPendingSkip = 0;
        State& state = Current();
        switch (state.destination) {
        case Destination::Text:
            if (state.standIn != StandIn::None)
                state.standIn = state.standIn == StandIn::Expected ? StandIn::Held : StandIn::None;
            Append(inChar, EffectiveStyle(state));
            break;
        case Destination::FileName:
            if (inChar >= 0x20 && fFileName.size() < kMaxNameLength)
                fFileName += inChar;
            break;
        case Destination::FontTable:
            if (inChar == u';') {
                EndFont();
            } else if (inChar < 0x80 && fFontName.size() < 255) {
                fFontName += static_cast<char>(inChar);
            }
            break;
        case Destination::ColorTable:
            if (inChar == u';' && fColors.size() < 4096) {
                fColors.push_back(fColor);
                fColor = {};
            }
            break;
        case Destination::InfoEntry:
            if (fInfoText.size() < 65536)
                fInfoText += inChar;
            break;
        case Destination::Attachment:
            if (inChar < 0x80 && inChar >= 0x20 && fAttachmentName.size() < 255)
                fAttachmentName += static_cast<char>(inChar);
            break;
        case Destination::Picture: fPictureBytes.Add(inChar); break;
        case Destination::AttachmentData: fAttachmentBytes.Add(inChar); break;
        default: break;
        }
    }

    Style EffectiveStyle(const State& inState) const
    {
        Style style = inState.style;
        if (const auto found = fFonts.find(inState.font); found != fFonts.end()) {
            style.fontName = found->second.name;
            style.fontKind = found->second.kind;
        }
        style.pointSize = inState.halfPoints / 2.0;
        return style;
    }

    void Append(char16_t inChar, const Style& inStyle)
    {
        auto& runs = fDocument->runs;
        const auto location = static_cast<uint32_t>(fDocument->text.size());
        fDocument->text += inChar;
        if (!runs.empty() && runs.back().style == inStyle && inStyle.attachment.empty() && inChar != kObjectChar) {
            ++runs.back().length;
            return;
        }
        runs.push_back({ location, 1, inStyle });
    }

    std::span<const uint8_t> fBytes;
    Document* fDocument;
    size_t fPosition = 0;
    std::vector<State> fStack;
    bool fStarted = false;
    bool fGroupStart = false;
    bool fStarDestination = false;
    int fPendingSkip = 0;
    /// What the next "par" stands for.
    std::u16string_view fParagraphEnd = kLineFeed;
    struct Font {
        std::string name;
        std::string_view kind;
    };
    std::map<int, Font> fFonts;
    std::string fFontName;
    std::string_view fFontKind;
    int fFontNumber = -1;
    std::vector<Color> fColors;
    Color fColor;
    std::u16string fInfoText;
    std::string fAttachmentName;
    HexBytes fAttachmentBytes;
    PictureKind fPictureKind = PictureKind::None;
    HexBytes fPictureBytes;
    int fPictureCount = 0;
    const FileCheck& fHasFile;
    std::u16string fFileName;
};

// Writing.

class Writer {
public:
    Writer(const Document& inDocument, Attachments inAttachments)
        : fDocument(inDocument)
        , fAttachments(inAttachments)
    {
        for (const Run& run : inDocument.runs) {
            if (!run.style.fontName.empty()
                && std::ranges::find(fFonts, run.style.fontName, &Font::name) == fFonts.end())
                fFonts.push_back({ run.style.fontName, run.style.fontKind });
            for (const auto& color : { run.style.foreground, run.style.background })
                if (color && std::ranges::find(fColors, *color) == fColors.end())
                    fColors.push_back(*color);
        }
    }

    std::string Output()
    {
        fOut = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n";
        WriteTables();
        WriteInfo();
        bool paragraphStart = true;
        // A paragraph's format and its characters' hold past its end, so the paragraphs that begin in one run after
        // the first need no format of their own: text of line breaks costs a few bytes a paragraph, not some thirty.
        const RichText::Run* formatted = nullptr;
        for (const RichText::Run& run : fDocument.runs) {
            if (run.location > fDocument.text.size())
                break;
            const size_t end = std::min<size_t>(fDocument.text.size(), size_t { run.location } + run.length);
            if (!run.style.attachment.empty()) {
                if (paragraphStart)
                    Paragraph(run.style);
                paragraphStart = false;
                formatted = &run;
                if (fAttachments == Attachments::Inside && Picture(run.style.attachment))
                    continue;
                fOut += "{\\*\\pxattachment ";
                Escaped(run.style.attachment);
                if (fAttachments == Attachments::Inside)
                    AttachmentData(run.style.attachment);
                fOut += "}";
                continue;
            }
            CharacterFormat(run.style);
            for (size_t index = run.location; index < end; ++index) {
                if (paragraphStart && formatted != &run)
                    Paragraph(run.style);
                if (paragraphStart)
                    formatted = &run;
                paragraphStart = Char(fDocument.text, index);
            }
        }
        fOut += "}\n";
        return fOut;
    }

private:
    void WriteTables()
    {
        fOut += "{\\fonttbl";
        if (fFonts.empty())
            fOut += "{\\f0\\fnil ;}";
        for (size_t index = 0; index < fFonts.size(); ++index) {
            fOut += "{\\f" + std::to_string(index) + "\\" + std::string(FamilyWord(fFonts[index].kind)) + " ";
            Escaped(fFonts[index].name);
            fOut += ";}";
        }
        fOut += "}\n{\\colortbl;";
        for (const Color& color : fColors)
            fOut +=
                "\\red" + Channel(color.red) + "\\green" + Channel(color.green) + "\\blue" + Channel(color.blue) + ";";
        fOut += "}\n";
    }

    void WriteInfo()
    {
        bool any = false;
        for (const auto& [word, key] : kInfoKeys) {
            const auto found = fDocument.info.find(std::string(key));
            if (found == fDocument.info.end())
                continue;
            fOut += any ? "" : "{\\info";
            any = true;
            fOut += word == "copyright" ? "{\\*\\copyright " : "{\\" + std::string(word) + " ";
            for (size_t index = 0; index < found->second.size(); ++index)
                Char(found->second, index);
            fOut += "}";
        }
        if (any)
            fOut += "}\n";
    }

    /// The font table's word for a kind of font; "fnil" for a font of no known kind.
    static std::string_view FamilyWord(const std::string& inKind)
    {
        const auto found =
            std::ranges::find(kFontKinds, inKind, &std::pair<std::string_view, std::string_view>::second);
        return found != kFontKinds.end() ? found->first : "fnil";
    }

    static std::string Channel(double inValue)
    {
        return std::to_string(static_cast<int>(std::lround(std::clamp(inValue, 0.0, 1.0) * 255)));
    }

    int ColorIndex(const std::optional<Color>& inColor) const
    {
        if (!inColor)
            return 0;
        return static_cast<int>(std::ranges::find(fColors, *inColor) - fColors.begin()) + 1;
    }

    void Paragraph(const Style& inStyle)
    {
        static constexpr std::array<const char*, 4> kAlignments { "\\ql", "\\qr", "\\qc", "\\qj" };
        fOut += "\\pard";
        fOut += kAlignments[static_cast<size_t>(std::clamp(inStyle.alignment, 0, 3))];
        for (const double stop : inStyle.tabStops)
            fOut += "\\tx" + std::to_string(std::lround(stop * kTwipsPerPoint));
        fOut += " ";
        CharacterFormat(inStyle);
    }

    void CharacterFormat(const Style& inStyle)
    {
        fOut += "\\plain";
        const auto font = std::ranges::find(fFonts, inStyle.fontName, &Font::name);
        if (font != fFonts.end())
            fOut += "\\f" + std::to_string(font - fFonts.begin());
        fOut += "\\fs" + std::to_string(std::lround(std::clamp(inStyle.pointSize, 0.5, 32767.0) * 2));
        if (inStyle.bold)
            fOut += "\\b";
        if (inStyle.italic)
            fOut += "\\i";
        if (inStyle.underline)
            fOut += "\\ul";
        if (const int color = ColorIndex(inStyle.foreground); color != 0)
            fOut += "\\cf" + std::to_string(color);
        if (const int color = ColorIndex(inStyle.background); color != 0)
            fOut += "\\cb" + std::to_string(color);
        if (inStyle.kerningInhibit)
            fOut += "\\pxkern" + std::to_string(std::lround(*inStyle.kerningInhibit * kKerningInhibitScale));
        if (inStyle.ligatures)
            fOut += *inStyle.ligatures ? "\\pxlig" : "\\pxlig0";
        fOut += " ";
    }

    /// Writes the character at the index of the text; whether it ended a paragraph. A line feed after a return ends
    /// the paragraph that the return wrote.
    bool Char(std::u16string_view inText, size_t inIndex)
    {
        const char16_t character = inText[inIndex];
        if (std::exchange(fEndedWithReturn, false) && character == u'\n')
            return true;
        switch (character) {
        case u'\\': fOut += "\\\\"; return false;
        case u'{': fOut += "\\{"; return false;
        case u'}': fOut += "\\}"; return false;
        case u'\t': fOut += "\\tab "; return false;
        case u'\r':
            fEndedWithReturn = inIndex + 1 < inText.size() && inText[inIndex + 1] == u'\n';
            return ParagraphEnd(fEndedWithReturn ? u"\r\n" : u"\r");
        case u'\n':
        case 0x2029: return ParagraphEnd(std::u16string_view(&inText[inIndex], 1));
        case 0x2028: fOut += "\\line "; return false;
        default: break;
        }
        if (character >= 0x20 && character < 0x7F) {
            fOut += static_cast<char>(character);
        } else if (character >= 0x20) {
            fOut += "\\u" + std::to_string(static_cast<int16_t>(character)) + "?";
        }
        return false;
    }

    /// Writes the end of a paragraph that these characters made: the word for it, after the word that names them when
    /// they are not the line feed that it stands for.
    bool ParagraphEnd(std::u16string_view inEnd)
    {
        const auto found =
            std::ranges::find(kParagraphEnds, inEnd, &std::pair<std::string_view, std::u16string_view>::second);
        if (found != kParagraphEnds.end())
            fOut += "\\" + std::string(found->first);
        fOut += "\\par\n";
        return true;
    }

    /// Writes the attachment as a picture group, when its data is a PNG or a JPEG image; whether it did.
    bool Picture(const std::string& inAttachment)
    {
        const auto found = fDocument.attachments.find(inAttachment);
        if (found == fDocument.attachments.end())
            return false;
        const std::vector<uint8_t>& bytes = found->second;
        std::optional<std::pair<uint32_t, uint32_t>> size;
        if (IsPNG(bytes)) {
            fOut += "{\\pict\\pngblip";
            size = std::pair { BigEndian(bytes, kPNGWidthAt, 4), BigEndian(bytes, kPNGHeightAt, 4) };
        } else if (IsJPEG(bytes)) {
            fOut += "{\\pict\\jpegblip";
            size = JPEGSize(bytes);
        } else {
            return false;
        }
        // An image's pixel is a point: its size to show is in twips.
        if (size)
            fOut += "\\picw" + std::to_string(size->first) + "\\pich" + std::to_string(size->second) + "\\picwgoal"
                + std::to_string(std::lround(size->first * kTwipsPerPoint)) + "\\pichgoal"
                + std::to_string(std::lround(size->second * kTwipsPerPoint));
        Hex(bytes);
        fOut += "}";
        return true;
    }

    /// Writes the data of an attachment that is no picture into the group that names it, in a group of its own that
    /// other readers pass over.
    void AttachmentData(const std::string& inAttachment)
    {
        const auto found = fDocument.attachments.find(inAttachment);
        if (found == fDocument.attachments.end())
            return;
        fOut += "{\\*\\pxattachmentdata";
        Hex(found->second);
        fOut += "}";
    }

    void Hex(const std::vector<uint8_t>& inBytes)
    {
        for (size_t index = 0; index < inBytes.size(); ++index) {
            if (index % kHexBytesPerLine == 0)
                fOut += "\n";
            fOut += kHexDigits[inBytes[index] >> 4];
            fOut += kHexDigits[inBytes[index] & 0xF];
        }
    }

    void Escaped(const std::string& inText)
    {
        for (const char byte : inText)
            if (byte == '\\' || byte == '{' || byte == '}' || byte == ';')
                fOut += std::string("\\'") + kHexDigits[(byte >> 4) & 0xF] + kHexDigits[byte & 0xF];
            else
                fOut += byte;
    }

    const Document& fDocument;
    const Attachments fAttachments;
    struct Font {
        std::string name;
        std::string kind;
    };
    std::vector<Font> fFonts;
    std::vector<Color> fColors;
    std::string fOut;
    /// Whether the last character written was a return that a line feed follows.
    bool fEndedWithReturn = false;
};

// The flattened form: 'PXRD', a 16-bit version, a 16-bit count of entries, then each entry as a 16-bit name
// length, the name in UTF-8, a 32-bit data length and the data; all big-endian. The first entry is the text.

constexpr std::array<uint8_t, 4> kFlatMagic { 'P', 'X', 'R', 'D' };
constexpr uint16_t kFlatVersion = 1;
constexpr size_t kMaxFlatEntries = 4096;

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> inBytes)
        : fBytes(inBytes)
    {
    }
    bool Has(size_t inCount) const { return inCount <= fBytes.size() - fPosition; }
    uint32_t Read(size_t inWidth)
    {
        uint32_t value = 0;
        for (size_t index = 0; index < inWidth; ++index)
            value = value << 8 | fBytes[fPosition++];
        return value;
    }
    const uint8_t* Take(size_t inCount)
    {
        const uint8_t* start = fBytes.data() + fPosition;
        fPosition += inCount;
        return start;
    }

private:
    std::span<const uint8_t> fBytes;
    size_t fPosition = 0;
};

void PutBigEndian(std::vector<uint8_t>* ioOut, uint32_t inValue, size_t inWidth)
{
    for (size_t index = inWidth; index-- > 0;)
        ioOut->push_back(static_cast<uint8_t>(inValue >> (index * 8)));
}

void PutEntry(std::vector<uint8_t>* ioOut, const std::string& inName, const uint8_t* inData, size_t inSize)
{
    PutBigEndian(ioOut, static_cast<uint32_t>(inName.size()), 2);
    ioOut->insert(ioOut->end(), inName.begin(), inName.end());
    PutBigEndian(ioOut, static_cast<uint32_t>(inSize), 4);
    ioOut->insert(ioOut->end(), inData, inData + inSize);
}

}

bool IsPlainFileName(const std::string& inName)
{
    return !inName.empty() && inName != "." && inName != ".." && inName.find('/') == std::string::npos
        && inName.find('\0') == std::string::npos;
}

bool Read(std::span<const uint8_t> inBytes, Document* outDocument, const FileCheck& inHasFile)
{
    Document document;
    // A unit of text takes a byte at least: one room for it, with no copies while it grows, and what the markup leaves
    // unused is given back.
    document.text.reserve(inBytes.size());
    if (!Reader(inBytes, &document, inHasFile).Run())
        return false;
    if (document.text.size() < document.text.capacity() / 2)
        document.text.shrink_to_fit();
    *outDocument = std::move(document);
    return true;
}

std::string Write(const Document& inDocument, Attachments inAttachments)
{
    return Writer(inDocument, inAttachments).Output();
}

bool ReadFlattened(std::span<const uint8_t> inBytes, Document* outDocument)
{
    ByteReader reader(inBytes);
    if (!reader.Has(8) || std::memcmp(reader.Take(4), kFlatMagic.data(), kFlatMagic.size()) != 0)
        return false;
    if (reader.Read(2) != kFlatVersion)
        return false;
    const uint32_t count = reader.Read(2);
    if (count == 0 || count > kMaxFlatEntries)
        return false;
    std::vector<uint8_t> text;
    std::map<std::string, std::vector<uint8_t>> attachments;
    for (uint32_t entry = 0; entry < count; ++entry) {
        if (!reader.Has(2))
            return false;
        const uint32_t nameLength = reader.Read(2);
        if (!reader.Has(nameLength))
            return false;
        const auto* name = reinterpret_cast<const char*>(reader.Take(nameLength));
        const std::string entryName(name, nameLength);
        if (!IsPlainFileName(entryName) || !reader.Has(4))
            return false;
        const uint32_t size = reader.Read(4);
        if (!reader.Has(size))
            return false;
        const uint8_t* data = reader.Take(size);
        if (entry == 0) {
            if (entryName != kTextEntryName)
                return false;
            text.assign(data, data + size);
        } else {
            attachments[entryName].assign(data, data + size);
        }
    }
    Document document;
    if (!Read(text, &document))
        return false;
    document.attachments = std::move(attachments);
    *outDocument = std::move(document);
    return true;
}

std::vector<uint8_t> WriteFlattened(const Document& inDocument)
{
    std::vector<uint8_t> out(kFlatMagic.begin(), kFlatMagic.end());
    PutBigEndian(&out, kFlatVersion, 2);
    std::vector<const std::pair<const std::string, std::vector<uint8_t>>*> entries;
    for (const auto& entry : inDocument.attachments)
        if (IsPlainFileName(entry.first) && entry.first != kTextEntryName && entries.size() + 1 < kMaxFlatEntries)
            entries.push_back(&entry);
    PutBigEndian(&out, static_cast<uint32_t>(entries.size() + 1), 2);
    const std::string text = Write(inDocument);
    PutEntry(&out, kTextEntryName, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (const auto* entry : entries)
        PutEntry(&out, entry->first, entry->second.data(), entry->second.size());
    return out;
}

}
