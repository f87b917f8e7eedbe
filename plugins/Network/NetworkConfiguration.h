// The store of network locations that the configuration library and its switching tool share: the preference
// domain below, with the locations under "Sets" (each key a location, each value its settings) and the one in use
// under "CurrentSet" as a path of the form "/Sets/KEY".
#pragma once

#include <Platform/KyString.h>

#define kNetworkLocationsDomain KYSTR("orvel.network")
#define kLocationsKey KYSTR("Sets")
#define kCurrentLocationKey KYSTR("CurrentSet")
