// What the keyboard menu asks of the text services manager.
#pragma once

#include "InputServices/TextServicesLinks.h"

#include <Plexa/InputSources.h>
#include <Plexa/Private/TextServicesPrivate.h>
#include <Plexa/TextServices.h>
