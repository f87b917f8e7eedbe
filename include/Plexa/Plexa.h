// The whole public interface of Plexa, with the platform that it stands on.
#pragma once

#include <Platform/Platform.h>

#include <Plexa/ControlDefProcs.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/Controls.h>
#include <Plexa/DrawingUtilities.h>
#include <Plexa/PxArchive.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/PxObject.h>
#include <Plexa/PxShape.h>
#include <Plexa/Types.h>
#include <Plexa/ViewLayout.h>
#include <Plexa/Views.h>
