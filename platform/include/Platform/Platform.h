// The whole interface of the platform that the toolbox stands on.
#pragma once

#include <Platform/Base.h>
#include <Platform/Debug.h>
#include <Platform/DwGeometry.h>
#include <Platform/KyBase.h>
