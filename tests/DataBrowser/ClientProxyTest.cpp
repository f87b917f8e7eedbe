// The questions that the data browser asks its client about an item, and what each answers when the client fails.

#include "FakeClient.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// The root and the item under question have different IDs because the root gets answers of its
// own, whatever the client says.
constexpr BrowserItemID kRoot = 50;
constexpr BrowserItemID kItem = 5;
constexpr BrowserItemID kOther = 77;

/// The client's answer to one property: a status, and a value that it writes whatever the status.
struct Answer {
    OSStatus status;
    SInt32 value;
};

/// A client that answers each property from a table, and fails (-4979) for any other.
class AnsweringClient : public FakeClient {
public:
    BrowserItemID Root() const override { return kRoot; }
    bool ActiveItems() const override { return active; }
    // The record is tried as each kind in turn and filled in through the pointer that fits. The
    // value is written before the status is returned, so a failing answer still leaves a value
    // behind, and the code asking has to look at the status first.
    OSStatus GetClientData(BrowserItemID, BrowserPropertyID inProperty, void* ioData, bool) const override
    {
        const auto found = answers.find(inProperty);
        if (found == answers.end())
            return errDataBrowserPropertyNotSupported;
        const SInt32 value = found->second.value;
        if (const BrowserBooleanData::pointer record(ioData); record)
            record->_Boolean(value != 0);
        // This record also carries the property whose editability is in question. It is noted here
        // so that a test can check that the right one was passed along.
        if (const BrowserItemIsEditableData::pointer record(ioData); record) {
            record->_Boolean(value != 0);
            askedProperty = record->_BrowserPropertyID();
        }
        if (const BrowserItemIDData::pointer record(ioData); record)
            record->_BrowserItemID(static_cast<BrowserItemID>(value));
        if (const BrowserSInt32Data::pointer record(ioData); record)
            record->_SInt32(value);
        return found->second.status;
    }

    bool active = true;
    std::map<BrowserPropertyID, Answer> answers;
    // Mutable because the question is const. It stays empty unless the table has an answer for the
    // editable property.
    mutable std::optional<BrowserPropertyID> askedProperty;
};

// The members are in the order in which AskAbout lists its calls and the cases list their values;
// both fill the struct by position, so a new member has to go into the same place in all three.
struct Answers {
    bool enabled, selectable, deselectable, editable, container;
    BrowserItemID aliased, parent;
    SInt32 label;
};

Answers AskAbout(const AnsweringClient& inClient, BrowserItemID inItem)
{
    return { inClient.ItemIsEnabled(inItem), inClient.ItemIsSelectable(inItem), inClient.ItemIsDeselectable(inItem),
        inClient.ItemIsEditable(inItem, 3000), inClient.ItemIsContainer(inItem), inClient.ItemAliasedContainer(inItem),
        inClient.ItemParentContainer(inItem), inClient.GetItemLabel(inItem) };
}

} // namespace

TEST(ClientProxyTest, EachQuestionHasItsDefaultWhenTheClientFailsAndItsAnswerWhenItSucceeds)
{
    constexpr OSStatus kFails = errDataBrowserPropertyNotSupported;
    // The defaults are: enabled, selectable and deselectable, neither editable nor a container,
    // its own ID as the aliased container, and 0 for parent and label. The failing answers carry
    // the opposite of each default, so a value used in spite of its status would show.
    const struct {
        const char* what;
        std::map<BrowserPropertyID, Answer> answers;
        Answers expected;
    } cases[] = {
        { "no answer at all", {}, { true, true, true, false, false, kItem, 0, 0 } },
        { "failures, whatever they write",
            { { kItemIsEnabledProperty, { kFails, 0 } }, { kItemIsSelectableProperty, { kFails, 0 } },
                { kItemIsDeselectableProperty, { kFails, 0 } }, { kItemIsEditableProperty, { kFails, 1 } },
                { kItemIsContainerProperty, { kFails, 1 } }, { kItemAliasedContainerProperty, { kFails, kOther } },
                { kItemParentContainerProperty, { kFails, kOther } }, { kItemLabelProperty, { kFails, 3 } } },
            { true, true, true, false, false, kItem, 0, 0 } },
        { "answers",
            { { kItemIsSelectableProperty, { noErr, 0 } }, { kItemIsDeselectableProperty, { noErr, 0 } },
                { kItemIsEditableProperty, { noErr, 1 } }, { kItemIsContainerProperty, { noErr, 1 } },
                { kItemAliasedContainerProperty, { noErr, kOther } },
                { kItemParentContainerProperty, { noErr, kOther } }, { kItemLabelProperty, { noErr, 3 } } },
            { true, false, false, true, true, kOther, kOther, 3 } },
        { "a disabled item is neither selectable nor deselectable",
            { { kItemIsEnabledProperty, { noErr, 0 } }, { kItemIsSelectableProperty, { noErr, 1 } },
                { kItemIsDeselectableProperty, { noErr, 1 } } },
            { false, false, false, false, false, kItem, 0, 0 } },
    };
    for (const auto& c : cases) {
        AnsweringClient client;
        client.answers = c.answers;
        const Answers got = AskAbout(client, kItem);
        const Answers& want = c.expected;
        EXPECT_EQ(got.enabled, want.enabled) << c.what;
        EXPECT_EQ(got.selectable, want.selectable) << c.what;
        EXPECT_EQ(got.deselectable, want.deselectable) << c.what;
        EXPECT_EQ(got.editable, want.editable) << c.what;
        EXPECT_EQ(got.container, want.container) << c.what;
        EXPECT_EQ(got.aliased, want.aliased) << c.what;
        EXPECT_EQ(got.parent, want.parent) << c.what;
        EXPECT_EQ(got.label, want.label) << c.what;
        // Without an entry for this property the client returns before it notes the property, and
        // there would be nothing to compare.
        if (c.answers.contains(kItemIsEditableProperty)) {
            EXPECT_EQ(client.askedProperty, BrowserPropertyID { 3000 }) << "the record names the property asked about";
        }
    }
}

TEST(ClientProxyTest, TheRootAndNoItemAreEnabledContainersWhileItemsAreActive)
{
    AnsweringClient client;
    client.answers = { { kItemIsEnabledProperty, { noErr, 0 } }, { kItemIsContainerProperty, { noErr, 0 } },
        { kContainerIsOpenableProperty, { noErr, 0 } } };
    // The client answers no to both questions, and for these two IDs that answer does not count.
    // Whether the root can be opened does follow the client, and sorting, which the table does not
    // list, falls back to yes.
    for (const BrowserItemID item : { kRoot, BrowserItemID { kDataBrowserNoItem } }) {
        EXPECT_TRUE(client.ItemIsEnabled(item)) << item;
        EXPECT_TRUE(client.ItemIsContainer(item)) << item;
    }
    EXPECT_FALSE(client.ContainerIsOpenable(kRoot)) << "the client's answer";
    EXPECT_TRUE(client.ContainerIsSortable(kRoot)) << "the default";

    // The exception for the root holds only while items are active: now it is disabled like the
    // rest.
    client.active = false;
    EXPECT_FALSE(client.ItemIsEnabled(kRoot));
    EXPECT_FALSE(client.ItemIsSelectable(kItem));
}

TEST(ClientProxyTest, ATargetChangeIsToldOnceAfterTheOperationAndOneUndoneIsNotTold)
{
    FakeClient client;
    FakeTree tree(client);
    {
        // The guard compares the target at the start and the end of its scope, so each block has
        // to close before the events are looked at. Going to 9 and back to no item leaves nothing
        // to tell.
        const NotifyTargetChangeWhenDone guard(client, tree);
        ASSERT_EQ(tree.Target(9), noErr);
        ASSERT_EQ(tree.Target(kDataBrowserNoItem), noErr);
    }
    EXPECT_TRUE(client.TakeEvents().empty()) << "back where it started";
    {
        const NotifyTargetChangeWhenDone guard(client, tree);
        ASSERT_EQ(tree.Target(9), noErr);
        ASSERT_EQ(tree.Target(12), noErr);
        EXPECT_TRUE(client.events.empty()) << "nothing before the end";
    }
    // Two changes, to 9 and then to 12, make a single event. It names kDataBrowserNoItem, not the
    // tree's 12.
    const std::vector<FakeClient::Event> once { { kDataBrowserNoItem, kTargetChangedNotification } };
    EXPECT_EQ(client.TakeEvents(), once) << "once, for the client's current target";
}
