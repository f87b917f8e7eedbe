// The tool that makes a network location the one in use.
//
//     cvselect KEY      KEY is one of the locations' keys; the status is 0 once it is in use, 1 for an unknown key

#include "NetworkConfiguration.h"

#include "Support/KyValues.h"

#include <Platform/KyPreferences.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kUnknownLocation = 1;
constexpr int kBadUsage = 2;

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cvselect KEY\n");
        return kBadUsage;
    }
    const std::string key = argv[1];
    const auto locations =
        AdoptedAs<KyDictionaryRef>(KyPreferencesCopyAppValue(kLocationsKey, kNetworkLocationsDomain));
    if (locations == nullptr || !KyDictionaryContainsKey(locations, MakeString(key))) {
        std::fprintf(stderr, "cvselect: no location %s\n", key.c_str());
        return kUnknownLocation;
    }
    KyPreferencesSetAppValue(kCurrentLocationKey, MakeString("/Sets/" + key), kNetworkLocationsDomain);
    return KyPreferencesAppSynchronize(kNetworkLocationsDomain) ? EXIT_SUCCESS : EXIT_FAILURE;
}
