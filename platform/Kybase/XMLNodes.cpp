// A small, bounded XML reader that keeps what a document says as written: attribute values with their references,
// empty-element tags, comments and instructions, and the line and place of the first error.

#include <Platform/KyXMLTree.h>

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>

#include "Support/CallGuard.h"
#include "Support/KyValues.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads XML text into a tree of nodes, each of which owns its children, and answers questions
// about those nodes. KyXMLTreeCreateWithData bounds the size, runs a Reader over the bytes once
// from front to back, and hands the document node to the caller, who ends the whole tree with
// KyXMLTreeRelease. Within the Reader, Document calls Element, and Element and Content call each
// other for nested elements; all share one position and one failure. The first failure stops the
// reading, and Describe then turns the position into a line and a character offset. No partial
// tree is returned.
struct OpaqueKyXMLNode {
    KyXMLNodeTypeCode type;
    Ref<KyStringRef> string;
    Ref<KyMutableDictionaryRef> attributes;
    Ref<KyMutableArrayRef> attributeOrder;
    KyXMLElementInfo info {};
    std::vector<std::unique_ptr<OpaqueKyXMLNode>> children;
};

namespace {

// In bytes: a document of exactly 16 MiB is still read.
constexpr size_t kLargestDocument = 16 * 1024 * 1024;
// Element and Content recurse, and so does the deletion of a tree, so this bounds the stack that
// both need. The root is at depth 1.
constexpr size_t kDeepestNesting = 256;
// Counted from the ampersand to the semicolon, so at most 31 characters stand between them. A
// stray ampersand is thus not paired with a semicolon far behind it.
constexpr size_t kLongestReference = 32;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using Node = OpaqueKyXMLNode;

// The description is only pointed to, so it must outlive the reader; the callers here pass string
// literals.
struct ParseFailure {
    KyXMLErrorCode code;
    const char* description;
};

// Just the four characters that XML counts as white space: a form feed or a no-break space is
// ordinary text.
bool IsSpace(char inCharacter)
{
    return inCharacter == ' ' || inCharacter == '\t' || inCharacter == '\n' || inCharacter == '\r';
}

bool IsNameStart(char inCharacter)
{
    // Where char is signed, a byte from 0x80 up would be negative and fail the last comparison.
    // All such bytes are let through, so names may hold any non-ASCII character; whether they form
    // valid UTF-8 is found out when the string is made.
    const auto byte = static_cast<unsigned char>(inCharacter);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' || byte == ':' || byte >= 0x80;
}

bool IsNameCharacter(char inCharacter)
{
    return IsNameStart(inCharacter) || (inCharacter >= '0' && inCharacter <= '9') || inCharacter == '-'
        || inCharacter == '.';
}

bool IsHexDigit(char inCharacter)
{
    return (inCharacter >= '0' && inCharacter <= '9') || (inCharacter >= 'a' && inCharacter <= 'f')
        || (inCharacter >= 'A' && inCharacter <= 'F');
}

// Expects a code point that NumericReference has let through, as it tests neither the upper limit
// nor surrogates. The lead byte takes the highest bits and each later byte six more: 0xE9 becomes
// C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUTF8(std::string& ioText, UInt32 inCodePoint)
{
    if (inCodePoint < 0x80) {
        ioText += static_cast<char>(inCodePoint);
    } else if (inCodePoint < 0x800) {
        ioText += static_cast<char>(0xC0 | inCodePoint >> 6);
        ioText += static_cast<char>(0x80 | (inCodePoint & 0x3F));
    } else if (inCodePoint < 0x10000) {
        ioText += static_cast<char>(0xE0 | inCodePoint >> 12);
        ioText += static_cast<char>(0x80 | ((inCodePoint >> 6) & 0x3F));
        ioText += static_cast<char>(0x80 | (inCodePoint & 0x3F));
    } else {
        ioText += static_cast<char>(0xF0 | inCodePoint >> 18);
        ioText += static_cast<char>(0x80 | ((inCodePoint >> 12) & 0x3F));
        ioText += static_cast<char>(0x80 | ((inCodePoint >> 6) & 0x3F));
        ioText += static_cast<char>(0x80 | (inCodePoint & 0x3F));
    }
}

/// The code point of a numeric reference's body ("#65", "#x41"), if it is one and a character.
std::optional<UInt32> NumericReference(std::string_view inBody)
{
    if (inBody.size() < 2 || inBody[0] != '#')
        return std::nullopt;
    const bool hex = inBody[1] == 'x';
    // Only a small x marks hexadecimal. In "#X41" the X is taken for a decimal digit and refused.
    const std::string_view digits = inBody.substr(hex ? 2 : 1);
    if (digits.empty())
        return std::nullopt;
    UInt32 value = 0;
    for (const char digit : digits) {
        if (hex ? !IsHexDigit(digit) : (digit < '0' || digit > '9'))
            return std::nullopt;
        // Setting bit 0x20 makes a capital letter small, so F and f both give 15. The test above
        // has left nothing but digits of the right base.
        const UInt32 digitValue = digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + digitValue;
        // Tested after each digit, so the value cannot overflow however many digits follow: the
        // largest value kept, 0x10FFFF, times 16 plus 15 still fits 32 bits. Leading zeros do no
        // harm.
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    // Zero and the surrogates have no place in the text: a surrogate would be encoded as bytes
    // that are not valid UTF-8.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

// The five names that XML defines without a declaration, matched with their case: "LT" is not one.
// Others are unknown here, as the document type is not read for entities.
std::optional<char> PredefinedEntity(std::string_view inName)
{
    constexpr std::pair<std::string_view, char> kEntities[] = { { "lt", '<' }, { "gt", '>' }, { "amp", '&' },
        { "apos", '\'' }, { "quot", '"' } };
    for (const auto& [name, character] : kEntities) {
        if (name == inName)
            return character;
    }
    return std::nullopt;
}

// One pass over one text: a Reader is used for a single call of Document, after which Failure and
// Position tell what went wrong and where. A method that gives null or false has recorded a
// failure, and callers rely on that to stop.
class Reader {
public:
    Reader(std::string_view inText, KyXMLTreeOptions inOptions)
        : fText(inText)
        , fOptions(inOptions)
    {
    }

    std::unique_ptr<Node> Document()
    {
        auto document = MakeNode(kKyXMLNodeTypeDocument, {});
        // The mark is passed over but stays part of the text, so positions still count it.
        if (fText.starts_with(kByteOrderMark))
            fPosition = kByteOrderMark.size();
        bool seenRoot = false, seenType = false;
        while (!fFailure && !AtEnd()) {
            // The longer openings are tested before the bare "<", which would match them too. A
            // second root, or text beside the root, falls through to the last branch.
            if (IsSpace(Peek())) {
                AddWhitespace(*document, TakeWhile(IsSpace));
            } else if (LooksAt("<?")) {
                AddChild(*document, Instruction());
            } else if (LooksAt("<!--")) {
                AddChild(*document, Comment());
            } else if (LooksAt("<!DOCTYPE")) {
                // The declaration may come once and only before the root.
                if (seenType || seenRoot)
                    return Fail(kKyXMLErrorMalformedDocument, "misplaced document type declaration");
                seenType = true;
                AddChild(*document, DocumentType());
            } else if (LooksAt("<") && !seenRoot) {
                seenRoot = true;
                AddChild(*document, Element(1));
            } else {
                return Fail(kKyXMLErrorMalformedDocument, "content outside the root element");
            }
        }
        if (!fFailure && !seenRoot)
            return Fail(kKyXMLErrorMalformedDocument, "no root element");
        // A child that failed was dropped by AddChild without a word, so the failure decides here
        // and not the document node, which exists in either case.
        return fFailure ? nullptr : std::move(document);
    }

    const std::optional<ParseFailure>& Failure() const { return fFailure; }
    size_t Position() const { return fPosition; }

private:
    bool AtEnd() const { return fPosition >= fText.size(); }
    // The zero at the end is neither a space, a quote nor the start of a name, so callers can test
    // the result without asking for the end first.
    char Peek() const { return AtEnd() ? '\0' : fText[fPosition]; }
    bool LooksAt(std::string_view inText) const { return fText.substr(fPosition).starts_with(inText); }

    bool Take(std::string_view inText)
    {
        if (!LooksAt(inText))
            return false;
        fPosition += inText.size();
        return true;
    }

    std::string_view TakeWhile(bool (*inTest)(char))
    {
        const size_t start = fPosition;
        while (!AtEnd() && inTest(fText[fPosition]))
            ++fPosition;
        return fText.substr(start, fPosition - start);
    }

    /// The text up to a terminator, which is passed over; nothing when it never comes.
    std::optional<std::string_view> TakeUntil(std::string_view inTerminator)
    {
        const size_t end = fText.find(inTerminator, fPosition);
        if (end == std::string_view::npos) {
            // Moving to the end makes an unterminated construct reported at the end of the text,
            // not where it began.
            fPosition = fText.size();
            return std::nullopt;
        }
        const std::string_view text = fText.substr(fPosition, end - fPosition);
        fPosition = end + inTerminator.size();
        return text;
    }

    std::nullptr_t Fail(KyXMLErrorCode inCode, const char* inDescription)
    {
        // The first failure is the one reported; later ones on the way out do not replace it. The
        // null result lets methods that return a node fail in one statement, while those that
        // return bool add false after a comma.
        if (!fFailure)
            fFailure = ParseFailure { inCode, inDescription };
        return nullptr;
    }

    std::unique_ptr<Node> MakeNode(KyXMLNodeTypeCode inType, std::string_view inString)
    {
        auto node = std::make_unique<Node>();
        node->type = inType;
        node->string = MakeString(inString);
        // This is where invalid UTF-8 comes to light, as the scanning works on bytes. The failure
        // is then placed after the construct that holds the bad bytes.
        if (node->string == nullptr)
            return Fail(kKyXMLErrorEncoding, "text that is not UTF-8");
        return node;
    }

    void AddChild(Node& ioParent, std::unique_ptr<Node> inChild)
    {
        // Takes null, so callers can pass the result of a reading method directly; the failure
        // behind it ends their loop.
        if (inChild != nullptr && !fFailure)
            ioParent.children.push_back(std::move(inChild));
    }

    void AddWhitespace(Node& ioParent, std::string_view inText)
    {
        // Applies to white space between top-level constructs and to runs inside elements. White
        // space mixed with other text belongs to the text node and is kept whatever the option.
        if ((fOptions & kKyXMLTreeSkipWhitespace) == 0)
            AddChild(ioParent, MakeNode(kKyXMLNodeTypeWhitespace, inText));
    }

    std::unique_ptr<Node> Instruction()
    {
        Take("<?");
        const std::optional<std::string_view> body = TakeUntil("?>");
        if (!body)
            return Fail(kKyXMLErrorUnexpectedEnd, "unterminated processing instruction");
        // The target must follow the opening at once: "<? a?>" is refused. Target and data stay
        // together in one string, and an XML declaration is an instruction like the others.
        if (body->empty() || !IsNameStart(body->front()))
            return Fail(kKyXMLErrorMalformedName, "processing instruction without a target");
        return MakeNode(kKyXMLNodeTypeProcessingInstruction, *body);
    }

    std::unique_ptr<Node> Comment()
    {
        Take("<!--");
        const std::optional<std::string_view> body = TakeUntil("-->");
        if (!body)
            return Fail(kKyXMLErrorUnexpectedEnd, "unterminated comment");
        // The terminator is the first "-->", so "<!-- a --->" leaves a body that ends in a hyphen,
        // which only the second test catches.
        if (body->find("--") != std::string_view::npos || body->ends_with('-'))
            return Fail(kKyXMLErrorMalformedComment, "two hyphens in a comment");
        return MakeNode(kKyXMLNodeTypeComment, *body);
    }

    /// Kept as written, internal subset and all; nothing in it is read or fetched.
    std::unique_ptr<Node> DocumentType()
    {
        const size_t start = fPosition;
        Take("<!DOCTYPE");
        int brackets = 0;
        while (!AtEnd()) {
            const char character = fText[fPosition++];
            if (character == '"' || character == '\'') {
                // Quoted text is passed over whole, so a bracket or a greater-than sign in it does
                // not count.
                if (!TakeUntil(std::string_view(&character, 1)))
                    break;
            } else if (character == '[') {
                ++brackets;
            } else if (character == ']') {
                // In "<!DOCTYPE a [<!ELEMENT a ANY>]>" the first ">" comes at depth 1 and is
                // passed over; the last comes at depth 0 and ends the declaration.
                --brackets;
            } else if (character == '>' && brackets <= 0) {
                // From the start of the opening through the ">", unlike comments and instructions,
                // whose marks are left out.
                return MakeNode(kKyXMLNodeTypeDocumentType, fText.substr(start, fPosition - start));
            }
        }
        return Fail(kKyXMLErrorUnexpectedEnd, "unterminated document type declaration");
    }

    std::optional<std::string_view> Name()
    {
        if (!IsNameStart(Peek())) {
            Fail(kKyXMLErrorMalformedName, "a name was expected");
            return std::nullopt;
        }
        return TakeWhile(IsNameCharacter);
    }

    /// An attribute value's references are only checked for form: they stay in it as written.
    bool CheckReferences(std::string_view inValue)
    {
        for (size_t ampersand = inValue.find('&'); ampersand != std::string_view::npos;
             ampersand = inValue.find('&', ampersand + 1)) {
            // Refuses "&;", a missing semicolon and one too far away. The name is not looked up,
            // so an undeclared entity passes here, though it fails in element text.
            const size_t end = inValue.find(';', ampersand);
            if (end == std::string_view::npos || end == ampersand + 1 || end - ampersand > kLongestReference) {
                Fail(kKyXMLErrorMalformedReference, "a reference without its semicolon");
                return false;
            }
        }
        return true;
    }

    // Reads one name, equals sign and quoted value, with white space allowed around the sign, and
    // adds it to the element. It expects the position at the name, with the space before it
    // already passed.
    bool Attribute(Node& ioElement)
    {
        const std::optional<std::string_view> name = Name();
        if (!name)
            return false;
        TakeWhile(IsSpace);
        if (!Take("="))
            return Fail(kKyXMLErrorMalformedAttribute, "an attribute without a value"), false;
        TakeWhile(IsSpace);
        const char quote = Peek();
        if (quote != '"' && quote != '\'')
            return Fail(kKyXMLErrorMalformedAttribute, "an attribute value without quotes"), false;
        ++fPosition;
        // Only the same quote ends the value, so "it's" can stand in double quotes.
        const std::optional<std::string_view> value = TakeUntil(std::string_view(&quote, 1));
        if (!value)
            return Fail(kKyXMLErrorUnexpectedEnd, "unterminated attribute value"), false;
        if (value->find('<') != std::string_view::npos)
            return Fail(kKyXMLErrorMalformedAttribute, "a less-than sign in an attribute value"), false;
        if (!CheckReferences(*value))
            return false;
        const Ref<KyStringRef> key = MakeString(*name), text = MakeString(*value);
        if (key == nullptr || text == nullptr)
            return Fail(kKyXMLErrorEncoding, "text that is not UTF-8"), false;
        // Tested before the value is set: setting it would replace the first value and leave the
        // key twice in the order array.
        if (KyDictionaryContainsKey(ioElement.attributes.Get(), key.Get()))
            return Fail(kKyXMLErrorMalformedAttribute, "an attribute given twice"), false;
        KyDictionarySetValue(ioElement.attributes.Get(), key.Get(), text.Get());
        // The dictionary does not keep the order in which the attributes were written; this array
        // does, with each key once.
        KyArrayAppendValue(ioElement.attributeOrder.Get(), key.Get());
        return true;
    }

    std::unique_ptr<Node> Element(size_t inDepth)
    {
        // Checked before anything is read: a root at depth 1 allows 256 levels, and the 257th
        // fails at its "<".
        if (inDepth > kDeepestNesting)
            return Fail(kKyXMLErrorNestingTooDeep, "elements nested too deep");
        Take("<");
        // A view into the document's text, so it is still good after the children are read, when
        // the end tag is compared with it.
        const std::optional<std::string_view> name = Name();
        if (!name)
            return nullptr;
        auto element = MakeNode(kKyXMLNodeTypeElement, *name);
        if (element == nullptr)
            return nullptr;
        element->attributes = MakeMutableDictionary();
        element->attributeOrder = MakeMutableArray();
        // The info only borrows the two collections that the node's references own. The node lives
        // on the heap and does not move, so the address of its info stays good as long as the
        // node.
        element->info = { element->attributes.Get(), element->attributeOrder.Get(), false };
        while (true) {
            // Remembered for the test below: space is optional before ">" and "/>" but required
            // before an attribute, so a="1"b="2" is refused at the b.
            const bool spaced = !TakeWhile(IsSpace).empty();
            if (Take("/>")) {
                // Tells "<a/>" from "<a></a>": both have no children, but only the first sets
                // this.
                element->info.isEmpty = true;
                return element;
            }
            if (Take(">"))
                break;
            // Tested before the spacing, so that a tag cut short is reported as an unexpected end
            // and not as a malformed tag.
            if (AtEnd())
                return Fail(kKyXMLErrorUnexpectedEnd, "unterminated tag");
            if (!spaced)
                return Fail(kKyXMLErrorMalformedTag, "attributes must be separated by white space");
            if (!Attribute(*element))
                return nullptr;
        }
        if (!Content(*element, inDepth))
            return nullptr;
        // Content has passed the "</", and the name must follow at once. Space may come after it,
        // as in "</a >". For a start tag "a", "</ab>" matches the a but then finds b in place of
        // ">" and fails.
        if (!Take(*name) || (TakeWhile(IsSpace), !Take(">")))
            return Fail(kKyXMLErrorMismatchedTag, "an end tag that does not match its start tag");
        return element;
    }

    /// The element's children, up to and past the "</" of its end tag.
    bool Content(Node& ioElement, size_t inDepth)
    {
        // Each turn either moves the position on or records a failure, so the loop ends. A failed
        // child leaves through the condition, and false then passes the failure up through every
        // open element.
        while (!fFailure) {
            if (AtEnd())
                return Fail(kKyXMLErrorUnexpectedEnd, "an element that is never closed"), false;
            // The end tag comes before the other tests, and "<!--" and "<![CDATA[" before "<!",
            // because the shorter openings match the longer ones.
            if (Take("</"))
                return true;
            if (LooksAt("<!--")) {
                AddChild(ioElement, Comment());
            } else if (LooksAt("<![CDATA[")) {
                AddChild(ioElement, CharacterData());
            } else if (LooksAt("<?")) {
                AddChild(ioElement, Instruction());
            } else if (LooksAt("<!")) {
                return Fail(kKyXMLErrorMalformedTag, "a declaration inside an element"), false;
            } else if (LooksAt("<")) {
                AddChild(ioElement, Element(inDepth + 1));
            } else {
                Text(ioElement);
            }
        }
        return false;
    }

    // The body is taken as it stands: "&" and "<" have no meaning in it. It stays a node of its
    // own and is not joined to the text beside it.
    std::unique_ptr<Node> CharacterData()
    {
        Take("<![CDATA[");
        const std::optional<std::string_view> body = TakeUntil("]]>");
        if (!body)
            return Fail(kKyXMLErrorUnexpectedEnd, "unterminated character data section");
        return MakeNode(kKyXMLNodeTypeCDATASection, *body);
    }

    // Gathers a run up to the next "<" and replaces its references, unlike attribute values. On a
    // failure the position is left at the ampersand, so that is the place reported.
    void Text(Node& ioElement)
    {
        const size_t start = fPosition;
        std::string text;
        while (!AtEnd() && Peek() != '<') {
            if (Peek() != '&') {
                text += fText[fPosition++];
                continue;
            }
            const size_t end = fText.find(';', fPosition);
            if (end == std::string_view::npos || end - fPosition > kLongestReference)
                return void(Fail(kKyXMLErrorMalformedReference, "a reference without its semicolon"));
            // Without the ampersand and the semicolon: "&#65;" gives "#65", which becomes A.
            // Replaced text is not read again, so "&amp;lt;" gives "&lt;" and not "<".
            const std::string_view body = fText.substr(fPosition + 1, end - fPosition - 1);
            if (const std::optional<UInt32> codePoint = NumericReference(body))
                AppendUTF8(text, *codePoint);
            else if (const std::optional<char> character = PredefinedEntity(body))
                text += *character;
            else
                return void(Fail(kKyXMLErrorMalformedReference, "a reference to an undeclared entity"));
            fPosition = end + 1;
        }
        const std::string_view written = fText.substr(start, fPosition - start);
        // Judged by the text as written and not by its replaced form: "&#32;" makes a text node
        // with one space, which the skipping of white space does not remove.
        if (written.find_first_not_of(" \t\r\n") == std::string_view::npos)
            AddWhitespace(ioElement, written);
        else
            AddChild(ioElement, MakeNode(kKyXMLNodeTypeText, text));
    }

    // Borrowed: the bytes must stay in place while the reader is used.
    std::string_view fText;
    KyXMLTreeOptions fOptions;
    size_t fPosition = 0;
    std::optional<ParseFailure> fFailure;
};

// Counts the line from 1 and the characters before the position from 0, over the whole document
// and not within the line.
void Describe(std::string_view inText, size_t inPosition, const ParseFailure& inFailure, KyXMLParseError& outError)
{
    outError.code = inFailure.code;
    std::snprintf(outError.description, sizeof outError.description, "%s", inFailure.description);
    outError.line = 1;
    outError.location = 0;
    for (size_t i = 0; i < std::min(inPosition, inText.size()); ++i) {
        const auto byte = static_cast<unsigned char>(inText[i]);
        outError.line += byte == '\n';
        // A UTF-8 continuation byte has 10 as its top bits and is not counted, so a character
        // counts once. For "é", a newline and position 3 the line is 2 and the location 2.
        outError.location += (byte & 0xC0) != 0x80;
    }
}

}

KyXMLNodeRef KyXMLTreeCreateWithData(KyDataRef inData, KyXMLTreeOptions inOptions, KyXMLParseError* outError)
try {
    // Cleared before all else, so an earlier error does not linger after a success. Null data also
    // leaves it cleared, with null as the result.
    if (outError != nullptr)
        *outError = {};
    if (inData == nullptr)
        return nullptr;
    const ByteSpan bytes = BytesOfData(inData);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.size() > kLargestDocument) {
        if (outError != nullptr)
            Describe(text, 0, { kKyXMLErrorTooLarge, "the document is too large" }, *outError);
        return nullptr;
    }
    Reader reader(text, inOptions);
    std::unique_ptr<Node> document = reader.Document();
    if (document == nullptr && outError != nullptr && reader.Failure())
        Describe(text, reader.Position(), *reader.Failure(), *outError);
    // Ownership passes to the caller here; after a failure this is null.
    return document.release();
}
PX_CATCH(nullptr)

void KyXMLTreeRelease(KyXMLNodeRef inTree)
{
    // Meant for the document node alone: it deletes all nodes below it, and with them the strings
    // and infos handed out. A child is owned by its parent and must not be passed. Null is
    // allowed.
    delete inTree;
}

KyXMLNodeTypeCode KyXMLNodeGetTypeCode(KyXMLNodeRef inNode)
{
    return inNode != nullptr ? inNode->type : 0;
}

KyStringRef KyXMLNodeGetString(KyXMLNodeRef inNode)
try {
    // The node keeps its hold on the string, and the caller gets none of its own. What it holds
    // depends on the type: an element's name, a text with its references replaced, or a body as
    // written.
    return inNode != nullptr ? inNode->string.Get() : nullptr;
}
PX_CATCH(nullptr)

const KyXMLElementInfo* KyXMLNodeGetElementInfo(KyXMLNodeRef inNode)
{
    // Null for nodes other than elements. The result points into the node and must not be used
    // after the tree is released.
    return inNode != nullptr && inNode->type == kKyXMLNodeTypeElement ? &inNode->info : nullptr;
}

KyIndex KyXMLNodeGetChildCount(KyXMLNodeRef inNode)
try {
    return inNode != nullptr ? static_cast<KyIndex>(inNode->children.size()) : 0;
}
PX_CATCH(KyIndex {})

KyXMLNodeRef KyXMLNodeGetChildAtIndex(KyXMLNodeRef inNode, KyIndex inIndex)
try {
    // The sign is tested before the index is compared as unsigned. An index equal to the count
    // answers null too.
    if (inNode == nullptr || inIndex < 0 || static_cast<size_t>(inIndex) >= inNode->children.size())
        return nullptr;
    // Borrowed from its parent, and good until the tree is released.
    return inNode->children[inIndex].get();
}
PX_CATCH(nullptr)
