// The calls that Plexa exports for its sibling libraries, with the public interface.
#pragma once

#include <Plexa/Plexa.h>

#include <Plexa/Private/ViewsPrivate.h>
