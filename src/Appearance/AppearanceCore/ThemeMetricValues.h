// A theme metric as a value.
#pragma once

#include "Support/Report.h"

#include <Plexa/ThemeMetrics.h>

/// An unknown metric is reported, and is 0. A caller may give the report's text, which names what it reads.
SInt32 MetricValue(ThemeMetric inMetric, const char* inReport = PX_REPORT_PREFIX "err == noErr");
