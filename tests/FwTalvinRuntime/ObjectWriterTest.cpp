// The writer of XML object files: the exact text it writes, and what the decoder reads back from it.

#include "Support/KyValues.h"

#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

/// An object of the test: an id, and what writing its properties does.
struct Thing {
    // Only whether this is null matters: the callback answers "7" for any other value, so two
    // things with ids would count as the same object.
    const char* id = nullptr;
    std::function<void(FwXCoderRef)> properties;
};

// The array, dictionary and object callbacks all run the thing's own properties, so one Thing can
// be coded as any of these and the test decides what goes inside.
const FwXCoderCallBacks kCallBacks {
    0,
    [](void*, const void* inObject) -> KyStringRef {
        const char* id = static_cast<const Thing*>(inObject)->id;
        // Null means no id, and such an object is written in full each time it is coded.
        return id != nullptr ? KYSTR("7") : nullptr;
    },
    [](void*, FwXCoderRef inCoder, const void* inArray) { static_cast<const Thing*>(inArray)->properties(inCoder); },
    [](void*, FwXCoderRef inCoder, const void* inDictionary) {
        static_cast<const Thing*>(inDictionary)->properties(inCoder);
    },
    [](void*, FwXCoderRef inCoder, const void* inObject) { static_cast<const Thing*>(inObject)->properties(inCoder); },
};

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" standalone=\"yes\"?>\n";

// Runs the code against a fresh coder, so no ids or depth carry over between calls. The text is
// copied into the result before the coder is deleted on return.
std::string Written(const std::function<void(FwXCoderRef)>& inCode)
{
    const Owned<FwXCoderRef, FwXCoderDelete> coder(FwXCoderCreate(nullptr, &kCallBacks));
    inCode(coder);
    return ToStdString(FwXCoderGetCoding(coder));
}

/// What the decoder reads as the string property "text" of the document element.
std::string ReadBack(const std::string& inXML)
{
    // Only the last two callbacks do any work: one makes an empty string to stand for the object,
    // the other fills it with the property "text". The rest return null or do nothing, as the XML
    // read here is a single object with a string in it.
    static const FwXDecoderCallBacks kReader { 0, [](void*, void*, KyStringRef) {},
        [](void*, KyStringRef) -> void* { return nullptr; }, [](void*, void**, SInt32) -> void* { return nullptr; },
        [](void*, KyStringRef*, void**, SInt32) -> void* { return nullptr; },
        [](void*, KyStringRef) -> void* { return nullptr; },
        [](void*, KyStringRef) -> void* { return new std::string; },
        [](void*, void* ioObject, FwXDecoderRef inDecoder) {
            *static_cast<std::string*>(ioObject) =
                ToStdString(Adopted(FwXDecoderDecodeString(inDecoder, KYSTR("text"), nullptr)));
        } };
    const Owned<FwXDecoderRef, FwXDecoderDelete> decoder(FwXDecoderCreate(nullptr, &kReader));
    void* root = nullptr;
    FwXDecoderLoadFromData(decoder, MakeData(inXML.data(), inXML.size()), nullptr, &root);
    // The string made with new in the callback comes back as the root, and this pointer frees it
    // once its value has been copied out.
    const std::unique_ptr<std::string> text(static_cast<std::string*>(root));
    return text != nullptr ? *text : "<none>";
}

}

// Nesting adds two spaces a level. A null name leaves out the name attribute, while a null string,
// a null object and a zero type code each become a null element that keeps its name.
TEST(ObjectWriterTest, ScalarsAreWrittenOneALineAtTheirDepth)
{
    EXPECT_EQ(Written([](FwXCoderRef) {}), kDeclaration);
    const Thing inner { nullptr, [](FwXCoderRef inCoder) {
                           FwXCoderCodeInt(inCoder, KYSTR("a"), 5);
                           FwXCoderCodeFloat(inCoder, KYSTR("f"), 1.5f);
                           FwXCoderCodeBoolean(inCoder, KYSTR("yes"), true);
                           FwXCoderCodeBoolean(inCoder, nullptr, false);
                           FwXCoderCodeUnsignedShort(inCoder, KYSTR("u"), 65535);
                           FwXCoderCodeOSType(inCoder, KYSTR("t"), 'ab  ');
                           FwXCoderCodeOSType(inCoder, KYSTR("none"), 0);
                           FwXCoderCodeString(inCoder, KYSTR("s"), nullptr);
                       } };
    const Thing outer { nullptr, [&](FwXCoderRef inCoder) {
                           // The count is given by the caller; 8 matches the eight values that
                           // inner writes, the two null ones included.
                           FwXCoderCodeArray(inCoder, KYSTR("list"), &inner, 8);
                           FwXCoderCodeObject(inCoder, KYSTR("gone"), nullptr, KYSTR("X"));
                       } };
    EXPECT_EQ(Written([&](FwXCoderRef inCoder) { FwXCoderCodeObject(inCoder, nullptr, &outer, KYSTR("Root")); }),
        std::string(kDeclaration) + R"(<object class="Root">
  <array count="8" name="list">
    <int name="a">5</int>
    <float name="f">1.500000</float>
    <boolean name="yes">TRUE</boolean>
    <boolean>FALSE</boolean>
    <unsigned_short name="u">65535</unsigned_short>
    <ostype name="t">ab  </ostype>
    <null name="none"/>
    <null name="s"/>
  </array>
  <null name="gone"/>
</object>
)");
}

// The id must be noted before the properties are written. Coding "first" writes the object with id
// 7, and "me" inside it then finds that id and becomes a reference; noted any later, the object
// would go on writing itself without end.
TEST(ObjectWriterTest, AnObjectWithAnIdIsWrittenOnceEvenInsideItself)
{
    Thing self { "7", {} };
    // The properties are set after construction because they refer to the object itself.
    self.properties = [&](FwXCoderRef inCoder) { FwXCoderCodeObject(inCoder, KYSTR("me"), &self, KYSTR("T")); };
    const Thing holder { nullptr, [&](FwXCoderRef inCoder) {
                            FwXCoderCodeObject(inCoder, KYSTR("first"), &self, KYSTR("T"));
                            // Coding the same thing as a dictionary still gives a plain reference,
                            // and its count is not written.
                            FwXCoderCodeDictionary(inCoder, KYSTR("again"), &self, 1);
                        } };
    EXPECT_EQ(Written([&](FwXCoderRef inCoder) { FwXCoderCodeObject(inCoder, nullptr, &holder, KYSTR("H")); }),
        std::string(kDeclaration) + R"(<object class="H">
  <object name="first" class="T" id="7">
    <reference name="me" idRef="7"/>
  </object>
  <reference name="again" idRef="7"/>
</object>
)");
}

TEST(ObjectWriterTest, DeepNestingIsIndentedAndSpecialCharactersReadBack)
{
    Thing nest { nullptr, {} };
    int depth = 0;
    nest.properties = [&](FwXCoderRef inCoder) {
        // The 40th call writes nothing. The first array comes from outside and calls 1 to 39 add
        // one each, so there are 40 arrays and the innermost is at depth 39, indented by 78
        // spaces. The line break in the search makes those spaces the whole indent.
        if (++depth < 40)
            FwXCoderCodeArray(inCoder, nullptr, &nest, 1);
    };
    const std::string deep = Written([&](FwXCoderRef inCoder) { FwXCoderCodeArray(inCoder, nullptr, &nest, 1); });
    EXPECT_NE(deep.find("\n" + std::string(78, ' ') + "<array count=\"1\">\n"), std::string::npos);

    // The letters after \x7F and \x1B are j and k because a hex digit there would be read as part
    // of the escape.
    const std::string special = "a&b<c>d\"e'f\ng\rh\ti\x7Fj\x1Bk";
    const std::string written = Written([&](FwXCoderRef inCoder) {
        const Thing root { nullptr,
            [&](FwXCoderRef inInner) { FwXCoderCodeString(inInner, KYSTR("text"), MakeString(special)); } };
        FwXCoderCodeObject(inCoder, nullptr, &root, KYSTR("R"));
    });
    // Markup characters get their named entities and control characters decimal codes of at least
    // two digits, so a tab is 09. Escaping the carriage return matters for the reading below,
    // since XML parsers turn a raw one into a line feed.
    EXPECT_NE(written.find("a&amp;b&lt;c&gt;d&quot;e&apos;f&#10;g&#13;h&#09;i&#127;j&#27;k"), std::string::npos)
        << written;
    EXPECT_EQ(ReadBack(written), special);
}

// The largest double has 309 digits before the point, so with its sign and six decimals it takes
// 317 characters; a short fixed buffer would cut it.
TEST(ObjectWriterTest, NumbersOfAnySizeAreWrittenWhole)
{
    for (const double value : { 1e100, -std::numeric_limits<double>::max() }) {
        const std::string written =
            Written([&](FwXCoderRef inCoder) { FwXCoderCodeDouble(inCoder, KYSTR("d"), value); });
        EXPECT_EQ(written, std::string(kDeclaration) + "<double name=\"d\">" + std::to_string(value) + "</double>\n");
    }
}
