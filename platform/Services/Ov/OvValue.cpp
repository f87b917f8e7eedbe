// Values and their flattened form: a signature, then the items and the attributes, each a count and the members.

#include "Services/Ov/OvValue.h"

namespace {

// Turns values into flat big-endian bytes and back, and finds, stores and wraps their members.
// WriteMembers and ReadMembers recurse in the same order and must change together. The outermost
// type is not in the bytes, so FromData has to be told it.
constexpr FourCharCode kFlatSignature = 'ovd1';
// A keyword, a type and at least one 32-bit count.
constexpr size_t kSmallestMember = 3 * sizeof(UInt32);
constexpr int kDeepestNesting = 64;

// An empty list comes out as 12 bytes: the signature and two zero counts.
void WriteMembers(BigEndianWriter& ioWriter, const OvValue& inValue)
{
    for (const auto* members : { &inValue.items, &inValue.attributes }) {
        ioWriter.Write<UInt32>(members->size());
        for (const OvValue& member : *members) {
            ioWriter.Write<OvKeyword>(member.keyword).Write<DescType>(member.type);
            if (member.HasItems())
                WriteMembers(ioWriter, member);
            else
                WriteBlock(ioWriter, member.bytes);
        }
    }
}

void ReadMembers(BigEndianReader& ioReader, OvValue& ioValue, int inDepth)
{
    // The outermost value has depth 0, so nesting to depth 64 is accepted and depth 65 fails the
    // whole reading. This bounds the recursion on damaged data.
    if (inDepth > kDeepestNesting)
        ioReader.Fail();
    for (auto* members : { &ioValue.items, &ioValue.attributes }) {
        // Tests the count against the data left before each member is added, so a damaged count
        // cannot make the list grow without end.
        for (UInt32 left = ioReader.Read<UInt32>(); left > 0 && ioReader.Holds(left, kSmallestMember); --left) {
            OvValue& member = members->emplace_back();
            member.keyword = ioReader.Read<OvKeyword>();
            member.type = ioReader.Read<DescType>();
            if (member.HasItems())
                ReadMembers(ioReader, member, inDepth + 1);
            else
                member.bytes = ToVector(ReadBlock(ioReader));
        }
    }
}

}

std::optional<OvValue> OvValue::FromData(DescType inType, ByteSpan inData)
{
    OvValue value { inType };
    // Empty data gives an empty list or record, without asking for a signature.
    if (!value.HasItems() || inData.empty()) {
        value.bytes = ToVector(inData);
        return value;
    }
    BigEndianReader reader(inData);
    if (reader.Read<FourCharCode>() != kFlatSignature)
        return std::nullopt;
    ReadMembers(reader, value, 0);
    return reader.Ok() ? std::optional(std::move(value)) : std::nullopt;
}

ByteVector OvValue::Data() const
{
    if (!HasItems())
        return bytes;
    BigEndianWriter writer;
    WriteMembers(writer.Write<FourCharCode>(kFlatSignature), *this);
    return writer.Take();
}

// The pointer is good until the vector next changes.
const OvValue* FindMember(const std::vector<OvValue>& inMembers, OvKeyword inKeyword)
{
    const auto found = std::ranges::find(inMembers, inKeyword, &OvValue::keyword);
    return found != inMembers.end() ? &*found : nullptr;
}

void PutMember(std::vector<OvValue>& ioMembers, OvKeyword inKeyword, OvValue inValue)
{
    inValue.keyword = inKeyword;
    // A member already under the keyword is replaced where it stands, so PutMember adds no
    // duplicates.
    const auto found = std::ranges::find(ioMembers, inKeyword, &OvValue::keyword);
    (found != ioMembers.end() ? *found : ioMembers.emplace_back()) = std::move(inValue);
}

OvDesc MakeDescriptor(OvValue inValue)
{
    const DescType type = inValue.type;
    // A null type that still has bytes keeps its storage.
    const bool isNull = type == typeNull && inValue.bytes.empty();
    return { type, isNull ? nullptr : new OpaqueOvDataStorage { std::move(inValue) } };
}
