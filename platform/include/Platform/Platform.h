// The whole interface of the platform that the toolbox stands on.
#pragma once

#include <Platform/Base.h>
#include <Platform/Clock.h>
#include <Platform/Debug.h>
#include <Platform/DwGeometry.h>
#include <Platform/KyArray.h>
#include <Platform/KyAttributedString.h>
#include <Platform/KyBag.h>
#include <Platform/KyBase.h>
#include <Platform/KyBundle.h>
#include <Platform/KyCallBacks.h>
#include <Platform/KyCharacterSet.h>
#include <Platform/KyData.h>
#include <Platform/KyDate.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyKernelPort.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPlugIn.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KyRunLoop.h>
#include <Platform/KySet.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/KyUUID.h>
#include <Platform/Threads.h>
