// Resources that tests put in the system's part of the resource chain.
#pragma once

#include <Platform/Resources.h>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

/// Puts a resource in the system's part of the resource chain, for the calls that read one. The system file lasts as
/// long as the process and keeps the first resource of a type and ID, so a test that adds one again, as a second run of
/// it in the same process does, must give the same bytes: other bytes would be silently ignored, and the test would
/// read another test's resource.
inline void AddResource(ResType inType, SInt16 inID, const std::vector<UInt8>& inBytes)
{
    static std::map<std::pair<ResType, SInt16>, std::vector<UInt8>> sAdded;
    const auto [added, isNew] = sAdded.try_emplace({ inType, inID }, inBytes);
    EXPECT_EQ(added->second, inBytes) << "another test added resource " << inID << " of type " << std::hex << inType
                                      << " with other bytes";
    if (!isNew)
        return;
    const RMResourceEntry entry { inType, inID, nullptr, inBytes.data(), static_cast<Size>(inBytes.size()) };
    EXPECT_EQ(RMAddSystemResource(&entry), noErr) << "resource " << inID;
}

inline void AddResource(ResType inType, SInt16 inID, const void* inBytes, size_t inSize)
{
    const auto* const bytes = static_cast<const UInt8*>(inBytes);
    AddResource(inType, inID, std::vector<UInt8>(bytes, bytes + inSize));
}
