// The combo box workload: the first opening of the list of a combo box that holds 10,000 strings, each from a new
// combo box. Its list is built as it opens; with a scale of 0.01 the same for 100 strings.

#include "Workload.h"

#include <vector>

namespace {

constexpr int kStrings = 10000;
constexpr float kWidth = 200;
constexpr float kHeight = 22;

KyArrayRef Strings(int inCount)
{
    KyMutableArrayRef strings = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    for (int index = 0; index < inCount; ++index)
        KyArrayAppendValue(strings, NumberedTitle("Item", index));
    return strings;
}

void FirstOpen()
{
    constexpr Rect kBounds { 60, 20, 460, 420 };
    WindowRef window = nullptr;
    CreateNewWindow(kDocumentWindowClass,
        kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &kBounds,
        &window);
    ShowWindow(window);
    const int count = Scaled(kStrings);
    KyArrayRef strings = Strings(count);
    std::vector<PxViewRef> boxes;
    for (int run = 0; run < kRuns; ++run) {
        const PxRect frame { { 20, 20 }, { kWidth, kHeight } };
        PxViewRef box = nullptr;
        Require(PxComboBoxCreate(&frame, nullptr, nullptr, strings, kPxComboBoxStandardAttributes, &box) == noErr,
            "no combo box");
        PxViewAddSubview(PxViewGetRoot(window), box);
        boxes.push_back(box);
    }
    KyRelease(strings);
    Present(window);
    size_t next = 0;
    Report(1, [&] {
        const PxViewRef box = boxes[next++];
        PxViewSetVisible(box, true);
        Require(PxComboBoxSetListVisible(box, true) == noErr, "list not opened");
        Require(PxComboBoxGetItemCount(box) == static_cast<ItemCount>(count), "strings lost");
        PxComboBoxSetListVisible(box, false);
        PxViewSetVisible(box, false);
    });
    DisposeWindow(window);
}

const Workload sFirstOpen("combo-open", FirstOpen);

}
