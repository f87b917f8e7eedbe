// The decoder of XML object files: which object's properties the typed reads see while objects nest.

#include "Support/KyValues.h"

#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <memory>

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
