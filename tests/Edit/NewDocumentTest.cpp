// New from the File menu and by its key: a new, empty, untitled window in front, which takes the typing.

#include "EditorFixture.h"

#include <Platform/VirtualKeys.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using NewDocumentTest = EditorFixture;

std::string TitleOf(WindowRef inWindow)
{
    KyStringRef title = nullptr;
    CopyWindowTitleAsKyString(inWindow, &title);
    const std::string text = title != nullptr ? ToStdString(title) : "<none>";
    // The title is a copy that the caller owns. It is released only after the text has been taken
    // from it.
    if (title != nullptr)
        KyRelease(title);
    return text;
}

TEST_F(NewDocumentTest, NewOpensAnEmptyUntitledWindowInFront)
{
    Set(u"the first window's text");
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "by key" : "from the menu");
        // A copy taken before the command. A front document that is missing from it must be the
        // new one.
        const std::vector<Document*> before = Document::All();
        if (byKey)
            Shortcut(kVirtualKeyN);
        else
            ASSERT_TRUE(Choose(kNewCommand));
        fDesk.Run();
        ASSERT_EQ(Document::All().size(), before.size() + 1);
        Document* const made = Document::Front();
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(std::ranges::count(before, made), 0) << "no new document is in front";
        const WindowRef window = made->Window();
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(FrontNonFloatingWindow(), window);
        EXPECT_TRUE(TitleOf(window).starts_with("Untitled")) << TitleOf(window);
        // Only the start of the title is fixed above. What follows must set it apart from every
        // window that was already open.
        for (const Document* old : before)
            EXPECT_NE(TitleOf(old->Window()), TitleOf(window));
        EXPECT_TRUE(made->Path().empty());
        EXPECT_EQ(TextOf(made->Object()), u"");
        EXPECT_FALSE(made->HasChanges());
        EXPECT_FALSE(DoesWindowCloseBoxShowModified(window));

        // It takes the typing, and the first window keeps its text.
        fDesk.Type("new").Run();
        EXPECT_EQ(TextOf(made->Object()), u"new");
        EXPECT_EQ(TextOf(), u"the first window's text");
    }
}

}
