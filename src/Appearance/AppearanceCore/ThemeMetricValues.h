// A theme metric as a value.
#pragma once

#include <Plexa/ThemeMetrics.h>

/// An unknown metric is reported, and is 0.
SInt32 MetricValue(ThemeMetric inMetric);
