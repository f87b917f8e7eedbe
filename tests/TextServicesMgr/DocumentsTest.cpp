// Documents: their creation, the checks of references, activation and deletion, and their properties.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "TextServicesMgr/Fixtures.h"

#include "InputServices/InputServices.h"
#include "InputServices/TextServicesLinks.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

namespace {

// Not accepted by itself: a list that holds just this type is refused with tsmUnsupportedTypeErr,
// while the same type beside an accepted interface type does no harm and the document is made.
constexpr OSType kEditRecordDocumentType = 'teIn';
// The tag of a property that the application itself defines. A new document does not carry it, so
// a read answers tsmDocPropertyNotFoundErr until a test stores a value under it.
constexpr OSType kApplicationTag = 'mine';
/// The most allocations that making a document is let make before it is expected to succeed.
constexpr std::size_t kMostAllocations = 2000;

}

TEST_F(TextServicesTest, ADocumentNeedsOneOfTheFourInterfaceTypes)
{
    const struct {
        std::vector<OSType> types;
        OSErr result;
    } cases[] = {
        { {}, tsmUnsupportedTypeErr },
        { { kEditRecordDocumentType }, tsmUnsupportedTypeErr },
        { { kTSMDocumentUseInputWindowPropertyTag }, tsmUnsupportedTypeErr },
        { { kEditRecordDocumentType, kTextServiceDocumentInterfaceType }, noErr },
        { { kTSMDocumentUnicodePropertyTag }, noErr },
        { { kTSMDocumentInterAppUnicodePropertyTag }, noErr },
    };
    for (const auto& test : cases) {
        // The reference starts as a value that is neither null nor a document, so the comparison
        // with null below shows that a refused call itself stores null. Had it started as null, a
        // call that left it alone would pass too.
        TSMDocumentID document = reinterpret_cast<TSMDocumentID>(1);
        // The table of cases is const and NewTSMDocument takes a pointer to types that it may
        // write, so the call gets a copy. In the first case the vector is empty and the count
        // passed is 0.
        std::vector<OSType> types = test.types;
        EXPECT_EQ(NewTSMDocument(static_cast<SInt16>(types.size()), types.data(), &document, 0), test.result);
        EXPECT_EQ(document != nullptr, test.result == noErr);
        if (document != nullptr) {
            EXPECT_EQ(DeleteTSMDocument(document), noErr);
        }
    }
}

TEST_F(TextServicesTest, AUnicodeDocumentIsPublishedAndOthersCannotBe)
{
    const TSMDocumentID unicode = NewDocument({ kTSMDocumentUnicodePropertyTag });
    const TSMDocumentID plain = NewDocument({ kTextServiceDocumentInterfaceType });
    UInt32 size = 0;
    // With a buffer size of 0 and no buffer, the call asks just for the property's size, which
    // serves here as a test of whether the document has the property at all.
    EXPECT_EQ(TSMGetDocumentProperty(unicode, kTSMDocumentUnicodePublishedPropertyTag, 0, &size, nullptr), noErr);
    EXPECT_EQ(TSMGetDocumentProperty(plain, kTSMDocumentUnicodePublishedPropertyTag, 0, &size, nullptr),
        tsmDocPropertyNotFoundErr);
    const UInt32 value = 0;
    // The size and the pointer are both valid, so paramErr comes from the tag: a document made
    // without the Unicode type cannot be given the published one afterwards.
    EXPECT_EQ(TSMSetDocumentProperty(plain, kTSMDocumentUnicodePublishedPropertyTag, sizeof(value), &value), paramErr);
}

TEST_F(TextServicesTest, AnEditRecordDocumentMakesItsRecordForTheCaller)
{
    TSMTERecHandle record = nullptr;
    // For this type the reference constant is the address of the caller's handle variable, and
    // making the document writes the new record's handle through it. The variable must therefore
    // still exist when NewTSMDocument runs.
    NewDocument({ kTSMDocumentTSMTEPropertyTag }, reinterpret_cast<PxRefCon>(&record));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(record)), static_cast<Size>(sizeof(TSMTERec)));
    // The record arrives with no edit record attached; textH is null until somebody fills it in.
    EXPECT_EQ((*record)->textH, nullptr);
}

TEST_F(TextServicesTest, OnlyLiveDocumentsAreAccepted)
{
    TSMDocumentID gone = nullptr;
    OSType type = kTextServiceDocumentInterfaceType;
    ASSERT_EQ(NewTSMDocument(1, &type, &gone, 0), noErr);
    ASSERT_EQ(DeleteTSMDocument(gone), noErr);
    // Four kinds of bad reference: null, a document already deleted, an address at the very top of
    // memory, and readable memory that is no document. A check that looked through the pointer
    // before finding it among the live documents could crash on the third and be misled by the
    // fourth.
    const TSMDocumentID bad[] = { nullptr, gone, reinterpret_cast<TSMDocumentID>(UINTPTR_MAX),
        reinterpret_cast<TSMDocumentID>(&type) };
    for (const TSMDocumentID document : bad) {
        EXPECT_EQ(ActivateTSMDocument(document), tsmInvalidDocIDErr);
        EXPECT_EQ(DeactivateTSMDocument(document), tsmInvalidDocIDErr);
        EXPECT_EQ(FixTSMDocument(document), tsmInvalidDocIDErr);
        EXPECT_EQ(DeleteTSMDocument(document), tsmInvalidDocIDErr);
    }
}

TEST_F(TextServicesTest, FixingAnInactiveDocumentIsRefused)
{
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    // The reference is valid here, so the answer is tsmDocNotActiveErr and not the
    // tsmInvalidDocIDErr that a dead reference gets. After activation the same call succeeds.
    EXPECT_EQ(FixTSMDocument(document), tsmDocNotActiveErr);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    EXPECT_EQ(FixTSMDocument(document), noErr);
}

TEST_F(TextServicesTest, DeletingTheActiveDocumentLeavesTheDefaultOneActive)
{
    const TSMDocumentID first = NewDocument({ kTSMDocumentUnicodePropertyTag });
    const TSMDocumentID second = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(ActivateTSMDocument(first), noErr);
    EXPECT_EQ(TSMGetActiveDocument(), first);
    // The first document is not deactivated beforehand: activating the second replaces it as the
    // active one.
    ASSERT_EQ(ActivateTSMDocument(second), noErr);
    EXPECT_EQ(TSMGetActiveDocument(), second);
    ASSERT_EQ(DeleteTSMDocument(second), noErr);
    // The fixture lists the documents that NewDocument makes. The second was made last, so taking
    // off the last entry keeps a deleted reference out of that list.
    fDocuments.pop_back();
    // The default document is never reported by its reference here: while it is the active one,
    // the answer is null, just as if there were none. The checks that follow are what tell the two
    // apart.
    EXPECT_EQ(TSMGetActiveDocument(), nullptr);
    // The default document took over: its properties are those that a null document reaches.
    const UInt32 value = 7;
    ASSERT_EQ(TSMSetDocumentProperty(nullptr, kApplicationTag, sizeof(value), &value), noErr);
    UInt32 read = 0;
    EXPECT_EQ(TSMGetDocumentProperty(nullptr, kApplicationTag, sizeof(read), nullptr, &read), noErr);
    EXPECT_EQ(read, value);
    // The value went to the default document and not to the one that was active earlier, which
    // still has no property under this tag.
    EXPECT_EQ(TSMGetDocumentProperty(first, kApplicationTag, sizeof(read), nullptr, &read), tsmDocPropertyNotFoundErr);
    // The default document can outlive this test, so the property is taken off it again.
    EXPECT_EQ(TSMRemoveDocumentProperty(nullptr, kApplicationTag), noErr);
    // The default document is a Unicode one that types through the bottom-line window.
    UInt32 size = 0;
    EXPECT_EQ(TSMGetDocumentProperty(nullptr, kTSMDocumentUnicodePropertyTag, 0, &size, nullptr), noErr);
    EXPECT_EQ(TSMGetDocumentProperty(nullptr, kTSMDocumentUseInputWindowPropertyTag, 0, &size, nullptr), noErr);
    EXPECT_EQ(
        TSMGetDocumentProperty(nullptr, kTSMDocumentTSMTEPropertyTag, 0, &size, nullptr), tsmDocPropertyNotFoundErr);
}

TEST_F(TextServicesTest, ADefaultDocumentThatCannotBeMadeIsGivenUpOnce)
{
    // The key script and the process's default document are the process's own.
    if (RanInFreshProcess())
        return;
    // Held by pointer so that the service can be destroyed in the middle of the test, before the
    // document that used it is deleted.
    auto method = std::make_unique<TestTextService>(
        kKeyboardInputMethodClass, smJapanese, std::vector<ScriptCode> { smJapanese, smUnicodeScript });
    UseKeyScript(smJapanese);
    method->Enable();
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    // Opens the service for the document while it still exists, so that activating the document
    // starts from a working state.
    ASSERT_EQ(utOpenActivateAllIMForScriptInDoc(document, smJapanese, true), noErr);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    // The document's instances are closed before the service is destroyed, so the document holds
    // none that belongs to a service already gone.
    utCloseAllIMForDoc(document);
    // The key script's input method goes away, so that a new default document cannot open it.
    method.reset();
    // Deleting the active document makes the default one take over, which needs the key script's
    // input method. That failure is what the call returns, although the document itself is gone,
    // and so the fixture's list is emptied below all the same.
    EXPECT_EQ(DeleteTSMDocument(document), tsmCantOpenComponentErr);
    fDocuments.clear();
    EXPECT_EQ(gDefaultDocID, nullptr);
    EXPECT_EQ(TSMGetActiveDocument(), nullptr);
}

TEST_F(TextServicesTest, ADefaultContextThatMemoryRunsOutForLeavesNothingAndIsMadeWholeNextTime)
{
    // The default document and the bottom-line window's context are the process's own.
    if (RanInFreshProcess())
        return;
    // Brings the process back to having neither object, so that every run of the sweep has to make
    // both. The document goes first because its record refers to the context, and both globals are
    // then cleared so that the next run cannot mistake a closed object for a live one.
    const auto dropDefaultContext = [] {
        if (gDefaultDocID != nullptr)
            DeleteTSMDocument(gDefaultDocID);
        gDefaultDocID = nullptr;
        if (gSWMContext != nullptr)
            swmDoClose(gSWMContext);
        gSWMContext = nullptr;
    };
    SweepFailingAllocations("a default context", kMostAllocations, [&](FailingRun& inRun) {
        dropDefaultContext();
        const OSErr err = inRun.During([] { return InitializeDefaultContext(); });
        const std::size_t allowed = inRun.Allowed();
        // A failed call must leave neither global set. A default document without its context, or
        // a context without a document, would be taken for finished work by the next call.
        if (err != noErr) {
            EXPECT_EQ(gDefaultDocID, nullptr) << "after " << allowed;
            EXPECT_EQ(gSWMContext, nullptr) << "after " << allowed;
        }
        // Checked after success and failure alike: the mark of a document in the making has to be
        // cleared on both ways out.
        EXPECT_EQ(gCreatingNewDocID, nullptr) << "after " << allowed;
        // The second call has all the memory it wants. It must succeed both when the first one
        // failed and has to be made good, and when the first one succeeded and there is nothing
        // left to make. The lambda returns nothing because ASSERT macros can be used only in
        // functions that return void.
        ASSERT_EQ(InitializeDefaultContext(), noErr) << "after " << allowed;
        ASSERT_NE(gDefaultDocID, nullptr) << "after " << allowed;
        EXPECT_NE(gSWMContext, nullptr) << "after " << allowed;
        // The document must refer to the very context the global names, not to one left over from
        // the run that failed.
        EXPECT_EQ(RecordOf(gDefaultDocID).iDocSWMContext, gSWMContext) << "after " << allowed;
    });
}

TEST_F(TextServicesTest, ADocumentMadeWhileMemoryRunsShortLeavesNoInputMethodOpenOnceItIsGone)
{
    // The bottom-line window's context is the process's own, made for the first document that uses it.
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smJapanese);
    UseKeyScript(smJapanese);
    method.Enable();
    OSType types[] = { kTSMDocumentUnicodePropertyTag, kTSMDocumentUseInputWindowPropertyTag };
    // The bottom-line window's context goes, so that the next document that uses the window makes it again.
    const auto dropWindowContext = [] {
        // Closing the context leaves two references to it, the global one and the one in the
        // default document's record. Both are cleared, since a later use of either would reach a
        // closed context.
        swmDoClose(gSWMContext);
        gSWMContext = nullptr;
        if (gDefaultDocID != nullptr)
            RecordOf(gDefaultDocID).iDocSWMContext = nullptr;
    };
    // The text services start, with their default document and that context, before memory runs short.
    DeleteTSMDocument(NewDocument({ kTSMDocumentUnicodePropertyTag }));
    fDocuments.clear();
    dropWindowContext();
    // Each allocation in turn fails once, the bottom-line window's context among them: a document that is not handed
    // out keeps no input method open, and one that is leaves none once it is deleted.
    SweepFailingAllocations(
        "a document", kMostAllocations,
        [&](FailingRun& inRun) {
            TSMDocumentID document = nullptr;
            // Counted anew in each run and compared later, instead of expecting zero, because
            // instances may be open already when the run starts.
            const size_t openBefore = method.fOpen.size();
            const OSErr err = inRun.During([&] { return NewTSMDocument(std::size(types), types, &document, 0); });
            const std::size_t allowed = inRun.Allowed();
            if (document == nullptr) {
                // A null document must always come with an error, so a caller that looks at just
                // the result is not led to use it.
                EXPECT_NE(err, noErr) << "after " << allowed;
                EXPECT_EQ(method.fOpen.size(), openBefore) << "after " << allowed;
                return false;
            }
            // A document handed out is whole: it has the window's context, and is no longer the one being made.
            EXPECT_NE(RecordOf(document).iDocSWMContext, nullptr) << "after " << allowed;
            EXPECT_EQ(gCreatingNewDocID, nullptr) << "after " << allowed;
            // This document came straight from NewTSMDocument and not through the fixture, so the
            // test deletes it itself. The count of open instances must then be back at what it was
            // before the document was made.
            DeleteTSMDocument(document);
            EXPECT_EQ(method.fOpen.size(), openBefore) << "deleted after " << allowed;
            // If no allocation was refused, the call got all the memory it asked for and there is
            // no further one to fail, so returning true ends the sweep. Otherwise false asks for
            // another run, with the window's context dropped so that its allocations take part
            // again.
            if (!inRun.Refused())
                return true;
            dropWindowContext();
            return false;
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(TextServicesTest, ADocumentTheTableCannotMakeRoomForIsFreedWhole)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    // The table is full and has no room to spare, so that recording the next document must grow it.
    DeleteTSMDocument(NewDocument({ kTSMDocumentUnicodePropertyTag }));
    fDocuments.clear();
    // A reference, not a copy: the loop below sees the count rise as documents are added, and the
    // size taken after each attempt shows whether the table has grown.
    DocumentTable& table = *GetTSMDocumentTable();
    // Fills the free slots until the count of documents equals the number of slots. With 8 slots
    // and 3 documents, for example, five more are made. The vector's spare capacity is then given
    // up, so that adding a slot has to allocate.
    while (table.docIDCount < static_cast<SInt16>(table.docIDStart.size()))
        NewDocument({ kTSMDocumentUnicodePropertyTag });
    table.docIDStart.shrink_to_fit();
    const size_t slots = table.docIDStart.size();
    OSType types[] = { kTSMDocumentUnicodePropertyTag };
    // The allocations fail from each in turn on, until the table grows: a document that is not handed out leaves
    // nothing behind.
    for (std::size_t allowed = 0; allowed < kMostAllocations; ++allowed) {
        TSMDocumentID document = nullptr;
        // The count of blocks in use is taken right before the attempt and compared right after
        // it, so that a single block left behind by a refused document shows up as a difference.
        const std::ptrdiff_t before = footprint_detail::BlocksInUse();
        OSErr err = noErr;
        {
            // The failures last for this inner block alone. The checks after it may allocate for
            // their messages, and would disturb the test if memory were still refused.
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kAll);
            err = NewTSMDocument(std::size(types), types, &document, 0);
        }
        // Past the table's growth, what remains is as for any other document.
        if (table.docIDStart.size() != slots || document != nullptr) {
            if (document != nullptr)
                DeleteTSMDocument(document);
            return;
        }
        EXPECT_EQ(err, memFullErr) << "after " << allowed;
        EXPECT_EQ(footprint_detail::BlocksInUse(), before) << "after " << allowed;
    }
    // Reached when no round got past the table's growth, which would mean that the limit is too
    // low or that the call can no longer succeed.
    ADD_FAILURE() << "a document needs more than " << kMostAllocations << " allocations";
}

TEST_F(TextServicesTest, AUnicodeDocumentIsHandedOutWholeOrLeavesNothingBehind)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    // The text services start, with their default document, before memory runs short.
    DeleteTSMDocument(NewDocument({ kTSMDocumentUnicodePropertyTag }));
    fDocuments.clear();
    const struct {
        const char* name;
        std::vector<OSType> types;
    } cases[] = {
        { "a Unicode document", { kTSMDocumentUnicodePropertyTag } },
        { "one with an edit record", { kTSMDocumentTSMTEPropertyTag, kTSMDocumentUnicodePropertyTag } },
    };
    for (const auto& c : cases) {
        // Copied once for each case, because the call takes a pointer to types that it may write
        // and the cases are const.
        std::vector<OSType> types = c.types;
        // Each allocation in turn fails once: a document is handed out with the published type that a Unicode
        // document carries, or not at all, leaving nothing behind, its edit record neither.
        SweepFailingAllocations(
            c.name, kMostAllocations,
            [&](FailingRun& inRun) {
                TSMDocumentID document = nullptr;
                // Starts as null in each run. The address goes in with both cases, but it is the
                // one with the edit record type that has a handle to write there.
                TSMTERecHandle record = nullptr;
                const std::ptrdiff_t before = footprint_detail::BlocksInUse();
                const OSErr err = inRun.During([&] {
                    return NewTSMDocument(static_cast<SInt16>(types.size()), types.data(), &document,
                        reinterpret_cast<PxRefCon>(&record));
                });
                if (document == nullptr) {
                    EXPECT_NE(err, noErr) << c.name << " after " << inRun.Allowed();
                    // When no document comes out, the caller must not be left with a handle to a
                    // record that went with it. A handle written early on has to be cleared again.
                    EXPECT_EQ(record, nullptr) << c.name << " after " << inRun.Allowed();
                    EXPECT_EQ(footprint_detail::BlocksInUse(), before) << c.name << " after " << inRun.Allowed();
                    return false;
                }
                // A document is handed out even when its input methods could not be opened, with that error.
                EXPECT_TRUE(GetTSMDocumentTypeProperty(document, kTSMDocumentUnicodePublishedPropertyTag))
                    << c.name << " after " << inRun.Allowed();
                // Its edit record goes with it.
                DeleteTSMDocument(document);
                // True, which ends the sweep, once a run was refused nothing.
                return !inRun.Refused();
            },
            FailingAllocations::Failures::kOne);
    }
}

TEST_F(TextServicesTest, InterfaceTypesCannotBeSetOrRemoved)
{
    // Made with the last of the three tags below and without the other two. The refusals therefore
    // do not depend on whether the document has the type: the tag alone decides.
    const TSMDocumentID document = NewDocument({ kTSMDocumentTSMTEPropertyTag });
    const UInt32 value = 0;
    for (const OSType tag :
        { kTextServiceDocumentInterfaceType, kTSMDocumentUnicodePropertyTag, kTSMDocumentTSMTEPropertyTag }) {
        EXPECT_EQ(TSMSetDocumentProperty(document, tag, sizeof(value), &value), paramErr);
        EXPECT_EQ(TSMRemoveDocumentProperty(document, tag), paramErr);
    }
    UInt32 size = 0;
    // The refused removal changed nothing: the document still has the type it was made with.
    EXPECT_EQ(TSMGetDocumentProperty(document, kTSMDocumentTSMTEPropertyTag, 0, &size, nullptr), noErr);
}

TEST_F(TextServicesTest, APropertyIsReadAsItWasStored)
{
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    UInt32 size = 0;
    // Zero-filled and longer than the value stored. The property is 5 bytes without a terminator,
    // so bytes 5 to 7 stay zero and the comparison as a C string below finds its end.
    char buffer[8] {};
    EXPECT_EQ(
        TSMGetDocumentProperty(document, kApplicationTag, sizeof(buffer), &size, buffer), tsmDocPropertyNotFoundErr);
    // Removing a property that is not there counts as success, whereas reading it is an error.
    EXPECT_EQ(TSMRemoveDocumentProperty(document, kApplicationTag), noErr);
    ASSERT_EQ(TSMSetDocumentProperty(document, kApplicationTag, 5, "hello"), noErr);
    EXPECT_EQ(TSMGetDocumentProperty(document, kApplicationTag, 0, &size, nullptr), noErr);
    EXPECT_EQ(size, 5u);
    // The size pointer may be null when the caller wants just the data, as the data pointer may be
    // null when it wants just the size.
    EXPECT_EQ(TSMGetDocumentProperty(document, kApplicationTag, sizeof(buffer), nullptr, buffer), noErr);
    EXPECT_STREQ(buffer, "hello");
    // A buffer said to hold 0 bytes, a read that asks for neither size nor data, and a value of 1
    // byte with a null pointer are each refused as bad parameters.
    EXPECT_EQ(TSMGetDocumentProperty(document, kApplicationTag, 0, nullptr, buffer), paramErr);
    EXPECT_EQ(TSMGetDocumentProperty(document, kApplicationTag, sizeof(buffer), nullptr, nullptr), paramErr);
    EXPECT_EQ(TSMSetDocumentProperty(document, kApplicationTag, 1, nullptr), paramErr);
}

TEST_F(TextServicesTest, AnInputSourceOverrideIsHeldAndHandedOutRetained)
{
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    const KyStringRef source = KyStringCreateWithCString(nullptr, "source", kKyStringEncodingASCII);
    // The value is an object reference, so its size must be that of a pointer. Two bytes are
    // refused, and nothing is stored or retained that the count taken below would include.
    ASSERT_EQ(TSMSetDocumentProperty(document, kTSMDocumentInputSourceOverridePropertyTag, 2, &source), paramErr);
    ASSERT_EQ(
        TSMSetDocumentProperty(document, kTSMDocumentInputSourceOverridePropertyTag, sizeof(source), &source), noErr);
    // Read after the property was set, so the count already includes the document's own reference.
    // If it is 2 here, it is 4 after the two reads, 2 again after their releases, and 1 once the
    // property is removed.
    const KyIndex held = KyGetRetainCount(source);
    KyStringRef first = nullptr;
    KyStringRef second = nullptr;
    TSMGetDocumentProperty(document, kTSMDocumentInputSourceOverridePropertyTag, sizeof(first), nullptr, &first);
    TSMGetDocumentProperty(document, kTSMDocumentInputSourceOverridePropertyTag, sizeof(second), nullptr, &second);
    EXPECT_EQ(first, source);
    EXPECT_EQ(KyGetRetainCount(source), held + 2);
    KyRelease(first);
    KyRelease(second);
    ASSERT_EQ(TSMRemoveDocumentProperty(document, kTSMDocumentInputSourceOverridePropertyTag), noErr);
    EXPECT_EQ(KyGetRetainCount(source), held - 1);
    // Gives up the reference that the test got by creating the string.
    KyRelease(source);
}

TEST_F(TextServicesTest, ADocumentDeletedWhileMemoryIsShortGivesBackTheObjectsItHeld)
{
    const Ref<KyStringRef> enabled = Adopted(KyStringCreateWithCString(nullptr, "enabled", kKyStringEncodingASCII));
    const Ref<KyStringRef> source = Adopted(KyStringCreateWithCString(nullptr, "source", kKyStringEncodingASCII));
    // Both counts are taken before the document holds the objects. Being equal again at the end
    // therefore means that the document gave back what it took, even though it was deleted without
    // memory.
    const KyIndex enabledHeld = KyGetRetainCount(enabled);
    const KyIndex sourceHeld = KyGetRetainCount(source);
    // With a default input method known, deleting first sees whether it stays open in another document.
    const TestTextService service { kKeyboardInputMethodClass, smRoman };
    // The previous default is read before it is replaced, along with whether there was one at all,
    // so that the exit handler can either put it back or remove the entry. The handler also runs
    // when an ASSERT leaves the test early.
    const Component previous = GetDefIMInfoComponent(smRoman, kKeyboardInputMethodClass);
    const bool hadDefault = HasDefIMInfoElem(smRoman, kKeyboardInputMethodClass);
    SetDefIMInfoComponent(smRoman, kKeyboardInputMethodClass, service.GetComponent());
    const ScopeExit restored([&] {
        if (hadDefault)
            SetDefIMInfoComponent(smRoman, kKeyboardInputMethodClass, previous);
        else
            RemoveDefIMInfoElem(smRoman, kKeyboardInputMethodClass);
    });
    TSMDocumentID document = nullptr;
    OSType types[] = { kTextServiceDocumentInterfaceType };
    // Made directly and not through the fixture, because the test deletes it itself and the
    // fixture's list must not keep a reference to it.
    ASSERT_EQ(NewTSMDocument(std::size(types), types, &document, 0), noErr);
    for (const auto& [tag, object] : { std::pair { kTSMDocumentEnabledInputSourcesPropertyTag, enabled.Get() },
             std::pair { kTSMDocumentInputSourceOverridePropertyTag, source.Get() } })
        ASSERT_EQ(TSMSetDocumentProperty(document, tag, sizeof(object), &object), noErr);
    // Reading a property needs no memory of its own.
    {
        const FailingAllocations failing;
        KyStringRef read = nullptr;
        EXPECT_EQ(
            TSMGetDocumentProperty(document, kTSMDocumentInputSourceOverridePropertyTag, sizeof(read), nullptr, &read),
            noErr);
        EXPECT_EQ(read, source.Get());
        // The read hands out a reference of its own, which has to be released, or the count
        // compared at the end would be one too high.
        if (read != nullptr)
            KyRelease(read);
    }
    {
        const FailingAllocations failing;
        // An allocation that fails inside the deletion could surface as an exception. None may
        // escape, and the retain counts below show that the work was not cut short either.
        EXPECT_NO_THROW(DeleteTSMDocument(document));
    }
    EXPECT_EQ(KyGetRetainCount(enabled), enabledHeld);
    EXPECT_EQ(KyGetRetainCount(source), sourceHeld);
}

TEST_F(TextServicesTest, TheServiceListHasAnEntryForEachServiceAndInterfaceType)
{
    // The list holds only the system's own services where no other test has installed services that stay for the
    // process; the first list that the process asks for already holds them.
    if (RanInFreshProcess())
        return;
    TextServiceListHandle list = nullptr;
    const OSType once[] = { kTextServiceDocumentInterfaceType };
    const OSType twice[] = { kTextServiceDocumentInterfaceType, kTextServiceDocumentInterfaceType };
    const OSType other[] = { kTSMDocumentUnicodePropertyTag };
    SInt32 seed = 0;
    ASSERT_EQ(GetServiceList(1, once, &list, &seed), noErr);
    // The number of services present before the test adds its own, which is the base for the
    // positions checked below.
    const SInt16 system = (*list)->fTextServiceCount;
    EXPECT_GT(system, 0);
    const TestTextService first(kKeyboardInputMethodClass, smJapanese);
    const TestTextService second(kInkInputMethodClass, smRoman);
    ASSERT_EQ(GetServiceList(2, twice, &list, &seed), noErr);
    // One pass over the services yields the system's and the test's two. With 10 system services a
    // pass has 12 entries and two passes have 24: the first test service is at index 10, and the
    // second closes the second pass at index 23. The same type given twice is not merged.
    const SInt16 perPass = static_cast<SInt16>(system + 2);
    ASSERT_EQ((*list)->fTextServiceCount, 2 * perPass);
    EXPECT_EQ((*list)->fServices[system].fComponent, first.GetComponent());
    EXPECT_EQ((*list)->fServices[2 * perPass - 1].fComponent, second.GetComponent());
    // The seed handed out is the component list's current one, so a caller can compare the two
    // later to learn whether its list is out of date.
    EXPECT_EQ(seed, GetComponentListModSeed());
    EXPECT_EQ(GetServiceList(1, other, &list, &seed), tsmUnsupportedTypeErr);
    EXPECT_EQ(GetServiceList(0, once, &list, &seed), paramErr);
    DisposeHandle(reinterpret_cast<Handle>(list));
}

TEST_F(TextServicesTest, ACallersEmptyListBlockGrowsToHoldTheList)
{
    // A handle to a block of 0 bytes, unlike the null handle of the test before: the call has to
    // enlarge the caller's block instead of making one.
    auto list = reinterpret_cast<TextServiceListHandle>(NewHandle(0));
    ASSERT_NE(list, nullptr);
    const OSType once[] = { kTextServiceDocumentInterfaceType };
    SInt32 seed = 0;
    ASSERT_EQ(GetServiceList(1, once, &list, &seed), noErr);
    // The header ends where the entries begin, so the offset of the array is used and not the size
    // of the structure, which would count entries declared in it as well.
    const Size header = offsetof(TextServiceList, fServices);
    // Checked before the count is read, since reading it from a block shorter than the header
    // would go past the block's end.
    ASSERT_GE(GetHandleSize(reinterpret_cast<Handle>(list)), header);
    const auto entries = static_cast<Size>((*list)->fTextServiceCount);
    EXPECT_GE(
        GetHandleSize(reinterpret_cast<Handle>(list)), header + entries * static_cast<Size>(sizeof(TextServiceInfo)));
    DisposeHandle(reinterpret_cast<Handle>(list));
}

TEST_F(TextServicesTest, AServiceOpensOnceInADocument)
{
    TestTextService service(kInkInputMethodClass, smRoman);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ComponentInstance first = nullptr;
    ComponentInstance again = nullptr;
    ASSERT_EQ(OpenTextService(document, service.GetComponent(), &first), noErr);
    // An error, yet the call still hands out the instance that is already open, so the caller can
    // go on with it.
    EXPECT_EQ(OpenTextService(document, service.GetComponent(), &again), tsmComponentAlreadyOpenErr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(service.fOpen.size(), 1u);
    // Two calls to open leave two activation requests but a single open instance.
    EXPECT_EQ(std::ranges::count(service.fRequests, kCMActivateTextService), 2);
    EXPECT_EQ(CloseTextService(document, first), noErr);
    EXPECT_TRUE(service.fOpen.empty());
    // The instance was removed from the document by the first close, so a second one finds nothing
    // to close.
    EXPECT_EQ(CloseTextService(document, first), tsmNoOpenTSErr);
}

TEST_F(TextServicesTest, AServicesMenuIsAtTheEndOfTheBarWhileTheServiceIsOpen)
{
    constexpr MenuID kBarMenuID = 1233, kServiceMenuID = 1234;
    const auto titled = [](MenuID inID, KyStringRef inTitle) {
        MenuRef menu = nullptr;
        EXPECT_EQ(CreateNewMenu(inID, 0, &menu), noErr);
        SetMenuTitleWithKyString(menu, inTitle);
        return menu;
    };
    const MenuRef before = titled(kBarMenuID, KYSTR("First"));
    // A position of 0 puts the menu after those already in the bar, so this one is in place before
    // the service's menu arrives.
    InsertMenu(before, 0);
    const ScopeExit clear([&] {
        DeleteMenu(kBarMenuID);
        DisposeMenu(before);
    });
    TestTextService service(kInkInputMethodClass, smRoman);
    const MenuRef menu = titled(kServiceMenuID, KYSTR("Ink"));
    service.fMenu = menu;
    // Closing the service gives up one reference to the menu. The test takes one of its own, so
    // that the menu still exists when its count is read after the close.
    RetainMenu(menu);
    const ItemCount held = GetMenuRetainCount(menu);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ComponentInstance instance = nullptr;
    ASSERT_EQ(OpenTextService(document, service.GetComponent(), &instance), noErr);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), menu);
    Rect first {}, last {};
    ASSERT_EQ(GetMenuTitleRect(kBarMenuID, &first), noErr);
    ASSERT_EQ(GetMenuTitleRect(kServiceMenuID, &last), noErr);
    // The service's title must start at or beyond the right edge of the other, which is how being
    // at the end of the bar is observed.
    EXPECT_GE(last.left, first.right);

    // Closing takes the menu out of the bar and disposes of the service's reference.
    service.fMenu = nullptr;
    EXPECT_EQ(CloseTextService(document, instance), noErr);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), nullptr);
    EXPECT_LT(GetMenuRetainCount(menu), held);
    ReleaseMenu(menu);
}

TEST_F(InputMethodTest, AnInstanceTheApplicationDidNotOpenCannotBeClosedByIt)
{
    // The instance exists and is in the instance table, but the answer is the same as for one that
    // is not open, and the table keeps it.
    EXPECT_EQ(CloseTextService(fDocument, fInstance), tsmNoOpenTSErr);
    EXPECT_NE(FindComponentInstanceElem(fInstance), nullptr);
}

TEST_F(TextServicesTest, AServiceOpenedWhileMemoryRunsOutIsClosedOrKeptInTheDocument)
{
    TestTextService service(kInkInputMethodClass, smRoman);
    SweepFailingAllocations("opening a service", kMostAllocations, [&](FailingRun& inRun) {
        // Made before the failures begin, so that the sweep covers the opening of the service and
        // not the making of the document.
        const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
        ComponentInstance instance = nullptr;
        const OSErr err = inRun.During([&] { return OpenTextService(document, service.GetComponent(), &instance); });
        // An instance not handed out is closed; one handed out is the document's, closed with it.
        if (instance == nullptr) {
            EXPECT_NE(err, noErr) << "after " << inRun.Allowed();
            EXPECT_TRUE(service.fOpen.empty()) << "after " << inRun.Allowed();
        }
        // Done in each run whatever the outcome. If an instance was handed out, deleting the
        // document is what has to close it, as the test never calls CloseTextService.
        DeleteTSMDocument(document);
        fDocuments.pop_back();
        EXPECT_TRUE(service.fOpen.empty()) << "deleted after " << inRun.Allowed();
        // A run that was refused nothing had all the memory it needed, so an error there would
        // have another cause and fails the test.
        if (!inRun.Refused()) {
            EXPECT_EQ(err, noErr);
        }
    });
}

TEST_F(TextServicesTest, ADocumentIsSwitchedToTheInputWindowAndBack)
{
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    UInt32 size = 0;
    EXPECT_FALSE(GetUseInputWindowState(document));
    ASSERT_EQ(UseInputWindow(document, true), noErr);
    EXPECT_TRUE(GetUseInputWindowState(document));
    // The state is nothing more than the presence of this property: UseInputWindow adds it, and
    // removing the property below switches the document back.
    EXPECT_EQ(TSMGetDocumentProperty(document, kTSMDocumentUseInputWindowPropertyTag, 0, &size, nullptr), noErr);
    ASSERT_EQ(TSMRemoveDocumentProperty(document, kTSMDocumentUseInputWindowPropertyTag), noErr);
    EXPECT_FALSE(GetUseInputWindowState(document));
    const UInt32 value = 0;
    // The tag cannot be set through a null document, although UseInputWindow takes null for the
    // application as a whole. The line after shows that UseInputWindow answers a bad reference
    // with paramErr and not with tsmInvalidDocIDErr.
    EXPECT_EQ(TSMSetDocumentProperty(nullptr, kTSMDocumentUseInputWindowPropertyTag, sizeof(value), &value), paramErr);
    EXPECT_EQ(UseInputWindow(reinterpret_cast<TSMDocumentID>(UINTPTR_MAX), true), paramErr);
}

TEST_F(TextServicesTest, TheApplicationsInputWindowFlagIsKnownOnceItHasDocuments)
{
    // The document table is the process's own.
    if (RanInFreshProcess())
        return;
    // Starts as true, so that finding it false afterwards proves the call stores an answer even
    // when it returns an error.
    Boolean uses = true;
    EXPECT_EQ(utGetAppsUseInputWindowFlag(&uses), tsmNeverRegisteredErr);
    EXPECT_FALSE(uses);
    NewDocument({ kTSMDocumentUnicodePropertyTag });
    EXPECT_EQ(utGetAppsUseInputWindowFlag(&uses), noErr);
    EXPECT_FALSE(uses);
    // A null document sets the flag for the application and not for a single document.
    ASSERT_EQ(UseInputWindow(nullptr, true), noErr);
    EXPECT_EQ(utGetAppsUseInputWindowFlag(&uses), noErr);
    EXPECT_TRUE(uses);
    EXPECT_EQ(UseInputWindow(nullptr, false), noErr);
}

TEST(HandleCloneTest, AHandleIsReplacedByACopyOrKeptWhenNoCopyCanBeMade)
{
    FailingAllocations::LoadTheUnwinder();
    const auto handleOf = [](std::string_view inText) {
        Handle handle = nullptr;
        EXPECT_EQ(PtrToHand(inText.data(), &handle, static_cast<Size>(inText.size())), noErr);
        return handle;
    };
    const auto textOf = [](Handle inHandle) {
        return std::string(*inHandle, static_cast<size_t>(GetHandleSize(inHandle)));
    };
    const Handle source = handleOf("new text");
    // Records that at least one run took the failing branch. Without it the test would pass even
    // if the clone never met a refused allocation, and keeping the old handle would go untested.
    bool kept = false;
    SweepFailingAllocations("a clone", kMostAllocations, [&](FailingRun& ioRun) {
        const Handle old = handleOf("old");
        // The call may replace the handle in this variable, so the original value stays in old for
        // the comparison.
        Handle target = old;
        const OSErr err = ioRun.During([&] { return utReplaceHandleWithClone(&target, source); });
        if (err != noErr) {
            kept = true;
            EXPECT_EQ(target, old) << "after " << ioRun.Allowed();
            EXPECT_EQ(textOf(target), "old") << "after " << ioRun.Allowed();
        } else {
            // The target must be a new handle and not the source itself, as the source serves
            // every run and is disposed of on its own at the end.
            EXPECT_NE(target, source);
            EXPECT_EQ(textOf(target), "new text");
        }
        // After a failure this is the old handle and after a success the copy; either way it is
        // the one handle the run still has to free.
        DisposeHandle(target);
    });
    EXPECT_TRUE(kept);
    EXPECT_EQ(textOf(source), "new text");
    DisposeHandle(source);
}

TEST_F(TextServicesTest, TheApplicationsInputWindowAnswersWhyTheDefaultDocumentCouldNotBeMade)
{
    if (RanInFreshProcess())
        return;
    // The default document opens the key script's input method, which refuses.
    TestTextService method(kKeyboardInputMethodClass, smJapanese);
    UseKeyScript(smJapanese);
    method.Enable();
    // The service is there and enabled but refuses to open, so the making of the default document
    // fails for a reason other than memory.
    method.fOpenResult = tsmCantOpenComponentErr;
    ASSERT_EQ(TSMGetActiveDocument(), nullptr);
    // Even switching the window off needs the default document, and the error met in making it is
    // passed on as it is.
    EXPECT_EQ(UseInputWindow(nullptr, false), tsmCantOpenComponentErr);
    EXPECT_EQ(gDefaultDocID, nullptr);

    method.fOpenResult = noErr;
    // The earlier failure is not remembered: once the service opens again, the same call makes the
    // document.
    EXPECT_EQ(UseInputWindow(nullptr, false), noErr);
    EXPECT_NE(gDefaultDocID, nullptr);
}

TEST_F(TextServicesTest, SwitchingToTheInputWindowAdjustsTheActiveDocumentsUnicodeInput)
{
    if (RanInFreshProcess())
        return;
    UInt8 state = 0;
    UInt32 scripts = 0;
    UInt32 unicode = 0;
    // Besides returning the Unicode flags, this refreshes the state and the scripts. They are
    // written back unchanged below, so that just the Unicode flags differ.
    const auto unicodeFlags = [&] {
        GetAppEnabledKeyScriptsInfo(&state, &scripts, &unicode);
        return unicode;
    };
    SetTSMContextActiveState(true);
    // A document that cannot take Unicode has the Unicode input turned off, which leaves all its flags set.
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    KeyScript(kKeyScriptDisableType4Input);
    const UInt32 off = unicodeFlags();
    constexpr UInt32 kOtherFlags = 0;
    // If turning the input off gave the same value as the one planted next, the final check could
    // not tell whether the switch had set the flags again.
    ASSERT_NE(off, kOtherFlags);
    SetAppEnabledKeyScriptsInfo(state, scripts, kOtherFlags);
    ASSERT_EQ(UseInputWindow(document, true), noErr);
    // The planted 0 has been replaced by the value that stands for input turned off, which shows
    // that the switch worked the flags out again for the active document.
    EXPECT_EQ(unicodeFlags(), off);
    SetTSMContextActiveState(false);
}

TEST(InstanceTableTest, AnInstanceOpenedTwiceNeedsTwoRemovalsAndAFreedSlotIsUsedAgain)
{
    if (RanInFreshProcess())
        return;
    // The instances are made-up numbers, not opened components. The table merely compares them, so
    // they must never be passed to a call that would use them.
    const auto instance = [](uintptr_t inValue) { return reinterpret_cast<ComponentInstance>(inValue); };
    const auto open = [&](uintptr_t inValue) {
        SetComponentInstanceElemInfo(
            instance(inValue), nullptr, { smRoman, langEnglish }, TextServiceTextType::Legacy, nullptr, 'tsv3');
    };
    for (const uintptr_t value : { 0x1001U, 0x1001U, 0x1002U, 0x1003U })
        open(value);
    ASSERT_NE(FindComponentInstanceElem(instance(0x1001)), nullptr);
    // Opening 0x1001 twice gave one element with a count of 2, so the first removal lowers the
    // count and the second, further down, takes the element out.
    EXPECT_EQ(FindComponentInstanceElem(instance(0x1001))->compRefCount, 2);
    RemoveComponentInstanceElem(instance(0x1001));
    EXPECT_NE(FindComponentInstanceElem(instance(0x1001)), nullptr);

    // The slot in the middle that was freed takes the next instance; the others stay where they were.
    const ComponentInstanceXElem* middle = FindComponentInstanceElem(instance(0x1002));
    // These two pointers are kept to compare slot addresses. Once 0x1002 is removed, middle no
    // longer stands for that instance and is not read through.
    const ComponentInstanceXElem* last = FindComponentInstanceElem(instance(0x1003));
    RemoveComponentInstanceElem(instance(0x1002));
    open(0x1004);
    EXPECT_EQ(FindComponentInstanceElem(instance(0x1004)), middle);
    EXPECT_EQ(FindComponentInstanceElem(instance(0x1003)), last);

    RemoveComponentInstanceElem(instance(0x1001));
    EXPECT_EQ(FindComponentInstanceElem(instance(0x1001)), nullptr);
    for (const uintptr_t value : { 0x1003U, 0x1004U })
        RemoveComponentInstanceElem(instance(value));
}

TEST(InstanceTableTest, ATableThatCannotGrowAnswersMemFullAndItsElementsStayWhereTheyAre)
{
    if (RanInFreshProcess())
        return;
    constexpr uintptr_t kFirst = 0x2001, kMany = 40;
    const auto instance = [](uintptr_t inValue) { return reinterpret_cast<ComponentInstance>(inValue); };
    const auto open = [&](uintptr_t inValue) {
        return SetComponentInstanceElemInfo(
            instance(inValue), nullptr, { smRoman, langEnglish }, TextServiceTextType::Legacy, nullptr, 'tsv3');
    };
    ASSERT_EQ(open(kFirst), noErr);
    const ComponentInstanceXElem* first = FindComponentInstanceElem(instance(kFirst));

    // Free slots are taken until the table has to grow, which fails without memory and leaves no element.
    uintptr_t refused = 0;
    for (uintptr_t value = kFirst + 1; refused == 0 && value <= kFirst + kMany; ++value) {
        // No allocation is allowed at all, so an open succeeds while a free slot is left and fails
        // as soon as the table needs to grow. The loop gives up after 40 tries, from 0x2002 to
        // 0x2029.
        const OSErr err = FailingAllocations::During(0, [&] { return open(value); });
        if (err != noErr) {
            EXPECT_EQ(err, memFullErr);
            refused = value;
        }
    }
    ASSERT_NE(refused, 0U);
    // The refused instance is not in the table, so the loop that follows can open the same value
    // again, this time with memory.
    EXPECT_EQ(FindComponentInstanceElem(instance(refused)), nullptr);

    // Growing by many slots moves no element that a caller holds.
    for (uintptr_t value = refused; value <= refused + kMany; ++value)
        ASSERT_EQ(open(value), noErr);
    // Callers keep pointers to elements while others are added, so growth by some 40 slots must
    // leave the first one at its old address.
    EXPECT_EQ(FindComponentInstanceElem(instance(kFirst)), first);
    // The values form one unbroken range: those before the refused one were opened in the first
    // loop and the rest in the second, so this empties all that the test put in.
    for (uintptr_t value = kFirst; value <= refused + kMany; ++value)
        RemoveComponentInstanceElem(instance(value));
}

TEST_F(TextServicesTest, AFreedSlotOfTheTableIsTakenByTheNextDocumentAndTheTableNeverShrinks)
{
    std::vector<TSMDocumentID> made;
    for (int count = 0; count < 5; ++count)
        made.push_back(NewDocument({ kTextServiceDocumentInterfaceType }));
    const DocumentTable& table = *GetTSMDocumentTable();
    const size_t slots = table.docIDStart.size();
    for (const TSMDocumentID document : made)
        EXPECT_EQ(DeleteTSMDocument(document), noErr);
    // The test deleted these documents itself, so they are taken out of the fixture's list, which
    // may also hold others.
    std::erase_if(fDocuments, [&](TSMDocumentID inDocument) { return std::ranges::count(made, inDocument) > 0; });
    EXPECT_EQ(table.docIDStart.size(), slots);
    const auto firstFree = std::ranges::find(table.docIDStart, nullptr);
    ASSERT_NE(firstFree, table.docIDStart.end());
    // Kept as an index and not as an iterator, because a table that did grow would make its
    // iterators invalid and the comparison below meaningless.
    const auto index = firstFree - table.docIDStart.begin();
    const TSMDocumentID again = NewDocument({ kTextServiceDocumentInterfaceType });
    EXPECT_EQ(std::ranges::find(table.docIDStart, again) - table.docIDStart.begin(), index);
    EXPECT_EQ(table.docIDStart.size(), slots);
}

TEST(DocumentTableTest, AProcessWhoseTableOfDocumentsCannotBeMadeMakesNoDocumentAndIsNotOfTextServices)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    OSType types[] = { kTSMDocumentUnicodePropertyTag };
    // Hides the file's constant of the same name with a smaller limit, since the sweep here stops
    // as soon as the table exists.
    constexpr std::size_t kMostAllocations = 100;
    // Each allocation in turn fails once, until the table has been made: without it the process is none of text
    // services', whichever of its allocations failed.
    for (std::size_t allowed = 0; allowed < kMostAllocations && !utTSMAwareApplicationP(); ++allowed) {
        TSMDocumentID document = nullptr;
        OSErr err = noErr;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            err = NewTSMDocument(std::size(types), types, &document, 0);
        }
        // The table now exists, so later failures concern the document alone and are not the
        // subject here. A document may or may not have come out, and is deleted if it did.
        if (utTSMAwareApplicationP()) {
            if (document != nullptr)
                DeleteTSMDocument(document);
            return;
        }
        // The answer is the same whichever allocation failed: the caller learns that the process
        // is not registered, not that memory ran out.
        EXPECT_EQ(err, tsmNeverRegisteredErr) << "after " << allowed;
        EXPECT_EQ(document, nullptr) << "after " << allowed;
    }
    // Reached without the return above when all 100 rounds failed to make the table, in which case
    // this check fails the test.
    EXPECT_TRUE(utTSMAwareApplicationP());
}
