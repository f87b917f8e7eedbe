// A stand-in for the speech synthesiser, first on the path while it lives: a script that writes down the text it
// is given. It also turns spoken alerts on, with a delay of its own.
#pragma once

#include <Platform/Platform.h>

#include <chrono>
#include <string>

class SpeechSynthesiser {
public:
    explicit SpeechSynthesiser(int inDelaySeconds = 0);
    SpeechSynthesiser(const SpeechSynthesiser&) = delete;
    ~SpeechSynthesiser();

    /// Sets a preference of every application; null removes it.
    static void SetPreference(const char* inKey, KyStringRef inValue);
    void SetDelay(int inSeconds);

    /// Whether anything has been spoken yet.
    bool HasSpoken() const;
    /// What was spoken, once it has been; empty when nothing was within the patience.
    std::string WaitForSpeech(std::chrono::milliseconds inPatience = std::chrono::seconds(5)) const;

private:
    std::string fFolder;
    std::string fPath;
};
