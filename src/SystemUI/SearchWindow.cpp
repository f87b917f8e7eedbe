// The request to show the system's search window.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/KyBundle.h>
#include <Platform/Processes.h>
#include <Plexa/OrvelEvents.h>
#include <Plexa/SearchWindow.h>

namespace {

constexpr OvEventID kOvShowSearchWindow = 'srch';

bool IsSystemUIServer(const ProcessSerialNumber& inProcess)
{
    const auto info =
        Adopted(ProcessInformationCopyDictionary(&inProcess, kProcessDictionaryIncludeAllInformationMask));
    const auto identifier = DictionaryValue<KyStringRef>(info, kKyBundleIdentifierKey);
    return identifier != nullptr
        && KyStringCompare(identifier, KYSTR("orvel.menu-extras-server"), kKyCompareCaseInsensitive)
        == kKyCompareEqualTo;
}

}

OSStatus PxSearchWindowShow(KyStringRef inSearchString)
try {
    ProcessSerialNumber server = { 0, kNoProcess };
    do {
        PX_PROPAGATE(GetNextProcess(&server));
    } while (!IsSystemUIServer(server));

    const std::string text = ToStdString(inSearchString);
    ScopedDesc event, reply;
    PX_PROPAGATE(CreateCoreOv(kOvShowSearchWindow, server, &event));
    PX_PROPAGATE(OvPutParamPtr(&event, keyDirectObject, typeUTF8Text, text.data(), static_cast<Size>(text.size())));
    return OvSend(&event, &reply, kOvNoReply, kOvNormalPriority, kOvDefaultTimeout, nullptr, nullptr);
}
PX_CATCH(memFullErr)
