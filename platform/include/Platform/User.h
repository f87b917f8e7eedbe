// The user who runs the process.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

/// The login name, or the full name where the account has one; the caller releases it. Empty for an unknown user.
PLEXA_EXPORT KyStringRef CSCopyUserName(Boolean inUseShortName);

PX_END_C
