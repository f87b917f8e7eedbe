// Alias records: a signature, the identity of the file, then the path at which it was last seen.

#include <Platform/Aliases.h>

#include "Support/CallGuard.h"
#include "System/Bytes.h"
#include "System/Files/FileNodes.h"

namespace {

// Turns a file into a record that can find it again, and back. A match reads the record, has
// RelocateFile look for the file, and rewrites the record in the caller's own handle when the path
// or identity has changed.
constexpr FourCharCode kAliasSignature = 'ali1';

ByteVector WriteAlias(const FileLocation& inTarget)
{
    BigEndianWriter writer;
    writer.Write<FourCharCode>(kAliasSignature);
    for (const UInt64 field : { inTarget.identity.device, inTarget.identity.inode, inTarget.identity.birth })
        writer.Write<UInt64>(field);
    WriteBlock(writer, BytesOf(inTarget.path.native()));
    return writer.Take();
}

std::optional<FileLocation> ReadAlias(ByteSpan inRecord)
{
    BigEndianReader reader(inRecord);
    const bool isSigned = reader.Read<FourCharCode>() == kAliasSignature;
    // Braces make the three reads run from left to right, in the order WriteAlias wrote them.
    const FileIdentity identity { reader.Read<UInt64>(), reader.Read<UInt64>(), reader.Read<UInt64>() };
    const std::string_view path = TextOf(ReadBlock(reader));
    // The path must be absolute, and a zero byte inside would cut it short as a C string.
    if (!isSigned || !path.starts_with('/') || path.find('\0') != path.npos)
        return std::nullopt;
    return FileLocation { path, identity };
}

}

OSErr FSNewAlias(const FSRef*, const FSRef* inTarget, AliasHandle* outAlias)
try {
    if (inTarget == nullptr || outAlias == nullptr)
        return paramErr;
    *outAlias = nullptr;
    const auto target = LocateFileRef(inTarget);
    if (!target)
        return fnfErr;
    const ByteVector record = WriteAlias(*target);
    Handle alias = nullptr;
    const OSErr status = PtrToHand(record.data(), &alias, record.size());
    *outAlias = reinterpret_cast<AliasHandle>(alias);
    return status;
}
PX_CATCH(memFullErr)

OSErr FSMatchAliasNoUI(
    const FSRef*, UInt32 inRules, AliasHandle ioAlias, SInt16* ioCount, FSRef* outTargets, Boolean* outWasChanged)
try {
    const auto alias = reinterpret_cast<Handle>(ioAlias);
    const auto lastSeen = ReadAlias(HandleBytes(alias));
    // Cleared before the checks below, so a failed match reports no change.
    StoreIfWanted(outWasChanged, false);
    if (!lastSeen || ioCount == nullptr || *ioCount < 1 || outTargets == nullptr)
        return paramErr;

    // Any one of these rules permits a search of nearby folders; without them the last path alone
    // is tried.
    const auto target = RelocateFile(*lastSeen, (inRules & (kARMSearch | kARMSearchMore | kARMTryFileIDFirst)) != 0);
    *ioCount = target.has_value();
    if (!target)
        return fnfErr;
    outTargets[0] = MakeFileRef(*target);
    const ByteVector record = WriteAlias(*target);
    // A failed rewrite doesn't fail the match, as the target is already known; it is merely
    // reported as unchanged.
    if (!std::ranges::equal(record, HandleBytes(alias)))
        StoreIfWanted(outWasChanged, PtrToXHand(record.data(), alias, record.size()) == noErr);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr FSResolveAlias(const FSRef* inFrom, AliasHandle ioAlias, FSRef* outTarget, Boolean* outWasChanged)
try {
    SInt16 count = 1;
    return FSMatchAliasNoUI(inFrom, kARMSearch, ioAlias, &count, outTarget, outWasChanged);
}
PX_CATCH(memFullErr)
