// The event reader of XML: each element's attributes and text reach the callbacks whole, however the document falls
// into the pieces that the parser is handed.

#include "Support/KyValues.h"

#include <Platform/KyDictionary.h>
#include <Platform/KyXML.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One entry per element goes into each list, but not in the same order: Begin fills names and
// classes as elements open, End fills texts as they close. For the document below that gives a, b,
// c against b, c, a.
struct Events {
    std::vector<std::string> names;
    std::vector<std::string> classes;
    std::vector<std::string> texts;
};

void Begin(KyStringRef inName, KyDictionaryRef inAttributes, void* inInfo)
{
    auto& events = *static_cast<Events*>(inInfo);
    events.names.push_back(ToStdString(inName));
    // An element without the attribute still adds an empty string, so that classes keeps the
    // indices of names: b has no class, and the x of c stays at index 2.
    const auto* value = static_cast<KyStringRef>(KyDictionaryGetValue(inAttributes, MakeString("class").Get()));
    events.classes.push_back(value != nullptr ? ToStdString(value) : std::string());
}

void End(KyStringRef inText, void* inInfo)
{
    static_cast<Events*>(inInfo)->texts.push_back(inText != nullptr ? ToStdString(inText) : std::string());
}

TEST(XMLEventsTest, TokensLongerThanManyPiecesOfTheDocumentComeWhole)
{
    // The attribute and the text take three million bytes each, which puts the document past six
    // million.
    constexpr size_t kLong = 3 * 1000 * 1000;
    const std::string name(kLong, 'W'), text(kLong, 't');
    const std::string document = "<a class=\"" + name + "\"><b>" + text + "</b><c class=\"x\"/></a>";
    Events events;
    const KyXMLCallBacks callbacks { Begin, End };
    ASSERT_TRUE(KyXMLParseData(MakeData(document.data(), document.size()).Get(), &callbacks, &events));
    EXPECT_EQ(events.names, (std::vector<std::string> { "a", "b", "c" }));
    ASSERT_EQ(events.classes.size(), 3u);
    EXPECT_EQ(events.classes[0].size(), kLong);
    EXPECT_EQ(events.classes[0], name);
    EXPECT_EQ(events.classes[2], "x");
    ASSERT_EQ(events.texts.size(), 3u);
    EXPECT_EQ(events.texts[0], text) << "the text of <b>, which ends first";
}

}
