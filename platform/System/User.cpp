// The user's names, from the host's accounts.

#include <Platform/User.h>

#include "Kybase/Strings.h"
#include "Support/CallGuard.h"

#include <array>
#include <pwd.h>
#include <unistd.h>

KyStringRef CSCopyUserName(Boolean inUseShortName)
try {
    constexpr size_t kAccountRoom = 4096;
    std::array<char, kAccountRoom> storage;
    passwd account;
    passwd* found = nullptr;
    getpwuid_r(getuid(), &account, storage.data(), storage.size(), &found);
    if (found == nullptr)
        return KYSTR("");

    // The full name is the first of the comment's fields.
    const std::string_view comment = account.pw_gecos != nullptr ? account.pw_gecos : "";
    const std::string_view fullName = comment.substr(0, comment.find(','));
    return Kybase::MakeString(inUseShortName || fullName.empty() ? std::string_view(account.pw_name) : fullName).Leak();
}
PX_CATCH(nullptr)
