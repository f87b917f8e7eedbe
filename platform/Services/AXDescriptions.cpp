// Roles and actions in words.

#include <Platform/AXElement.h>

#include <Platform/KyString.h>

#include "Support/CallGuard.h"
#include <algorithm>
#include <cctype>
#include <string>

namespace {

/// Every other name describes itself: "AXRadioButton" is a "radio button".
constexpr std::pair<std::string_view, std::string_view> kIrregularNames[] = {
    { "AXStaticText", "text" },
    { "AXPopUpButton", "pop-up button" },
    { "AXIncrementor", "stepper" },
    { "AXProxy", "document icon" },
    { "AXGrowArea", "resize corner" },
};

// An action outside this list gets a null description, whereas a role that cannot be put in words
// still becomes "unknown".
constexpr std::string_view kActions[] = { "AXPress", "AXIncrement", "AXDecrement", "AXConfirm", "AXPick", "AXCancel",
    "AXRaise", "AXShowMenu" };

constexpr std::string_view kPrefix = "AX";

// A null string, one that is not pure ASCII and one that does not fit in 256 bytes with its
// terminator all give an empty name, which CopyInWords turns into "unknown".
std::string NameOf(KyStringRef inString)
{
    char name[256];
    return inString != nullptr && KyStringGetCString(inString, name, sizeof(name), kKyStringEncodingASCII) ? name : "";
}

// Irregular names are looked up first; other names lose "AX" and are split at capitals, so
// "AXShowMenu" gives "show menu". The caller owns the result.
KyStringRef CopyInWords(std::string_view inName)
{
    std::string words = "unknown";
    const auto irregular =
        std::ranges::find(kIrregularNames, inName, &std::pair<std::string_view, std::string_view>::first);
    if (irregular != std::end(kIrregularNames)) {
        words = irregular->second;
    } else if (inName.starts_with(kPrefix) && inName != kPrefix) {
        words.clear();
        for (const char letter : inName.substr(kPrefix.size())) {
            // The first letter gets no space before it because words is still empty. Capitals in a
            // row are split too: "AXURL" would give "u r l".
            if (std::isupper(letter) && !words.empty())
                words += ' ';
            words += static_cast<char>(std::tolower(letter));
        }
    }
    return KyStringCreateWithCString(nullptr, words.c_str(), kKyStringEncodingASCII);
}

}

KyStringRef _AXCopyRoleDescription(KyStringRef inRole)
try {
    return CopyInWords(NameOf(inRole));
}
PX_CATCH(nullptr)

KyStringRef _AXCopyRoleDescriptionWithSubrole(KyStringRef inRole, KyStringRef inSubrole)
try {
    const std::string subrole = NameOf(inSubrole);
    // The subrole wins because it is the narrower name, unless it is missing, lacks the prefix or
    // is "AXUnknown"; then the role speaks.
    return CopyInWords(subrole.starts_with(kPrefix) && subrole != "AXUnknown" ? subrole : NameOf(inRole));
}
PX_CATCH(nullptr)

KyStringRef _AXCopyActionDescription(KyStringRef inAction)
try {
    const std::string name = NameOf(inAction);
    return std::ranges::find(kActions, name) != std::end(kActions) ? CopyInWords(name) : nullptr;
}
PX_CATCH(nullptr)
