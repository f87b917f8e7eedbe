// An object written into an archive and read back.
#pragma once

#include "Support/Ref.h"

#include <Plexa/PxArchive.h>

#include <gtest/gtest.h>

/// Encodes an object under a key and decodes it again. The copy is null when either step fails.
inline Ref<KyTypeRef> ArchiveRoundTrip(KyTypeRef inObject, KyStringRef inKey)
{
    Ref<PxArchiveRef> writer, reader;
    Ref<KyDataRef> data;
    Ref<KyTypeRef> decoded;
    EXPECT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
    EXPECT_EQ(PxArchiveEncodeKyType(writer, inKey, inObject), noErr);
    EXPECT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
    EXPECT_EQ(PxArchiveCreateForDecoding(data, 0, reader.Out()), noErr);
    EXPECT_EQ(PxArchiveCopyDecodedKyType(reader, inKey, decoded.Out()), noErr);
    return decoded;
}
