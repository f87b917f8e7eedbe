// An archive of views and values, decoded under the keys that the toolbox writes.

#include "FuzzTarget.h"

#include <Plexa/CheckBox.h>
#include <Plexa/ComboBox.h>
#include <Plexa/Controls.h>
#include <Plexa/ImageView.h>
#include <Plexa/PushButton.h>
#include <Plexa/PxArchive.h>
#include <Plexa/PxObject.h>
#include <Plexa/ScrollView.h>
#include <Plexa/SegmentedView.h>
#include <Plexa/TextControls.h>
#include <Plexa/TextView.h>
#include <Plexa/Views.h>

namespace {

const KyStringRef kViewKey = KYSTR("view");
const KyStringRef kFlagKey = KYSTR("flag");
const KyStringRef kNumberKey = KYSTR("number");

void Run(ByteSpan inInput)
{
    const KyDataRef data = KyDataCreate(nullptr, inInput.data(), static_cast<KyIndex>(inInput.size()));
    PxArchiveRef decoder = nullptr;
    if (PxArchiveCreateForDecoding(data, 0, &decoder) == noErr) {
        Boolean flag = false;
        PxArchiveDecodeBoolean(decoder, kFlagKey, &flag);
        double number = 0;
        PxArchiveDecodeNumber(decoder, kNumberKey, kKyNumberDoubleType, &number);
        if (KyTypeRef view = nullptr; PxArchiveCopyDecodedKyType(decoder, kViewKey, &view) == noErr)
            KyRelease(view);
        KyRelease(decoder);
    }
    KyRelease(data);
}

std::vector<UInt8> Encoded(ControlRef inView)
{
    PxArchiveRef encoder = nullptr;
    PxArchiveCreateForEncoding(&encoder);
    const SInt32 number = 12;
    PxArchiveEncodeBoolean(encoder, kFlagKey, true);
    PxArchiveEncodeNumber(encoder, kNumberKey, kKyNumberSInt32Type, &number);
    if (inView != nullptr) {
        PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(inView), false);
        PxArchiveEncodeKyType(encoder, kViewKey, inView);
    }
    KyDataRef data = nullptr;
    PxArchiveCopyEncodedData(encoder, &data);
    KyRelease(encoder);
    if (inView != nullptr)
        DisposeControl(inView);
    return TakeDataBytes(data);
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr Rect kBounds { 10, 10, 30, 90 };
    ControlRef button = nullptr, checkBox = nullptr, staticText = nullptr;
    CreatePushButtonControl(FuzzWindow(), &kBounds, KYSTR("OK"), &button);
    CreateCheckBoxControl(FuzzWindow(), &kBounds, KYSTR("Remember"), 1, true, &checkBox);
    const ControlFontStyleRec style { kControlUseSizeMask, 0, 14, 0, 0, 0, {}, {} };
    CreateStaticTextControl(FuzzWindow(), &kBounds, KYSTR("Name: ^0"), &style, &staticText);
    const Boolean oneLine = false;
    const SInt16 truncation = truncMiddle;
    SetControlData(staticText, 0, kControlStaticTextIsMultilineTag, sizeof(oneLine), &oneLine);
    SetControlData(staticText, 0, kControlStaticTextTruncTag, sizeof(truncation), &truncation);
    ControlRef scrollView = nullptr, imageView = nullptr, segments = nullptr;
    PxScrollViewCreate(kPxScrollViewValidOptions, &scrollView);
    PxScrollViewSetScrollBarAutoHide(scrollView, true);
    PxImageViewCreate(nullptr, &imageView);
    PxImageViewSetAlpha(imageView, 0.5f);
    PxImageViewSetScaleToFit(imageView, true);
    PxViewAddSubview(scrollView, imageView);
    PxSegmentedViewCreate(nullptr, &segments);
    PxSegmentedViewSetSegmentCount(segments, 2);
    PxSegmentedViewSetSegmentLabel(segments, 1, KYSTR("One"));
    PxSegmentedViewSetSegmentBehavior(segments, 2, kPxSegmentBehaviorRadio);
    PxSegmentedViewSetSegmentCommand(segments, 2, 'two ');
    ControlRef field = nullptr, password = nullptr, textView = nullptr;
    CreateEditUnicodeTextControl(FuzzWindow(), &kBounds, KYSTR("Field"), false, &style, &field);
    SetControlData(field, 0, kControlEditTextSingleLineTag, sizeof(oneLine), &oneLine);
    CreateEditUnicodeTextControl(FuzzWindow(), &kBounds, KYSTR("secret"), true, nullptr, &password);
    const PxRect textBounds { { 0, 0 }, { 80, 40 } };
    PxTextViewCreate(&textBounds, 0, kRUVReadOnlyMask, &textView);
    const auto strings = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    KyArrayAppendValue(strings, KYSTR("item10"));
    KyArrayAppendValue(strings, KYSTR("item2"));
    const PxRect comboBounds { { 0, 0 }, { 120, 22 } };
    ControlRef comboBox = nullptr;
    PxComboBoxCreate(&comboBounds, KYSTR("item"), &style, strings, kPxComboBoxAutoSortAttribute, &comboBox);
    KyRelease(strings);
    return { Encoded(nullptr), Encoded(button), Encoded(checkBox), Encoded(staticText), Encoded(scrollView),
        Encoded(segments), Encoded(field), Encoded(password), Encoded(textView), Encoded(comboBox) };
}

}

PLEXA_FUZZ_TARGET(Archive, Run, Seeds);
