// Help content stored on views, windows and menu items, supplied by callbacks, and turned into text.

#include "HelpTags/HelpContent.h"
#include "Support/Desk.h"
#include "Support/Ref.h"
#include "Support/SystemResources.h"

#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Follows help content from the object that holds it to the text it yields, including empty,
// missing, damaged and unknown content. The fixture gives each test a window with one view.
// StringContent builds a record around a string, and TextOf turns a record into a plain string
// through CreateHelpText, so results can be compared as text. Content obtained by a request comes
// with a provider and is handed back through that provider, which is also how a callback learns
// that its content is done with.
constexpr Rect kWindowBounds { 100, 100, 300, 400 };
// Relative to the window's content, and in the order top, left, bottom, right: the view is 40 high
// and 100 wide.
constexpr Rect kViewBounds { 20, 30, 60, 130 };

HMHelpContentRec StringContent(KyStringRef inText, OSType inType = kHMKyStringContent)
{
    HMHelpContentRec content {};
    content.version = kHMHelpVersion;
    content.content[0].contentType = inType;
    // Only the reference is copied, without a retain, so the caller must keep the string alive as
    // long as the record is used.
    memcpy(&content.content[0].u.tagKyString, &inText, sizeof(inText));
    content.content[1].contentType = kHMNoContent;
    return content;
}

std::string TextOf(const HMHelpContentRec& inContent, UInt32 inSlot = 0)
{
    // CreateHelpText returns a string that the caller owns, and Adopted takes over that reference,
    // so it is released on every way out.
    const Ref<KyStringRef> text = Adopted(CreateHelpText(&inContent, inSlot));
    // A missing text gets a name of its own, which keeps it apart from an empty one. The edit
    // record test below depends on the difference.
    if (text == nullptr)
        return "<none>";
    char buffer[512] {};
    KyStringGetCString(text, buffer, sizeof(buffer), kKyStringEncodingUTF8);
    return buffer;
}

// The test framework builds a new fixture for each test, so content or a callback left on the
// window or view does not reach the next test.
class HelpContentTest : public testing::Test {
protected:
    HelpContentTest()
    {
        CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
            &kWindowBounds, &fWindow);
        CreateUserPaneControl(fWindow, &kViewBounds, 0, &fView);
        ShowWindow(fWindow);
    }
    ~HelpContentTest() override { DisposeWindow(fWindow); }

    // As a member, the desk is there before the constructor's body makes the window, and it is
    // still there when the destructor's body disposes of it.
    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fView = nullptr;
};

TEST_F(HelpContentTest, ContentIsCopiedStoredAndRemoved)
{
    HMHelpContentRec read {};
    EXPECT_EQ(HMGetControlHelpContent(fView, &read), controlPropertyNotFoundErr);
    EXPECT_EQ(HMSetControlHelpContent(fView, nullptr), noErr) << "removing what is not there";
    EXPECT_EQ(HMGetControlHelpContent(fView, &read), controlPropertyNotFoundErr);

    // The string is mutable so that it can be changed after it has been stored. If the view had
    // kept this very string, the text read back would end in "later".
    const Ref<KyMutableStringRef> text = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("Saves the file")));
    const HMHelpContentRec content = StringContent(text);
    ASSERT_EQ(HMSetControlHelpContent(fView, &content), noErr);
    KyStringAppend(text, KYSTR(" later"));
    ASSERT_EQ(HMGetControlHelpContent(fView, &read), noErr);
    EXPECT_EQ(TextOf(read), "Saves the file") << "the stored string is a copy";
    // Setting a null content removes the stored one, after which reading gives the same error as
    // for a view that never had any.
    EXPECT_EQ(HMSetControlHelpContent(fView, nullptr), noErr);
    EXPECT_EQ(HMGetControlHelpContent(fView, &read), controlPropertyNotFoundErr);
}

TEST_F(HelpContentTest, MissingObjectsAreRefused)
{
    HMHelpContentRec read {};
    const HMHelpContentRec content = StringContent(KYSTR("x"));
    EXPECT_EQ(HMSetControlHelpContent(nullptr, &content), paramErr);
    EXPECT_EQ(HMGetControlHelpContent(nullptr, &read), paramErr);
    EXPECT_EQ(HMGetControlHelpContent(fView, nullptr), paramErr);
    EXPECT_EQ(HMSetWindowHelpContent(nullptr, &content), paramErr);
    EXPECT_EQ(HMGetWindowHelpContent(nullptr, &read), paramErr);
    // A missing menu has an error of its own, where a missing view or window gives paramErr.
    EXPECT_EQ(HMSetMenuItemHelpContent(nullptr, 1, &content), menuInvalidErr);
    EXPECT_EQ(HMGetMenuItemHelpContent(nullptr, 1, &read), menuInvalidErr);
    HMControlContentUPP callback = nullptr;
    EXPECT_EQ(HMGetControlContentCallback(fView, nullptr), paramErr);
    // Having no callback is not an error: the call succeeds and the answer is null.
    EXPECT_EQ(HMGetControlContentCallback(fView, &callback), noErr);
    EXPECT_EQ(callback, nullptr);
}

TEST_F(HelpContentTest, WindowAndMenuItemContentIsKept)
{
    const HMHelpContentRec content = StringContent(KYSTR("A document"));
    ASSERT_EQ(HMSetWindowHelpContent(fWindow, &content), noErr);
    HMHelpContentRec read {};
    ASSERT_EQ(HMGetWindowHelpContent(fWindow, &read), noErr);
    EXPECT_EQ(TextOf(read), "A document");

    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(200, 0, &menu), noErr);
    AppendMenuItemTextWithKyString(menu, KYSTR("Open"), 0, 0, nullptr);
    ASSERT_EQ(HMSetMenuItemHelpContent(menu, 1, &content), noErr);
    ASSERT_EQ(HMSetMenuItemHelpContent(menu, 1, &content), noErr) << "replacing";
    // Content belongs to one item. Item 1 has some, and asking for item 0 does not find it.
    EXPECT_EQ(HMGetMenuItemHelpContent(menu, 0, &read), menuPropertyNotFoundErr);
    ASSERT_EQ(HMGetMenuItemHelpContent(menu, 1, &read), noErr);
    EXPECT_EQ(TextOf(read), "A document");
    ReleaseMenu(menu);
}

TEST_F(HelpContentTest, EachContentTypeGivesItsText)
{
    EXPECT_EQ(TextOf(StringContent(KYSTR("Plain"))), "Plain");
    // A key without a localized string gives the key itself, so the user still gets a text.
    EXPECT_EQ(TextOf(StringContent(KYSTR("No such key"), kHMKyStringLocalizedContent)), "No such key");
    HMHelpContentRec pascal {};
    pascal.content[0].contentType = kHMPascalStrContent;
    // Six bytes are the length and the five letters. The escape ends at the H, which is not a
    // hexadecimal digit.
    memcpy(pascal.content[0].u.tagString, "\x05Hello", 6);
    EXPECT_EQ(TextOf(pascal), "Hello");
    // The second slot was left zeroed, and a slot without usable content gives no text.
    EXPECT_EQ(TextOf(pascal, 1), "<none>");
    HMHelpContentRec none {};
    none.content[0].contentType = kHMNoContent;
    EXPECT_EQ(TextOf(none), "<none>");
    // A type that is not known gives no text, just like a slot marked as having no content.
    none.content[0].contentType = 'what';
    EXPECT_EQ(TextOf(none), "<none>");
    EXPECT_EQ(CreateHelpText(nullptr, 0), nullptr);
}

TEST_F(HelpContentTest, ResourceTextsStayWithinTheirBytes)
{
    // A string list begins with a two-byte count, high byte first, and then holds strings that
    // each start with their length. This one announces two and holds both.
    const UInt8 list[] = { 0, 2, 3, 'O', 'n', 'e', 3, 'T', 'w', 'o' };
    // The count promises three strings, but the second claims nine characters with one byte left.
    // Asking for the second or the third must give nothing and not read past the end.
    const UInt8 shortList[] = { 0, 3, 3, 'O', 'n', 'e', 9, 'T' };
    // A single string claims 200 characters and has five. Unlike the damaged list entry, it is cut
    // to what is there and gives "Short".
    const UInt8 overlong[] = { 200, 'S', 'h', 'o', 'r', 't' };
    const char text[] = "Whole text";
    const RMResourceEntry entries[] = {
        { 'STR#', 300, nullptr, list, sizeof(list) },
        { 'STR#', 301, nullptr, shortList, sizeof(shortList) },
        { 'STR ', 302, nullptr, overlong, sizeof(overlong) },
        { 'TEXT', 303, nullptr, text, Size(strlen(text)) },
    };
    for (const RMResourceEntry& entry : entries)
        AddResource(entry.type, entry.id, entry.data, size_t(entry.size));

    // Indexes into a string list start at 1, so 0 and 3 both fall outside a list of two. For the
    // other types the index is left at 0 and goes unused.
    const struct {
        OSType type;
        SInt16 id, index;
        std::string text;
    } cases[] = {
        { kHMStringResContent, 300, 2, "Two" },
        { kHMStringResContent, 300, 3, "<none>" },
        { kHMStringResContent, 300, 0, "<none>" },
        { kHMStringResContent, 301, 2, "<none>" },
        { kHMStringResContent, 301, 3, "<none>" },
        { kHMStringResContent, 999, 1, "<none>" },
        { kHMStrResContent, 302, 0, "Short" },
        { kHMTextResContent, 303, 0, "Whole text" },
        { kHMTextResContent, 998, 0, "<none>" },
    };
    for (const auto& c : cases) {
        HMHelpContentRec content {};
        content.content[0].contentType = c.type;
        // A string list needs both an id and an index. The other two types are filled in by the id
        // alone, through the same union member.
        if (c.type == kHMStringResContent) {
            const HMStringResType entry { c.id, c.index };
            memcpy(&content.content[0].u.tagStringRes, &entry, sizeof(entry));
        } else {
            memcpy(&content.content[0].u.tagStrRes, &c.id, sizeof(c.id));
        }
        EXPECT_EQ(TextOf(content), c.text) << c.id << " " << c.index;
    }
}

TEST_F(HelpContentTest, AnEditRecordsLengthIsCutToItsText)
{
    const Handle record = NewHandleClear(sizeof(TERec));
    // Exactly four bytes with no terminator, so the text's end can be known only from the record's
    // length and the handle's size.
    const Handle textHandle = NewHandle(4);
    memcpy(*textHandle, "abcd", 4);
    auto* edit = reinterpret_cast<TERec*>(*record);
    edit->hText = textHandle;
    // A length below the handle's size is taken as it is: 3 of the 4 bytes give "abc".
    edit->teLength = 3;
    HMHelpContentRec content {};
    content.content[0].contentType = kHMTEHandleContent;
    const auto te = reinterpret_cast<TEHandle>(record);
    memcpy(&content.content[0].u.tagTEHandle, &te, sizeof(te));
    EXPECT_EQ(TextOf(content), "abc");
    // The length is raised far above the four bytes that exist, and the text stops at the handle's
    // size.
    edit->teLength = 3000;
    EXPECT_EQ(TextOf(content), "abcd");
    // A negative length counts as zero. The result is an empty text, not a missing one.
    edit->teLength = -5;
    EXPECT_EQ(TextOf(content), "");
    DisposeHandle(textHandle);
    DisposeHandle(record);
}

TEST_F(HelpContentTest, AZeroHotRectangleIsTheViewsGlobalBounds)
{
    // StringContent leaves absHotRect zeroed, and that zero rectangle is what the request replaces
    // with the view's own bounds.
    const HMHelpContentRec content = StringContent(KYSTR("Here"));
    ASSERT_EQ(HMSetControlHelpContent(fView, &content), noErr);
    HMContentProviderRef provider = nullptr;
    HMContentProvidedType provided = kHMContentNotProvided;
    HMHelpContentRec read {};
    ASSERT_EQ(_HMRequestControlHelpContent(fView, Point { 0, 0 }, &provider, &provided, &read), noErr);
    EXPECT_EQ(provided, kHMContentProvided);
    ASSERT_NE(provider, nullptr);
    // The window's origin and the view's bounds add up: the top is 100 + 20 = 120, the left 100 +
    // 30 = 130 and the bottom 100 + 60 = 160.
    EXPECT_EQ(read.absHotRect.top, kWindowBounds.top + kViewBounds.top);
    EXPECT_EQ(read.absHotRect.left, kWindowBounds.left + kViewBounds.left);
    EXPECT_EQ(read.absHotRect.bottom, kWindowBounds.top + kViewBounds.bottom);
    EXPECT_EQ(_HMReleaseHelpContent(provider, &read), noErr);
    EXPECT_EQ(_HMReleaseHelpContent(nullptr, &read), paramErr);
}

TEST_F(HelpContentTest, CallbacksComeFirstAndCanStopTheSearch)
{
    // Static, because the callback must be a plain function and so cannot capture. The loop below
    // sets the answer before each request and resets the count.
    static HMContentProvidedType sAnswer = kHMContentNotProvided;
    static int sGivenBack = 0;
    const auto callback = [](ControlRef, Point, HMContentRequest inRequest, HMContentProvidedType* outProvided,
                              HMHelpContentRec* ioContent) -> OSStatus {
        // The same function is called to supply content and to take it back. A disposal is counted
        // and returns early, before anything is written to the outputs.
        if (inRequest == kHMDisposeContent) {
            ++sGivenBack;
            return noErr;
        }
        *outProvided = sAnswer;
        if (sAnswer == kHMContentProvided)
            *ioContent = StringContent(KYSTR("From the callback"));
        return noErr;
    };
    const HMHelpContentRec stored = StringContent(KYSTR("Stored"));
    ASSERT_EQ(HMSetControlHelpContent(fView, &stored), noErr);
    ASSERT_EQ(HMInstallControlContentCallback(fView, callback), noErr);
    HMControlContentUPP installed = nullptr;
    EXPECT_EQ(HMGetControlContentCallback(fView, &installed), noErr);
    EXPECT_NE(installed, nullptr);

    // A callback that has nothing lets the search go on to the stored content. One that stops the
    // search hides the stored content, and no provider comes back. One that supplies content wins
    // over the stored text and gets its content back once.
    const struct {
        HMContentProvidedType answer;
        HMContentProvidedType provided;
        std::string text;
        int givenBack;
    } cases[] = {
        { kHMContentNotProvided, kHMContentProvided, "Stored", 0 },
        { kHMContentNotProvidedStopSearch, kHMContentNotProvidedStopSearch, "<none>", 0 },
        { kHMContentProvided, kHMContentProvided, "From the callback", 1 },
    };
    for (const auto& c : cases) {
        sAnswer = c.answer;
        sGivenBack = 0;
        HMContentProviderRef provider = nullptr;
        HMContentProvidedType provided = kHMContentNotProvided;
        HMHelpContentRec read {};
        ASSERT_EQ(_HMRequestControlHelpContent(fView, Point { 0, 0 }, &provider, &provided, &read), noErr);
        EXPECT_EQ(provided, c.provided) << c.text;
        EXPECT_EQ(provider != nullptr, c.provided == kHMContentProvided) << c.text;
        // The record is read only when content was provided; otherwise the name that TextOf uses
        // for a missing text stands in.
        EXPECT_EQ(provided == kHMContentProvided ? TextOf(read) : "<none>", c.text);
        if (provider != nullptr)
            _HMReleaseHelpContent(provider, &read);
        EXPECT_EQ(sGivenBack, c.givenBack) << "property content is never given back: " << c.text;
    }
    // Installing null takes the callback away again, and the view then reports none.
    EXPECT_EQ(HMInstallControlContentCallback(fView, nullptr), noErr);
    EXPECT_EQ(HMGetControlContentCallback(fView, &installed), noErr);
    EXPECT_EQ(installed, nullptr);
}

TEST_F(HelpContentTest, ProvidersAreEqualForTheSameObject)
{
    const HMHelpContentRec stored = StringContent(KYSTR("Stored"));
    ASSERT_EQ(HMSetControlHelpContent(fView, &stored), noErr);
    ASSERT_EQ(HMSetWindowHelpContent(fWindow, &stored), noErr);
    HMContentProviderRef first = nullptr, second = nullptr, window = nullptr;
    HMContentProvidedType provided = kHMContentNotProvided;
    HMHelpContentRec a {}, b {}, c {};
    // Two requests for the same view give two references, each of which must be released, whether
    // or not they turn out equal.
    _HMRequestControlHelpContent(fView, Point { 0, 0 }, &first, &provided, &a);
    _HMRequestControlHelpContent(fView, Point { 0, 0 }, &second, &provided, &b);
    _HMRequestWindowHelpContent(fWindow, Point { 0, 0 }, &window, &provided, &c);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(_HMAreProvidersEqual(first, second));
    EXPECT_FALSE(_HMAreProvidersEqual(first, window));
    EXPECT_EQ(c.absHotRect.top, kWindowBounds.top) << "a window's zero rectangle is its content";
    EXPECT_EQ(_HMRetainProvider(first), first);
    // This undoes the retain just above and leaves first with the reference from its request,
    // which is still needed for the comparison below.
    _HMReleaseProvider(first);

    // Content that a callback supplies comes from another provider than the stored content of the same view.
    const auto callback = [](ControlRef, Point, HMContentRequest inRequest, HMContentProvidedType* outProvided,
                              HMHelpContentRec* ioContent) -> OSStatus {
        // Only the request to supply is answered. A disposal passes through untouched, as there is
        // nothing to free.
        if (inRequest == kHMSupplyContent) {
            *outProvided = kHMContentProvided;
            *ioContent = StringContent(KYSTR("From the callback"));
        }
        return noErr;
    };
    // The callback is installed after the stored content was fetched, so first still stands for
    // the stored content while the next two requests are answered by the callback.
    ASSERT_EQ(HMInstallControlContentCallback(fView, callback), noErr);
    HMContentProviderRef supplied = nullptr, suppliedAgain = nullptr;
    HMHelpContentRec d {}, e {};
    _HMRequestControlHelpContent(fView, Point { 0, 0 }, &supplied, &provided, &d);
    _HMRequestControlHelpContent(fView, Point { 0, 0 }, &suppliedAgain, &provided, &e);
    ASSERT_NE(supplied, nullptr);
    EXPECT_FALSE(_HMAreProvidersEqual(first, supplied));
    EXPECT_TRUE(_HMAreProvidersEqual(supplied, suppliedAgain));
    // Each record goes back with the provider that came with it. This waits until the comparisons
    // are over, since they need the providers alive.
    _HMReleaseHelpContent(supplied, &d);
    _HMReleaseHelpContent(suppliedAgain, &e);
    _HMReleaseHelpContent(first, &a);
    _HMReleaseHelpContent(second, &b);
    _HMReleaseHelpContent(window, &c);
}

} // namespace
