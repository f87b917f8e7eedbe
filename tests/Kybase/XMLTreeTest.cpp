// The XML tree reader: what a document says is kept as written, and a document that is not well-formed is refused
// with the place of its fault.

#include "Support/KyValues.h"

#include <Platform/KyDictionary.h>
#include <Platform/KyXMLTree.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TreeRelease {
    // A unique_ptr does not call its deleter for null, so a refused document, which Read returns
    // as a null Tree, never gets here.
    void operator()(KyXMLNodeRef inTree) const { KyXMLTreeRelease(inTree); }
};
using Tree = std::unique_ptr<const OpaqueKyXMLNode, TreeRelease>;

// The Tree owns every node reached through it, so a KyXMLNodeRef taken from it must not outlive
// it. The data object is a temporary that lasts until the create call has returned.
Tree Read(
    std::string_view inText, KyXMLParseError* outError = nullptr, KyXMLTreeOptions inOptions = kKyXMLTreeSkipWhitespace)
{
    return Tree(KyXMLTreeCreateWithData(MakeData(inText.data(), inText.size()).Get(), inOptions, outError));
}

std::string Attribute(KyXMLNodeRef inElement, std::string_view inName)
{
    // The element info is dereferenced unchecked, so inElement must be an element: a text node has
    // no info and gives null.
    const KyXMLElementInfo* info = KyXMLNodeGetElementInfo(inElement);
    return ToStdString(static_cast<KyStringRef>(KyDictionaryGetValue(info->attributes, MakeString(inName).Get())));
}

TEST(XMLTreeTest, KeepsAttributesAsWrittenAndEmptyElementTags)
{
    // The system identifier names a file that does not exist, and the document must be read all
    // the same. The line breaks between the top-level items are dropped by the default option,
    // which leaves four children.
    const Tree tree = Read(R"(<?xml version="1.0"?>
<!DOCTYPE keyboard SYSTEM "/nonexistent/keyboard.dtd" [ <!ENTITY e "x"> ]>
<!-- before -->
<keyboard b='&#x0008;' a="&amp;&lt;"><key code="1"/><key code="2"></key>text &amp; &#65;<![CDATA[<raw>]]></keyboard>)");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(KyXMLNodeGetChildCount(tree.get()), 4);
    const KyXMLNodeTypeCode expected[] = { kKyXMLNodeTypeProcessingInstruction, kKyXMLNodeTypeDocumentType,
        kKyXMLNodeTypeComment, kKyXMLNodeTypeElement };
    for (KyIndex i = 0; i < 4; ++i)
        EXPECT_EQ(KyXMLNodeGetTypeCode(KyXMLNodeGetChildAtIndex(tree.get(), i)), expected[i]) << i;

    const KyXMLNodeRef keyboard = KyXMLNodeGetChildAtIndex(tree.get(), 3);
    EXPECT_EQ(ToStdString(KyXMLNodeGetString(keyboard)), "keyboard");
    // References in attribute values stay as they were written, while those in text are resolved:
    // further down, &amp; and &#65; come out as "& A".
    EXPECT_EQ(Attribute(keyboard, "b"), "&#x0008;");
    EXPECT_EQ(Attribute(keyboard, "a"), "&amp;&lt;");
    const KyXMLElementInfo* info = KyXMLNodeGetElementInfo(keyboard);
    // The dictionary alone would not tell the order of the attributes; attributeOrder lists their
    // names as the tag has them, b before a.
    ASSERT_EQ(ValuesOfArray(info->attributeOrder).size(), 2u);
    EXPECT_EQ(ToStdString(static_cast<KyStringRef>(ValuesOfArray(info->attributeOrder)[0])), "b");
    EXPECT_FALSE(info->isEmpty);

    ASSERT_EQ(KyXMLNodeGetChildCount(keyboard), 4);
    // Neither key has content, so only isEmpty tells <key/> from <key></key>.
    EXPECT_TRUE(KyXMLNodeGetElementInfo(KyXMLNodeGetChildAtIndex(keyboard, 0))->isEmpty);
    EXPECT_FALSE(KyXMLNodeGetElementInfo(KyXMLNodeGetChildAtIndex(keyboard, 1))->isEmpty);
    EXPECT_EQ(ToStdString(KyXMLNodeGetString(KyXMLNodeGetChildAtIndex(keyboard, 2))), "text & A");
    // The CDATA section is a node of its own, not joined to the text before it, and its markup
    // characters stay plain text.
    EXPECT_EQ(ToStdString(KyXMLNodeGetString(KyXMLNodeGetChildAtIndex(keyboard, 3))), "<raw>");
    EXPECT_EQ(KyXMLNodeGetChildAtIndex(keyboard, 4), nullptr);
    EXPECT_EQ(KyXMLNodeGetElementInfo(KyXMLNodeGetChildAtIndex(keyboard, 2)), nullptr);
}

TEST(XMLTreeTest, WhitespaceIsKeptUnlessAskedOtherwise)
{
    const Tree tree = Read("<a> <b/> </a>", nullptr, kKyXMLTreeNoOptions);
    ASSERT_NE(tree, nullptr);
    const KyXMLNodeRef a = KyXMLNodeGetChildAtIndex(tree.get(), 0);
    ASSERT_EQ(KyXMLNodeGetChildCount(a), 3);
    EXPECT_EQ(KyXMLNodeGetTypeCode(KyXMLNodeGetChildAtIndex(a, 0)), kKyXMLNodeTypeWhitespace);
    // The unnamed Tree lives to the end of the full expression, so its nodes are still valid while
    // the children are counted.
    EXPECT_EQ(KyXMLNodeGetChildCount(KyXMLNodeGetChildAtIndex(Read("<a> <b/> </a>").get(), 0)), 1);
}

TEST(XMLTreeTest, FaultsAreRefusedWithTheirPlace)
{
    const struct {
        std::string_view text;
        KyXMLErrorCode code;
        SInt32 line;
    } cases[] = {
        { "", kKyXMLErrorMalformedDocument, 1 },
        { "<a>\n<b>\n</a>", kKyXMLErrorMismatchedTag, 3 },
        { "<a></a><b/>", kKyXMLErrorMalformedDocument, 1 },
        { "<a x=\"1\" x=\"2\"/>", kKyXMLErrorMalformedAttribute, 1 },
        { "<a x=1/>", kKyXMLErrorMalformedAttribute, 1 },
        { "<a x=\"&oops\"/>", kKyXMLErrorMalformedReference, 1 },
        { "<a>&e;</a>", kKyXMLErrorMalformedReference, 1 },
        { "<a><!-- x -- y --></a>", kKyXMLErrorMalformedComment, 1 },
        { "<a>\n\n<b", kKyXMLErrorUnexpectedEnd, 3 },
        { "<a>\xC3</a>", kKyXMLErrorEncoding, 1 },
        { "<a><!DOCTYPE a></a>", kKyXMLErrorMalformedTag, 1 },
    };
    for (const auto& c : cases) {
        // Nothing is set here, so the code, line and description checked below have to be filled
        // in by the failed read.
        KyXMLParseError error;
        EXPECT_EQ(Read(c.text, &error), nullptr) << c.text;
        EXPECT_EQ(error.code, c.code) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.description[0], '\0');
    }
}

TEST(XMLTreeTest, NestingIsBounded)
{
    // None of the 300 elements is closed, so the document is cut short as well; the depth must be
    // reported before the reader gets to that end.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    KyXMLParseError error;
    EXPECT_EQ(Read(deep, &error), nullptr);
    EXPECT_EQ(error.code, kKyXMLErrorNestingTooDeep);
}

}
