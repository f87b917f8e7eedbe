// What the library prints to the standard error for a developer who asks for it with PLEXA_DEBUG.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

/// Runs the call with PLEXA_DEBUG at 1, and answers what it printed to the standard error.
template<typename Call>
std::string PrintedWhileDebugging(Call&& inCall)
{
    const char* before = std::getenv("PLEXA_DEBUG");
    const std::string kept = before != nullptr ? before : "";
    setenv("PLEXA_DEBUG", "1", true);
    testing::internal::CaptureStderr();
    inCall();
    const std::string printed = testing::internal::GetCapturedStderr();
    if (before != nullptr)
        setenv("PLEXA_DEBUG", kept.c_str(), true);
    else
        unsetenv("PLEXA_DEBUG");
    return printed;
}
