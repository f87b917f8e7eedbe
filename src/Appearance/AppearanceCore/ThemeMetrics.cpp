// The theme's fixed sizes.

#include "Appearance/AppearanceCore/ThemeMetricValues.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <iterator>

namespace {

// The second table starts at this metric, so an entry's number is this plus its position.
constexpr ThemeMetric kFirstPrivateMetric = 10000;

// Ten to a row.
constexpr SInt32 kThemeMetrics[] = {
    15, 11, 18, 18, 2, 1, 1, 4, 3, 0,       // 0
    23, 12, 3, -1, 1, 19, 10, 20, 20, 20,   // 10
    17, 16, 21, 18, 19, 13, 13, 21, 13, 9,  // 20
    20, 17, 16, 20, 17, 17, 15, 10, 15, 11, // 30
    25, 22, 5, 15, 4, 22, 5, 15, 4, 13,     // 40
    18, 14, 18, 14, 13, 14, 6, 6, 12, 4,    // 50
    2, 1, 1, 21, 5, 5, 0, 19, 12, 4,        // 60
    2, 2, 1, 2, 17, 14, 13, 13, 2, 3,       // 70
    17, 0, 15, 0, 15, 11, 18, 12, 11, 10,   // 80
    15, 19, 12, 11, 4, 5, 15, 15, 16, 11,   // 90
    10, 8, 2, 15, 0, 11, 5, 4, 12, 25,      // 100
    23, 10, 2, 11, 11, 3, 21, 16, 14, 2,    // 110
    12, 12, 3, 24, 20, 2, 0, 7, 9, 9,       // 120
    19, 20, 26, 26, 20, 20, 18, 17,         // 130
};

// Position is the only key in both tables. An entry put in or taken out shifts all the later
// metrics, so new ones go at the end.
constexpr SInt32 kThemeMetricsPrivate[] = {
    25, 22, 24, 19, 21, 15, 7, 7, 2, 1,     // 10000
    24, 25, 20, 17, 25, 5, 5, 2, 1, 20,     // 10010
    4, 4, 2, 1, 15, 6, 8, 8, 9, 10,         // 10020
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, // 10030
    10, 1, 1, 1,                            // 10040
};

}

OSStatus GetThemeMetric(ThemeMetric inMetric, SInt32* outMetric)
try {
    PX_REQUIRE(outMetric != NULL, "BadParam", paramErr);
    *outMetric = 0;
    // The first table answers for 0 to 137 and the second for 10000 to 10043: 10012 reads entry
    // 12, which is 20. A metric in the gap, such as 200, wraps round to a huge number in the
    // second comparison and is refused, so no lower bound is needed.
    if (inMetric < std::size(kThemeMetrics))
        *outMetric = kThemeMetrics[inMetric];
    else if (inMetric - kFirstPrivateMetric < std::size(kThemeMetricsPrivate))
        *outMetric = kThemeMetricsPrivate[inMetric - kFirstPrivateMetric];
    else
        return paramErr;
    return noErr;
}
PX_CATCH(memFullErr)

SInt32 MetricValue(ThemeMetric inMetric, const char* inReport)
{
    // Stays 0 if the call fails, which is the value promised for an unknown metric.
    SInt32 value = 0;
    CheckStatus(GetThemeMetric(inMetric, &value), inReport, __FILE__, __LINE__);
    return value;
}
