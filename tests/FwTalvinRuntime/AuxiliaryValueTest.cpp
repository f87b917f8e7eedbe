// Typed values that a design file gives views as properties and initialise events as parameters, and the calls
// with which a design tool edits them.

#include "DesignFileFixture.h"

#include <cstring>
#include <limits>

using AuxiliaryValueTest = DesignFileFixture;

namespace {

/// A user pane with one property of the creator 'test' (or the one given) and the tag 'prop'.
std::string WithProperty(const std::string& inType, const std::string& inValue, const std::string& inCreator = "test")
{
    // The four arrays run in parallel: the entry at one index of each makes up one property. The
    // texts go into the markup unescaped, so they must hold no markup characters.
    return R"(<object class="FwTalvinUserPane"><dictionary name="auxiliaryDictionary" count="4">
        <string>creators</string><array count="1"><string>)"
        + inCreator + R"(</string></array>
        <string>tags</string><array count="1"><string>prop</string></array>
        <string>types</string><array count="1"><string>)"
        + inType + R"(</string></array>
        <string>values</string><array count="1"><string>)"
        + inValue + "</string></array></dictionary></object>";
}

// The size is asked for first, to make room for the bytes. An absent property and one of size zero
// both give an empty result, which the tests read as refused.
std::vector<UInt8> PropertyOf(ControlRef inView, OSType inCreator = 'test')
{
    UInt32 size = 0;
    if (GetControlPropertySize(inView, inCreator, 'prop', &size) != noErr)
        return {};
    std::vector<UInt8> bytes(size);
    GetControlProperty(inView, inCreator, 'prop', size, &size, bytes.data());
    return bytes;
}

// The bytes are in the machine's own order, as the property stores them. The type must be one that
// can be copied bytewise and has no padding, or the comparison would depend on unset bytes.
template<typename T>
std::vector<UInt8> BytesOf(const T& inValue)
{
    std::vector<UInt8> bytes(sizeof(T));
    std::memcpy(bytes.data(), &inValue, sizeof(T));
    return bytes;
}

}

TEST_F(AuxiliaryValueTest, ValuesConvertByTheirTypeOrAreReportedAndLeftOut)
{
    const UniChar units[] = { 'h', 'i' };
    // Spaces around a number are dropped, but text after it is not: " -4 " gives -4 while "1-2" is
    // refused, not read as 1. An unsigned type refuses "-1" yet brings 5000000000 down to
    // 4294967295. Type 1 ends its text with a zero byte, whereas the unlisted type 99 stores the
    // two UniChars alone, four bytes in all.
    const struct {
        const char* type;
        const char* value;
        std::vector<UInt8> stored; ///< Empty when the value is refused.
    } cases[] = {
        { "6", " -4 ", BytesOf(SInt32 { -4 }) },
        { "6", "1-2", {} },
        { "6", "+7", BytesOf(SInt32 { 7 }) },
        { "6", "2.5", {} },
        { "2", "TRUE", {} },
        { "2", "true", BytesOf(Boolean { 1 }) },
        { "7", "3000000000", BytesOf(UInt32 { 3000000000u }) },
        { "7", "-1", {} },
        // Numbers past a type's range stay at its nearest end.
        { "6", "3000000000", BytesOf(std::numeric_limits<SInt32>::max()) },
        { "6", "-3000000000", BytesOf(std::numeric_limits<SInt32>::min()) },
        { "7", "5000000000", BytesOf(std::numeric_limits<UInt32>::max()) },
        { "3", "4, 7", BytesOf(KyRange { 4, 7 }) },
        { "3", "4", {} },
        { "3", "-4, 7", {} },
        { "4", "2.5", BytesOf(2.5f) },
        { "10", "1, 2, 3, 4", BytesOf(PxRect { { 1, 2 }, { 3, 4 } }) },
        { "10", "1, 2, 3", {} },
        { "5", "ab", BytesOf(OSType { 'ab  ' }) },
        { "1", "hi", { 'h', 'i', 0 } },
        { "99", "hi", BytesOf(units) },
    };
    for (const auto& c : cases) {
        // The capture must begin before the view is built, because the conversion and its report
        // happen during the build.
        testing::internal::CaptureStderr();
        const ControlRef view = Single(WithProperty(c.type, c.value));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(PropertyOf(view), c.stored) << c.type << " " << c.value;
        // A report must appear exactly when nothing is stored, so both a silent refusal and a
        // complaint about a good value fail.
        EXPECT_EQ(errors.empty(), !c.stored.empty()) << c.type << " " << c.value << ": " << errors;
        if (c.stored.empty()) {
            EXPECT_NE(errors.find("FwTalvinRuntime Error: Could not value string to appropriate data type for Control "
                                  "Property\n"),
                std::string::npos);
        }
    }
}

TEST_F(AuxiliaryValueTest, CreatorsAreUpToFourCharactersPaddedWithSpaces)
{
    // The lookup uses the padded code: "ab" in the file becomes 'ab' followed by two spaces.
    EXPECT_EQ(PropertyOf(Single(WithProperty("6", "1", "ab")), 'ab  '), BytesOf(SInt32 { 1 }));
    testing::internal::CaptureStderr();
    const ControlRef view = Single(WithProperty("6", "1", "abcde"));
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Could not convert creator string to OSStype"), std::string::npos);
    // A name of five characters is not cut down to its first four; the property is left out
    // altogether.
    EXPECT_TRUE(PropertyOf(view, 'abcd').empty());
}

// Two good parameters stand beside one whose name has more than four characters. That one is
// reported and skipped, and the others still arrive.
TEST_F(AuxiliaryValueTest, ParametersOfTheArchiveFormReachTheEvent)
{
    // The three lists built with this belong together by index, so they must keep the same length
    // and order.
    const auto list = [](std::initializer_list<const char*> inTexts) {
        auto array = MakeMutableArray();
        for (const char* text : inTexts)
            KyArrayAppendValue(array, MakeString(text));
        return array;
    };
    auto parameters = MakeMutableDictionary();
    KyDictionarySetValue(parameters, kPxObjectCustomDataParameterNamesKey, list({ "text", "numb", "toolong" }));
    KyDictionarySetValue(parameters, kPxObjectCustomDataParameterTypesKey, list({ "kyst", "long", "long" }));
    KyDictionarySetValue(parameters, kPxObjectCustomDataParameterValuesKey, list({ "words", "12", "1" }));
    Ref<EventRef> event;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassPxObject, kEventPxObjectInitialize, 0, 0, event.Out()), noErr);
    testing::internal::CaptureStderr();
    FwSetEventParametersFromDictionary(event, parameters, false);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not convert event paramater name string to OSStype"),
        std::string::npos);

    KyStringRef text = nullptr;
    // The type asked for is the one that the types list gives as "kyst"; the value must come back
    // as a string object.
    ASSERT_EQ(GetEventParameter(event, 'text', typeKyStringRef, nullptr, sizeof(text), nullptr, &text), noErr);
    EXPECT_EQ(ToStdString(text), "words");
    SInt32 number = 0;
    UInt32 size = 0;
    // The size is read back as well, to show that the text "12" reached the event as a four-byte
    // number and not as characters.
    ASSERT_EQ(GetEventParameter(event, 'numb', 'long', nullptr, sizeof(number), &size, &number), noErr);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(size, sizeof(SInt32));
}

// The dictionary is edited step by step, and each expectation depends on the edits before it, so
// the order of the calls matters.
TEST_F(AuxiliaryValueTest, EditingAddsReplacesAndRemovesProperties)
{
    auto values = MakeMutableDictionary();
    FwTalvinControlSetAuxiliaryValue(values, KYSTR("testprop"), KYSTR("test"), KYSTR("prop"), 6, KYSTR(" 5 "));
    FwTalvinControlSetAuxiliaryValue(values, KYSTR("testmore"), KYSTR("test"), KYSTR("more"), 2, KYSTR("true"));
    // The key was set before, so this replaces type 6 and " 5 " with type 4 and "1.5". The list
    // keeps two keys instead of gaining a third.
    FwTalvinControlSetAuxiliaryValue(values, KYSTR("testprop"), KYSTR("test"), KYSTR("prop"), 4, KYSTR("1.5"));
    EXPECT_EQ(KyArrayGetCount(FwTalvinControlGetAuxiliaryKeys(values)), 2);

    KyStringRef creator = nullptr, tag = nullptr, value = nullptr;
    // No property here has type 99, so the 4 found below must have been written by the call.
    UInt32 type = 99;
    FwTalvinControlGetAuxiliaryValue(values, KYSTR("testprop"), &creator, &tag, &type, &value);
    EXPECT_EQ(ToStdString(tag), "prop");
    EXPECT_EQ(type, 4u);
    EXPECT_EQ(ToStdString(value), "1.5");
    // An unknown key sets the value to null but leaves the type untouched; it still holds the 4 of
    // the previous call.
    FwTalvinControlGetAuxiliaryValue(values, KYSTR("none"), &creator, &tag, &type, &value);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(type, 4u);

    // Preparing for saving takes the list of keys out, and preparing for Fw puts it back. The
    // second key is again "testmore", the creator followed by the tag, so the order of the
    // properties survives as well.
    FwTalvinControlPrepareAuxiliaryValuesForSave(values);
    EXPECT_EQ(FwTalvinControlGetAuxiliaryKeys(values), nullptr);
    FwTalvinControlPrepareAuxiliaryValuesForFw(values);
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(KyArrayGetValueAtIndex(FwTalvinControlGetAuxiliaryKeys(values), 1))),
        "testmore");
    FwTalvinControlRemoveAuxiliaryValue(values, KYSTR("testprop"));
    EXPECT_EQ(KyArrayGetCount(FwTalvinControlGetAuxiliaryKeys(values)), 1);
    // With its last property gone the dictionary holds nothing at all, not even empty lists.
    FwTalvinControlRemoveAuxiliaryValue(values, KYSTR("testmore"));
    EXPECT_EQ(KyDictionaryGetCount(values), 0);

    EXPECT_TRUE(FwTalvinControlIsValidAuxiliaryValueForType(KYSTR(" 12 "), 6));
    EXPECT_FALSE(FwTalvinControlIsValidAuxiliaryValueForType(KYSTR("1.2"), 6));
    // Type 0 accepts even a missing value.
    EXPECT_TRUE(FwTalvinControlIsValidAuxiliaryValueForType(nullptr, 0));
    EXPECT_EQ(ToStdString(FwTalvinControlGetDefaultValueForAuxiliaryDataType(5)), "????");
    // The array comes from a Create call, so the test owns it and must release it.
    const auto names = Adopted(FwTalvinControlCreateOrderedAuxiliaryDataTypeNames());
    EXPECT_EQ(KyArrayGetCount(names), 11);

    // Parameters are filed under their name alone, without creator or tag. Removing the only one
    // empties this dictionary too.
    auto parameters = MakeMutableDictionary();
    FwTalvinPxViewSetParameterValue(parameters, KYSTR("size"), 6, KYSTR("3"));
    FwTalvinPxViewGetParameterValue(parameters, KYSTR("size"), &type, &value);
    EXPECT_EQ(type, 6u);
    EXPECT_EQ(ToStdString(value), "3");
    FwTalvinPxViewRemoveParameterValue(parameters, KYSTR("size"));
    EXPECT_EQ(KyDictionaryGetCount(parameters), 0);
}
