// The temporary folder of the running test.
#pragma once

#include <string>

/// A folder that only this test process uses; it is removed when the process ends.
const std::string& TestFolder();
