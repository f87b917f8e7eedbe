// The decoder of XML object files: which object's properties the typed reads see while objects nest.

#include "Foundation/FailingAllocations.h"
#include "FwTalvinRuntime/FwXParser/FwXDecoder.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

/// An object of the test: it reads its text, then its child, then its text again.
struct Node {
    std::string before;
    std::unique_ptr<Node> child;
    std::string after;
};

std::string TextOf(FwXDecoderRef inDecoder)
{
    return ToStdString(Adopted(FwXDecoderDecodeString(inDecoder, KYSTR("text"), KYSTR("<none>"))));
}

const FwXDecoderCallBacks kReader { 0, [](void*, void*, KyStringRef) {},
    [](void*, KyStringRef) -> void* { return nullptr; }, [](void*, void**, SInt32) -> void* { return nullptr; },
    [](void*, KyStringRef*, void**, SInt32) -> void* { return nullptr; },
    [](void*, KyStringRef) -> void* { return nullptr; }, [](void*, KyStringRef) -> void* { return new Node; },
    [](void*, void* ioObject, FwXDecoderRef inDecoder) {
        auto& node = *static_cast<Node*>(ioObject);
        node.before = TextOf(inDecoder);
        node.child.reset(static_cast<Node*>(FwXDecoderDecodeObject(inDecoder, KYSTR("child"))));
        node.after = TextOf(inDecoder);
    } };

}

TEST(DecoderTest, AnObjectReadsItsOwnPropertiesAgainAfterItsChildrenHaveReadTheirs)
{
    const std::string xml = R"(<object class="N"><string name="text">outer</string>
        <object name="child" class="N"><string name="text">middle</string>
        <object name="child" class="N"/></object></object>)";
    const Owned<FwXDecoderRef, FwXDecoderDelete> decoder(FwXDecoderCreate(nullptr, &kReader));
    void* root = nullptr;
    FwXDecoderLoadFromData(decoder, MakeData(xml.data(), xml.size()), nullptr, &root);
    const std::unique_ptr<Node> outer(static_cast<Node*>(root));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->before, "outer");
    EXPECT_EQ(outer->after, "outer");
    ASSERT_NE(outer->child, nullptr);
    EXPECT_EQ(outer->child->before, "middle");
    EXPECT_EQ(outer->child->after, "middle");
    ASSERT_NE(outer->child->child, nullptr);
    EXPECT_EQ(outer->child->child->after, "<none>");
    EXPECT_EQ(TextOf(decoder), "<none>") << "no object is being read once the root is made";
}

namespace {

/// What the reader of the probes made: an object, a string, or an array or dictionary of so many entries.
struct Made {
    SInt32 count = -1;
    std::vector<std::string> keys;
};

std::vector<std::unique_ptr<Made>> gMade;
std::function<void(FwXDecoderRef)> gRead;

void* Keep(Made inMade)
{
    gMade.push_back(std::make_unique<Made>(std::move(inMade)));
    return gMade.back().get();
}

const FwXDecoderCallBacks kProbeReader { 0, [](void*, void*, KyStringRef) {},
    [](void*, KyStringRef) -> void* { return nullptr; },
    [](void*, void**, SInt32 inCount) {
        return Keep({ inCount, {} });
    },
    [](void*, KyStringRef* inKeys, void**, SInt32 inCount) {
        Made made { inCount, {} };
        for (SInt32 i = 0; i < inCount; ++i) {
            made.keys.push_back(ToStdString(inKeys[i]));
            KyRelease(inKeys[i]);
        }
        return Keep(std::move(made));
    },
    [](void*, KyStringRef) { return Keep({}); }, [](void*, KyStringRef) { return Keep({}); },
    [](void*, void*, FwXDecoderRef inDecoder) {
        // The document element's object is the first to read its properties.
        if (gRead)
            std::exchange(gRead, nullptr)(inDecoder);
    } };

/// Runs a read on the properties of the document element's object, and gives what the decoder wrote on standard
/// error meanwhile.
std::string ReadProperties(const std::string& inProperties, std::function<void(FwXDecoderRef)> inRead)
{
    const std::string xml = R"(<object class="P">)" + inProperties + "</object>";
    gRead = std::move(inRead);
    testing::internal::CaptureStderr();
    {
        const Owned<FwXDecoderRef, FwXDecoderDelete> decoder(FwXDecoderCreate(nullptr, &kProbeReader));
        void* root = nullptr;
        FwXDecoderLoadFromData(decoder, MakeData(xml.data(), xml.size()), nullptr, &root);
    }
    gMade.clear();
    return testing::internal::GetCapturedStderr();
}

std::string StringOf(const std::string& inProperty, const char* inDefault = "<default>")
{
    std::string text;
    ReadProperties(inProperty, [&](FwXDecoderRef inDecoder) {
        text = ToStdString(Adopted(FwXDecoderDecodeString(inDecoder, KYSTR("v"), MakeString(inDefault))));
    });
    return text;
}

size_t Count(const std::string& inText, const std::string& inPart)
{
    size_t count = 0;
    for (size_t at = inText.find(inPart); at != std::string::npos; at = inText.find(inPart, at + 1))
        ++count;
    return count;
}

}

// A load that memory cut short would leave its reader with objects that lack what they hold. A shortage that passes
// after one allocation must not make an element or its name read as none: the name is longer than a string holds
// without memory of its own.
TEST(DecoderTest, ALoadThatMemoryCutsShortAnswersMemFullErrAndAWholeLoadLacksNothing)
{
    const std::string xml =
        R"(<object class="P"><array name="listOfTheObjectsHeld" count="2"><object class="Q"/><object class="Q"/></array>)"
        "</object>";
    const auto data = MakeData(xml.data(), xml.size());
    const auto load = [&](FailingRun* inRun) {
        SInt32 entries = -1;
        gRead = [&](FwXDecoderRef inDecoder) {
            if (const auto* list =
                    static_cast<const Made*>(FwXDecoderDecodeObject(inDecoder, KYSTR("listOfTheObjectsHeld"))))
                entries = list->count;
        };
        const Owned<FwXDecoderRef, FwXDecoderDelete> decoder(FwXDecoderCreate(nullptr, &kProbeReader));
        void* root = nullptr;
        const auto call = [&] { return FwXDecoderLoadFromData(decoder, data, nullptr, &root); };
        const OSErr status = inRun != nullptr ? inRun->During(call) : call();
        gRead = nullptr;
        gMade.clear();
        return std::pair(status, entries);
    };
    // The libraries that a load reads with are loaded first: one that cannot be loaded ends the process.
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(load(nullptr), std::pair(OSErr { noErr }, SInt32 { 2 }));
    constexpr std::size_t kMostAllocations = 300;
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a load", kMostAllocations,
            [&](FailingRun& inRun) {
                const auto [status, entries] = load(&inRun);
                const std::string when = "after " + std::to_string(inRun.Allowed()) + " allocations";
                if (status == noErr) {
                    EXPECT_EQ(entries, 2) << when;
                } else {
                    EXPECT_EQ(status, memFullErr) << when;
                }
            },
            failures);
    }
}

// A rectangle whose numbers memory was too short to split would be read as zeros by a load that passed for whole.
// Memory runs short only in the read, as the parts of the load around it have their own test.
TEST(DecoderTest, ANumbersReadThatMemoryCutsShortMakesTheLoadAnswerMemFullErr)
{
    const std::string xml = R"(<object class="P"><string name="rect">1 2 3 4</string></object>)";
    const auto data = MakeData(xml.data(), xml.size());
    FailingAllocations::LoadTheUnwinder();
    // The name, a constant made at its first use, and the library that numbers are read with are made first.
    const KyStringRef name = KYSTR("rect");
    KyStringGetIntValue(KYSTR("1"));
    constexpr std::size_t kMostAllocations = 100;
    SweepFailingAllocations("a rectangle's read", kMostAllocations, [&](FailingRun& inRun) {
        Rect rect {};
        gRead = [&](FwXDecoderRef inDecoder) {
            rect = inRun.During([&] { return FwXDecoderDecodeRectangle(inDecoder, name, Rect {}); });
        };
        const Owned<FwXDecoderRef, FwXDecoderDelete> decoder(FwXDecoderCreate(nullptr, &kProbeReader));
        void* root = nullptr;
        const OSErr status = FwXDecoderLoadFromData(decoder, data, nullptr, &root);
        gRead = nullptr;
        gMade.clear();
        if (status == noErr) {
            EXPECT_EQ(std::tuple(rect.top, rect.left, rect.bottom, rect.right), std::tuple(1, 2, 3, 4))
                << "after " << inRun.Allowed() << " allocations";
        } else {
            EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed() << " allocations";
        }
    });
}

TEST(DecoderTest, ScalarReadsConvertTheTextOfAnyScalarElement)
{
    EXPECT_EQ(StringOf(R"(<int name="v">12</int>)"), "12");
    EXPECT_EQ(StringOf(R"(<string name="v">a &lt;b&gt; &amp;&#10;c</string>)"), "a <b> &\nc");
    EXPECT_EQ(StringOf(R"(<string name="v">  kept  </string>)"), "  kept  ");
    EXPECT_EQ(StringOf(R"(<string name="v"><![CDATA[hidden]]></string>)"), "<default>");
    EXPECT_EQ(StringOf(R"(<string name="v">   </string>)"), "<default>");
    EXPECT_EQ(StringOf(R"(<string name="v"></string>)"), "<default>");
    EXPECT_EQ(StringOf(R"(<string name="v"/>)"), "<default>");
    EXPECT_EQ(StringOf(R"(<null name="v"/>)"), "<default>");
    EXPECT_EQ(StringOf(R"(<array name="v" count="1"><int>1</int></array>)"), "<default>");
    EXPECT_EQ(StringOf(""), "<default>");

    const struct {
        const char* text;
        Boolean value;
    } booleans[] = { { "true", true }, { "TRUE", true }, { "True", true }, { "yes", false }, { "1", false } };
    for (const auto& c : booleans) {
        Boolean value = 7;
        ReadProperties(std::string(R"(<boolean name="v">)") + c.text + "</boolean>",
            [&](FwXDecoderRef inDecoder) { value = FwXDecoderDecodeBoolean(inDecoder, KYSTR("v"), 7); });
        EXPECT_EQ(value, c.value) << c.text;
    }

    SInt32 days = 0;
    Boolean absent = 0;
    Rect rect { 9, 9, 9, 9 };
    RGBColor color {};
    Point point {};
    PxRect frame {};
    ReadProperties(R"(<string name="days">7 days</string><string name="rect">10 20</string>
        <string name="color">1 2 3</string><string name="point">3 4 5</string>
        <string name="frame">1 2 70000 -4</string>)",
        [&](FwXDecoderRef inDecoder) {
            days = FwXDecoderDecodeInt(inDecoder, KYSTR("days"), -1);
            absent = FwXDecoderDecodeBoolean(inDecoder, KYSTR("none"), 255);
            rect = FwXDecoderDecodeRectangle(inDecoder, KYSTR("rect"), rect);
            color = FwXDecoderDecodeRGBColor(inDecoder, KYSTR("color"), color);
            point = FwXDecoderDecodePoint(inDecoder, KYSTR("point"), point);
            frame = FwXDecoderDecodePxRect(inDecoder, KYSTR("frame"), frame);
        });
    EXPECT_EQ(point.v, 3);
    EXPECT_EQ(point.h, 4);
    EXPECT_EQ(frame.origin.x, 1);
    EXPECT_EQ(frame.origin.y, 2);
    EXPECT_EQ(frame.size.width, static_cast<SInt16>(70000)) << "each number is taken as 16 bits";
    EXPECT_EQ(frame.size.height, -4);
    EXPECT_EQ(days, 7);
    EXPECT_EQ(absent, 255);
    EXPECT_EQ(
        std::vector<SInt16>({ rect.top, rect.left, rect.bottom, rect.right }), (std::vector<SInt16> { 10, 20, 0, 0 }));
    EXPECT_EQ(color.red, 1);
    EXPECT_EQ(color.green, 2);
    EXPECT_EQ(color.blue, 3);

    EXPECT_EQ(FwOSTypeFromString(KYSTR("ab")), OSType('ab  '));
    EXPECT_EQ(FwOSTypeFromString(KYSTR("abcdef")), OSType('abcd'));
    EXPECT_EQ(FwOSTypeFromString(KYSTR("ab\u2605d")), OSType('ab\0\0')) << "the code ends where the Roman text does";
    EXPECT_EQ(FwOSTypeFromString(KYSTR("")), 0u);
    EXPECT_EQ(FwOSTypeFromString(nullptr), 0u);
}

TEST(DecoderTest, AFourCharacterCodeIsMadeWhileMemoryRunsShort)
{
    // Making the code needs no memory: padding a copy of the text once answered 0, or never returned. The text and
    // the encoding's tables are made first, as a document being read has them.
    const KyStringRef text = KYSTR("ab");
    ASSERT_EQ(FwOSTypeFromString(text), OSType('ab  '));
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne })
        for (std::size_t allowed = 0; allowed < 4; ++allowed) {
            OSType code = 0;
            {
                const FailingAllocations failing(allowed, failures);
                code = FwOSTypeFromString(text);
            }
            EXPECT_EQ(code, OSType('ab  ')) << allowed;
        }
}

TEST(DecoderTest, ArraysAndDictionariesHoldNoMoreThanTheirCount)
{
    SInt32 entries = 0, pairs = 0;
    std::vector<std::string> keys;
    void* second = &entries;
    const ReportLog reports;
    const std::string log = ReadProperties(R"(<array name="list" count="2"><null/><int>1</int><int>2</int><int>3</int>
        </array><dictionary name="table" count="1"><string>k</string><int>1</int><string>dropped</string></dictionary>)",
        [&](FwXDecoderRef inDecoder) {
            entries = static_cast<Made*>(FwXDecoderDecodeObject(inDecoder, KYSTR("list")))->count;
            const auto* table = static_cast<Made*>(FwXDecoderDecodeObject(inDecoder, KYSTR("table")));
            pairs = table->count;
            keys = table->keys;
            second = FwXDecoderDecodeObject(inDecoder, KYSTR("list"));
        });
    EXPECT_EQ(entries, 2) << "a null entry takes no place";
    EXPECT_EQ(pairs, 1);
    EXPECT_EQ(keys, std::vector<std::string> { "k" });
    EXPECT_EQ(second, nullptr) << "an object is read once";
    EXPECT_EQ(Count(log, "Too many element added to FwXArrayElement"), 1u) << log;
    ASSERT_EQ(reports.Reports().size(), 1u) << "the dictionary's excess is a debug report";
    EXPECT_EQ(reports.Reports()[0].message, "Too many key/value pair added to FwXDictionaryElement");
}

namespace {

/// Loads a document with the internal subset given, whose object reads its string "v": the status and the string, or
/// "<unread>" where no object was made.
std::pair<OSErr, std::string> LoadWithSubset(const std::string& inSubset, const std::string& inProperties)
{
    const std::string xml = "<!DOCTYPE object [" + inSubset + "]><object class=\"P\">" + inProperties + "</object>";
    std::string text = "<unread>";
    gRead = [&](FwXDecoderRef inDecoder) {
        text = ToStdString(Adopted(FwXDecoderDecodeString(inDecoder, KYSTR("v"), KYSTR("<default>"))));
    };
    const Owned<FwXDecoderRef, FwXDecoderDelete> decoder(FwXDecoderCreate(nullptr, &kProbeReader));
    void* root = nullptr;
    const OSErr status = FwXDecoderLoadFromData(decoder, MakeData(xml.data(), xml.size()), nullptr, &root);
    gRead = nullptr;
    gMade.clear();
    return { status, text };
}

}

// The document-type declaration is ignored but for the entities that it declares, which the text takes in place of
// their references; an entity outside the document is not read.
TEST(DecoderTest, ADocumentThatDeclaresEntitiesLoadsWholeWithItsEntitiesReplaced)
{
    using Load = std::pair<OSErr, std::string>;
    EXPECT_EQ(LoadWithSubset(R"(<!ENTITY unused "u">)", R"(<string name="v">plain</string>)"), Load(noErr, "plain"));
    EXPECT_EQ(LoadWithSubset(R"(<!ENTITY who "world"><!ENTITY greeting "hello &who;">)",
                  R"(<string name="v">&greeting; &amp; more</string>)"),
        Load(noErr, "hello world & more"));
    EXPECT_EQ(LoadWithSubset(R"(<!ENTITY outside SYSTEM "/etc/hostname"><!ELEMENT object ANY>)",
                  R"(<string name="v">[&outside;]</string>)"),
        Load(noErr, "[]"));
}

// Entities that expand a small document into gigabytes, by nesting or by one large entity named many times, are
// refused as a load that memory could not hold, before they are expanded far.
TEST(DecoderTest, EntitiesThatWouldExpandTheDocumentBeyondAllMeasureAreRefused)
{
    std::string nested = R"(<!ENTITY l0 "laughing">)";
    constexpr int kLevels = 10;
    for (int level = 1; level < kLevels; ++level) {
        nested += "<!ENTITY l" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy)
            nested += "&l" + std::to_string(level - 1) + ";";
        nested += "\">";
    }
    const std::string large = "<!ENTITY large \"" + std::string(64 * 1024, 'x') + "\">";
    std::string manyReferences;
    for (int copy = 0; copy < 20000; ++copy)
        manyReferences += "&large;";
    const std::pair<std::string, std::string> bombs[] = {
        { nested, "<string name=\"v\">&l" + std::to_string(kLevels - 1) + ";</string>" },
        { large, "<string name=\"v\">" + manyReferences + "</string>" },
    };
    for (const auto& [subset, properties] : bombs)
        EXPECT_EQ(LoadWithSubset(subset, properties), (std::pair<OSErr, std::string>(memFullErr, "<unread>")))
            << subset.substr(0, 40);
}

namespace {

/// A reader that keeps its objects and knows them by their ids, the way the runtime does.
struct IdentifiedObjects {
    struct Object {
        std::string className;
        std::map<std::string, void*> read;
    };
    std::vector<std::unique_ptr<Object>> made;
    std::map<std::string, void*> byID;
    std::vector<std::string> names;
};

IdentifiedObjects& ObjectsOf(void* inContext)
{
    return *static_cast<IdentifiedObjects*>(inContext);
}

const FwXDecoderCallBacks kIdentifyingReader { 0,
    [](void* inContext, void* inObject, KyStringRef inID) {
        if (inID != nullptr)
            ObjectsOf(inContext).byID[ToStdString(inID)] = inObject;
    },
    [](void* inContext, KyStringRef inID) -> void* {
        const auto& byID = ObjectsOf(inContext).byID;
        const auto found = byID.find(ToStdString(inID));
        return found != byID.end() ? found->second : nullptr;
    },
    [](void*, void**, SInt32) -> void* { return nullptr; },
    [](void*, KyStringRef*, void**, SInt32) -> void* { return nullptr; },
    [](void*, KyStringRef) -> void* { return nullptr; },
    [](void* inContext, KyStringRef inClass) -> void* {
        auto& objects = ObjectsOf(inContext);
        objects.made.push_back(std::make_unique<IdentifiedObjects::Object>());
        objects.made.back()->className = ToStdString(inClass);
        return objects.made.back().get();
    },
    [](void* inContext, void* ioObject, FwXDecoderRef inDecoder) {
        auto& object = *static_cast<IdentifiedObjects::Object*>(ioObject);
        for (const std::string& name : ObjectsOf(inContext).names)
            object.read[name] = FwXDecoderDecodeObject(inDecoder, MakeString(name.c_str()));
    } };

}

// A reference gives the object that its id names: one already made, one defined further on, made then, or none.
TEST(DecoderTest, AReferenceGivesTheObjectOfItsIDWhereverThatIsDefined)
{
    const std::string xml = R"(<object class="Root">
        <object name="first" class="A" id="a"/><reference name="again" idRef="a"/>
        <reference name="ahead" idRef="b"/><reference name="nowhere" idRef="zz"/>
        <object name="later" class="B" id="b"/></object>)";
    IdentifiedObjects objects;
    objects.names = { "first", "again", "ahead", "nowhere", "later" };
    const Owned<FwXDecoderRef, FwXDecoderDelete> decoder(FwXDecoderCreate(&objects, &kIdentifyingReader));
    void* root = nullptr;
    ASSERT_EQ(FwXDecoderLoadFromData(decoder, MakeData(xml.data(), xml.size()), nullptr, &root), noErr);
    ASSERT_NE(root, nullptr);
    const auto& read = static_cast<IdentifiedObjects::Object*>(root)->read;
    const auto classOf = [&](const char* inName) {
        const auto* object = static_cast<const IdentifiedObjects::Object*>(read.at(inName));
        return object != nullptr ? object->className : std::string("<none>");
    };
    EXPECT_EQ(classOf("first"), "A");
    EXPECT_EQ(read.at("again"), read.at("first")) << "an object made before is given again";
    EXPECT_EQ(classOf("ahead"), "B") << "an object defined further on is made for the reference";
    EXPECT_EQ(classOf("nowhere"), "<none>");
    EXPECT_EQ(classOf("later"), "B");
}
