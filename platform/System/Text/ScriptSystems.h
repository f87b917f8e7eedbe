// The script systems that the platform has, for the services that work on legacy text.
#pragma once

#include <Platform/Scripts.h>

/// Those whose text can be converted: the small alphabets first, since the large ones hold parts of them.
constexpr ScriptCode kInstalledScripts[] = { smRoman, smCentralEuroRoman, smCyrillic, smGreek, smHebrew, smArabic,
    smThai, smJapanese, smSimpChinese, smTradChinese, smKorean };

/// The script that smSystemScript or smCurrentScript stands for; any other as it is.
ScriptCode ExplicitScript(ScriptCode inScript);

/// The encoding of a script's text; Roman for a script that is not installed.
TextEncoding EncodingOfScript(ScriptCode inScript);
