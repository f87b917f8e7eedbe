// A process that reads the decimal separator of the Roman script as its first call into the library, or after a
// key-script change when it is given "key-script-first", prints it, and then changes the key script, which
// publishes the international values it holds to the processes that start after it.
//
//     IntlReader [key-script-first]

#include <Plexa/Plexa.h>

#include <cstdio>
#include <string>

namespace {

constexpr size_t kTextRoom = 16;

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "key-script-first")
        KeyScript(smRoman);
    const KyTypeRef value = IntlGetValue(smRoman, KYSTR("OrvelDecimalSeparator"));
    char text[kTextRoom] = "(none)";
    if (value != nullptr && KyGetTypeID(value) == KyStringGetTypeID())
        KyStringGetCString(static_cast<KyStringRef>(value), text, sizeof text, kKyStringEncodingUTF8);
    if (value != nullptr)
        KyRelease(value);
    std::printf("%s\n", text);
    KeyScript(smRoman);
    return 0;
}
