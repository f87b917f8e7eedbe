// The speech synthesiser's stand-in.

#include "Support/SpeechSynthesiser.h"

#include "Support/KyValues.h"
#include "Support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

constexpr auto kStep = std::chrono::milliseconds(10);
constexpr char kEnabledKey[] = "OrvelTalkingAlerts";
constexpr char kDelayKey[] = "OrvelTalkingAlertsDelay";

// The script that writes the file and the methods that look for it both take the path from here,
// so they cannot drift apart.
std::string SpokenFile(const std::string& inFolder)
{
    return inFolder + "/spoken.txt";
}

}

SpeechSynthesiser::SpeechSynthesiser(int inDelaySeconds)
    : fFolder(TestFolder() + "/speech")
    , fPath(std::getenv("PATH"))
{
    // A spoken.txt left by an earlier object in the same process would make HasSpoken true before
    // anything was said.
    std::filesystem::remove_all(fFolder);
    std::filesystem::create_directories(fFolder);
    const std::string spoken = SpokenFile(fFolder);
    const std::string script = fFolder + "/espeak-ng";
    // Written whole and then moved, so that a reader never sees half of it.
    std::ofstream(script) << "#!/bin/sh\n[ \"$1\" = --stdin ] && cat > '" << spoken << ".part' && mv '" << spoken
                          << ".part' '" << spoken << "'\n";
    // A file made by a stream has no execute permission, and without it the script could not be
    // run by name.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // The folder goes in front of the old path, so a search for espeak-ng meets the script before
    // an installed one, while other programs are still found.
    setenv("PATH", (fFolder + ":" + fPath).c_str(), 1);
    SetPreference(kEnabledKey, KYSTR("1"));
    SetDelay(inDelaySeconds);
}

// The path gets its old value back, but the preferences are removed, not restored: values set
// before the constructor ran are lost.
SpeechSynthesiser::~SpeechSynthesiser()
{
    setenv("PATH", fPath.c_str(), 1);
    SetPreference(kEnabledKey, nullptr);
    SetPreference(kDelayKey, nullptr);
}

void SpeechSynthesiser::SetPreference(const char* inKey, KyStringRef inValue)
{
    KyPreferencesSetValue(
        MakeString(inKey), inValue, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    KyPreferencesSynchronize(kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
}

void SpeechSynthesiser::SetDelay(int inSeconds)
{
    SetPreference(kDelayKey, MakeString(std::to_string(inSeconds)));
}

bool SpeechSynthesiser::HasSpoken() const
{
    return std::filesystem::exists(SpokenFile(fFolder));
}

std::string SpeechSynthesiser::WaitForSpeech(std::chrono::milliseconds inPatience) const
{
    // Patience is counted in sleeps, not by a clock: 5 seconds at 10 ms a step are 500 looks. A
    // patience of zero never looks, and a file that comes during the last sleep is missed.
    for (auto waited = std::chrono::milliseconds(0); waited < inPatience; waited += kStep) {
        if (HasSpoken()) {
            std::ifstream file(SpokenFile(fFolder));
            // An empty text that was spoken gives the same result as running out of patience;
            // HasSpoken tells the two apart.
            return std::string(std::istreambuf_iterator<char>(file), {});
        }
        std::this_thread::sleep_for(kStep);
    }
    return {};
}
