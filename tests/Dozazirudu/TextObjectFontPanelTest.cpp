// The font panel's choices applied to a text object's selection: a font or size that differs is one style change,
// the same one none; typographic features, attributes and variations each one change, their arrays taken as far
// as the shortest goes.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/ObjectAttributeEvents.h"
#include "Events/EventParameters.h"

#include <gtest/gtest.h>

#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/Runa.h>
#include <Plexa/Application.h>
#include <Plexa/Windows.h>

#include <span>
#include <vector>

namespace {

// Sends font panel events to the application target and checks what they do to the selected text
// of one focused object. Choose() builds the event with a size and, if given, a dictionary of
// features, while SetData() and SetAttributes() fill that dictionary with raw arrays. The outcome
// is read back as a size or as the number of undo steps. SetUp() selects the text and clears the
// undo list last, so a test starts with a count of zero.
struct FontPanelFixture : ::testing::Test {
    void SetUp() override
    {
        const Rect bounds { 100, 100, 300, 400 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fWindow), noErr);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        RUVFocus(fObject, true);
        // Font commands are switched on explicitly, as the object has to opt in to a family of
        // commands before it answers them.
        ASSERT_EQ(RUVSetCommandEventSupport(fObject, kRUVSupportFontCommandProcessing), noErr);
        const std::u16string_view text = u"panel text";
        ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        RUVSelectAll(fObject);
        // Setting the text is itself an action that can be undone. Clearing it here keeps it out
        // of the number that Undos() returns.
        RUVClearUndo(fObject);
    }
    void TearDown() override
    {
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }
    SInt16 Size()
    {
        SInt16 size = 0;
        SInt16 face = 0;
        UInt32 font = 0;
        GetStyle(&size, &face, &font, fObject);
        return size;
    }
    // Counts by undoing until nothing is left, so the call takes back every change it counts.
    // Check sizes before it, not after.
    int Undos()
    {
        int count = 0;
        while (RUVCanUndo(fObject, nullptr)) {
            RUVUndo(fObject);
            ++count;
        }
        return count;
    }
    // Reads the size under the layout tag from the first run of the text. The value is 16.16
    // fixed-point, so 30 points read as 30 << 16.
    Fixed RunaSize()
    {
        RUVTypeAttributes size { kRunaSizeTag, sizeof(Fixed), {} };
        RUVGetIndexedRunInfoFromRange(fObject, 0, 0, 1, nullptr, nullptr, nullptr, 1, &size);
        return static_cast<Fixed>(size.data.dataValue);
    }
    OSStatus Choose(SInt16 inSize, KyDictionaryRef inFeatures = nullptr)
    {
        NewEvent chosen('font', 2);
        chosen.With('fmsz', typeSInt16, inSize);
        // Without a dictionary the parameter is left out altogether instead of being sent as null.
        // That is what makes the handler answer eventParameterNotFoundErr.
        chosen.WithIf(inFeatures != nullptr, 'dict', typeKyDictionaryRef, inFeatures);
        return chosen.Send(GetApplicationEventTarget());
    }

    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
};

// The dictionary retains the key and the data through its type callbacks, so both local references
// are released here and the dictionary becomes their owner. The length is in bytes.
void SetData(KyMutableDictionaryRef ioDictionary, const char* inKey, const void* inBytes, KyIndex inLength)
{
    KyStringRef key = KyStringCreateWithCString(nullptr, inKey, kKyStringEncodingUTF8);
    KyDataRef data = KyDataCreate(nullptr, static_cast<const UInt8*>(inBytes), inLength);
    KyDictionarySetValue(ioDictionary, key, data);
    KyRelease(data);
    KyRelease(key);
}

// The caller owns the new dictionary and has to release it.
KyMutableDictionaryRef NewDictionary()
{
    return KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
}

/// Nests the layout attributes of the panel's "FontAttributes" in the features.
void SetAttributes(KyMutableDictionaryRef ioFeatures, std::span<const UInt32> inTags, std::span<const UInt32> inSizes,
    const void* inValues, KyIndex inValuesLength)
{
    // Three parallel arrays describe the attributes: entry i has a tag, a size in bytes, and a
    // value that follows the values before it in one packed block.
    KyMutableDictionaryRef attributes = NewDictionary();
    SetData(attributes, "StyleAttributeTags", inTags.data(), static_cast<KyIndex>(inTags.size_bytes()));
    SetData(attributes, "StyleAttributeSizes", inSizes.data(), static_cast<KyIndex>(inSizes.size_bytes()));
    SetData(attributes, "StyleAttributeValues", inValues, inValuesLength);
    KyStringRef key = KyStringCreateWithCString(nullptr, "FontAttributes", kKyStringEncodingUTF8);
    KyDictionarySetValue(ioFeatures, key, attributes);
    KyRelease(key);
    KyRelease(attributes);
}

}

TEST_F(FontPanelFixture, ASizeThatDiffersIsOneChangeAndTheSameSizeNone)
{
    // Without a dictionary of features the event's result is the parameter's absence.
    EXPECT_EQ(Choose(24), eventParameterNotFoundErr);
    EXPECT_EQ(Size(), 24);
    EXPECT_EQ(Choose(24), eventParameterNotFoundErr);
    // A negative size is no size.
    EXPECT_EQ(Choose(-24), eventParameterNotFoundErr);
    // Three choices were sent and one changed the text: the repeated 24 and the size of -24 left
    // nothing to undo. The count comes last because it undoes that change.
    EXPECT_EQ(Undos(), 1);
    // The panel closing is not handled.
    EXPECT_EQ(NewEvent('font', 1).Send(GetApplicationEventTarget()), eventNotHandledErr);
}

TEST_F(FontPanelFixture, FeaturesCountByTheShortestArrayAndAValuePastTheEndStopsTheAttributes)
{
    KyMutableDictionaryRef features = NewDictionary();
    // Three types meet five selectors, so three pairs are formed and the last two selectors go
    // unused.
    const UInt16 types[] = { 1, 2, 3 };
    const UInt16 selectors[] = { 0, 0, 0, 0, 0 };
    SetData(features, "FontFeatureTypes", types, sizeof(types));
    SetData(features, "FontFeatureSelectors", selectors, sizeof(selectors));
    const UInt32 tags[] = { 276, 277 };
    // The first attribute takes the one byte there is. The second asks for 64 bytes from offset 1,
    // where none remain, so it is not applied. With the three features that makes 3 + 1 = 4
    // changes.
    const UInt32 sizes[] = { 1, 64 };
    const UInt8 values[] = { 1 };
    SetAttributes(features, tags, sizes, values, sizeof(values));
    EXPECT_EQ(Choose(0, features), noErr);
    // Three features and the one attribute whose value was there.
    EXPECT_EQ(Undos(), 4);
    KyRelease(features);
}

TEST_F(FontPanelFixture, FeaturesThatAreNoDictionaryAreLeftAlone)
{
    const UInt8 bytes[] = { 1, 2, 3, 4 };
    KyDataRef data = KyDataCreate(nullptr, bytes, sizeof(bytes));
    // The parameter is present, so the status is noErr and not the missing-parameter error, even
    // though its object is a data object and nothing is applied.
    EXPECT_EQ(Choose(0, reinterpret_cast<KyDictionaryRef>(data)), noErr);
    EXPECT_EQ(Undos(), 0);
    KyRelease(data);
}

TEST_F(FontPanelFixture, AnAttributeFromThePanelIsRedoneAfterThePanelsDictionaryIsGone)
{
    constexpr Fixed kChosen = 30 << 16;
    KyMutableDictionaryRef features = NewDictionary();
    const UInt32 tags[] = { kRunaSizeTag };
    const UInt32 sizes[] = { sizeof(Fixed) };
    const Fixed values[] = { kChosen };
    SetAttributes(features, tags, sizes, values, sizeof(values));
    // The size is read before the choice, as the undo steps below have to return to exactly this
    // value.
    const Fixed before = RunaSize();
    EXPECT_EQ(Choose(0, features), noErr);
    // The dictionary is released before the first undo. A redo that still pointed into its data
    // would then read memory that is gone.
    KyRelease(features);
    EXPECT_EQ(RunaSize(), kChosen);

    // The command keeps its own copy of the attribute: the panel's data and the record it was read into are gone.
    for (int round = 0; round < 3; ++round) {
        RUVUndo(fObject);
        EXPECT_EQ(RunaSize(), before);
        RUVRedo(fObject);
        EXPECT_EQ(RunaSize(), kChosen) << "redone " << round + 1 << " times";
    }
}
