// Measures the same thousand labels pass after pass, as a long list or menu does each time it is laid out.

#include "Workload.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kLabels = 1000;

void Run()
{
    const int count = Scaled(kLabels);
    std::vector<std::unique_ptr<NumberedTitle>> labels;
    for (int i = 0; i < count; ++i)
        labels.push_back(std::make_unique<NumberedTitle>("Label", i));
    Report(count, [&] {
        float widest = 0;
        for (const auto& label : labels) {
            PxThemeTextInfo info { .state = kThemeStateActive, .fontID = kThemeSystemFont };
            float width = 0, height = 0;
            PxThemeGetTextDimensions(*label, 0, &info, &width, &height, nullptr);
            widest = std::max(widest, width);
        }
        Require(widest > 0, "labels not measured");
    });
}

const Workload sWorkload("labels", Run);

}
