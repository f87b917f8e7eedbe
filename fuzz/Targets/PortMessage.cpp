// A message that the process's text-services port receives from another process: its id and its payload, an XML
// property list of any shape.

#include "FuzzTarget.h"

#include "TextServicesMgr/Sources/Messages.h"

namespace {

constexpr UInt8 kIDs = 22;

void Run(ByteSpan inInput)
{
    if (inInput.empty())
        return;
    const SInt32 id = inInput[0] % kIDs;
    const ByteSpan payload = inInput.subspan(1);
    KyDataRef data = KyDataCreate(nullptr, payload.data(), static_cast<KyIndex>(payload.size()));
    if (KyDataRef reply = TSMMessagePortCallBack(nullptr, id, data, nullptr))
        KyRelease(reply);
    KyRelease(data);
}

std::vector<UInt8> Message(UInt8 inID, std::string_view inXML)
{
    std::vector<UInt8> bytes { inID };
    bytes.insert(bytes.end(), inXML.begin(), inXML.end());
    return bytes;
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    return {
        Message(1, ""),
        Message(
            8, std::string(kHeader) + "<dict><key>TSMInputSourcePropertyKind</key><string>x</string></dict></plist>"),
        Message(7, std::string(kHeader) + "<array><dict/><integer>4</integer></array></plist>"),
        Message(20, ""),
    };
}

}

PLEXA_FUZZ_TARGET(PortMessage, Run, Seeds);
