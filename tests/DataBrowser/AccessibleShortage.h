// Asking a browser's accessibility elements while memory runs out: each answer is whole or the event's failure, never
// a list short of an entry taken for the truth.
#pragma once

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

struct AccessibleQuestion {
    Ref<AXUIElementRef> element;
    const char* attribute; ///< Null: the element's attribute names.
};

/// What the browser answers, as the accessibility bridge asks it, with the request made beforehand: a status and the
/// value's entries, -1 for a value that is not an array and -2 for none.
inline std::pair<OSStatus, KyIndex> AskAccessible(
    ControlRef inBrowser, const AccessibleQuestion& inQuestion, FailingRun* inRun)
{
    const auto names = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    const Ref<KyStringRef> name = MakeString(inQuestion.attribute != nullptr ? inQuestion.attribute : "");
    NewEvent event(kEventClassAccessibility,
        inQuestion.attribute != nullptr ? kEventAccessibleGetNamedAttribute : kEventAccessibleGetAllAttributeNames);
    event.With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(inQuestion.element.Get()))
        .With(kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names.Get())
        .With(kEventParamAccessibleAttributeName, typeKyStringRef, name.Get());
    const auto send = [&] { return SendEventToEventTarget(event, GetControlEventTarget(inBrowser)); };
    const OSStatus status = inRun != nullptr ? inRun->During(send) : send();
    KyTypeRef value = names.Get();
    if (inQuestion.attribute != nullptr)
        value = GetParam<KyTypeRef>(event, kEventParamAccessibleAttributeValue, typeKyTypeRef).value_or(nullptr);
    const KyArrayRef array = KyCast<KyArrayRef>(value);
    return std::pair(status, value == nullptr ? -2 : array != nullptr ? KyArrayGetCount(array) : -1);
}

/// Asks every question with memory at hand, then with each of its allocations refused in turn: an answer of noErr
/// must be the whole one.
inline void ExpectWholeOrFailure(ControlRef inBrowser, std::span<const AccessibleQuestion> inQuestions)
{
    FailingAllocations::LoadTheUnwinder();
    for (const AccessibleQuestion& question : inQuestions) {
        const std::string what = question.attribute != nullptr ? question.attribute : "attribute names";
        const auto [wholeStatus, whole] = AskAccessible(inBrowser, question, nullptr);
        ASSERT_EQ(wholeStatus, noErr) << what;
        SweepFailingAllocations(
            what.c_str(), 1000,
            [&](FailingRun& inRun) {
                const auto [status, entries] = AskAccessible(inBrowser, question, &inRun);
                if (status == noErr) {
                    EXPECT_EQ(entries, whole)
                        << what << " answered noErr with allocation " << inRun.Allowed() << " refused";
                }
            },
            FailingAllocations::Failures::kOne);
    }
}
