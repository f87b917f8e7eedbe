// The whole public interface of Plexa, with the platform that it stands on.
#pragma once

#include <Platform/Platform.h>

#include <Plexa/Types.h>
