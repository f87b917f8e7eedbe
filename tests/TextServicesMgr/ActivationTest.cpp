// What a document's activation and deactivation carry out: the menus of its services and the input sources it may
// choose.

#include "TextServicesMgr/Fixtures.h"

#include "TextServicesMgr/Sources/Messages.h"
#include "TextServicesMgr/Sources/SelectedInputMethods.h"

namespace {

constexpr MenuID kServiceMenuID = 500;

void RunLoopBriefly()
{
    for (int turn = 0; turn < 5; ++turn)
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.05, true);
}

/// The application is active as far as text input goes once the desk has run a little.
class ActivationTest : public TextServicesTest {
protected:
    void ActivateApplication() { fDesk.Wait(0.5).Run(); }

    Desk fDesk;
};

}

TEST_F(ActivationTest, AnOpenedServicesMenuLeavesTheMenuBarWithItsDocumentAndComesBackWithIt)
{
    TestTextService service('tsv1', smRoman);
    ASSERT_EQ(CreateNewMenu(kServiceMenuID, 0, &service.fMenu), noErr);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ActivateApplication();
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    ComponentInstance instance = nullptr;
    ASSERT_EQ(OpenTextService(document, service.GetComponent(), &instance), noErr);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), service.fMenu);
    ASSERT_EQ(DeactivateTSMDocument(document), noErr);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), nullptr);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), service.fMenu);
    CloseTextService(document, instance);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), nullptr);
    service.fMenu = nullptr;
}

TEST_F(ActivationTest, ActivatingADocumentTellsTheServerWhichInputSourcesItMayChoose)
{
    std::vector<Received> received;
    const LocalPort server("orvel.tsm.uiserver", Record, &received);
    ASSERT_TRUE(server.IsOpen());
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ActivateApplication();
    RunLoopBriefly();
    for (const Received& message : std::exchange(received, {}))
        if (message.data != nullptr)
            KyRelease(message.data);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    // Again for the document that is already active: its set may have changed.
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    RunLoopBriefly();
    const auto restricted = std::ranges::count_if(
        received, [](const Received& inMessage) { return inMessage.id == kUIServerRestrictSources; });
    EXPECT_EQ(restricted, 2);
    for (const Received& message : received)
        if (message.data != nullptr)
            KyRelease(message.data);
}

TEST_F(ActivationTest, ANewDocumentOpensTheSelectedInputMethodsWithoutActivatingThem)
{
    TestTextService selected('tsv2', smRoman);
    ASSERT_EQ(SelectIMInfoComponent('tsv2', selected.GetComponent()), noErr);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(selected.fOpen.size(), 1u);
    EXPECT_EQ(std::ranges::count(selected.fRequests, kCMActivateTextService), 0);
    DeselectIMInfoComponent('tsv2', selected.GetComponent());
    // The document goes before its input method does.
    ASSERT_EQ(DeleteTSMDocument(document), noErr);
    fDocuments.clear();
}
