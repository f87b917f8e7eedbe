// The whole public interface of Plexa, with the platform that it stands on.
#pragma once

#include <Platform/Platform.h>

#include <Plexa/AccessibilityEvents.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/ControlDefProcs.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/Controls.h>
#include <Plexa/DrawingUtilities.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/PxArchive.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/PxObject.h>
#include <Plexa/PxShape.h>
#include <Plexa/ServiceEvents.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>
#include <Plexa/ViewLayout.h>
#include <Plexa/Views.h>
#include <Plexa/WindowEvents.h>
