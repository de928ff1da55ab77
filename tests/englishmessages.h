#pragma once
// The core's messages in English, as yltx-cli prints them: the English
// translation installed for as long as an EnglishMessages lives. A test that
// compares a core message with the English the command line shows holds one;
// windows and their tests speak Chinese without it.

#include "base/Language.h"

#include <QtGlobal>

namespace yltx::test {

class EnglishMessages
{
public:
    EnglishMessages()
    {
        if (!installTranslations(UiLanguage::English, QLocale::c()))
            qFatal("the English translation (:/i18n/yltx_en.qm) did not load");
    }
    // Back to the texts as the code writes them (no translation installed).
    ~EnglishMessages() { installTranslations(UiLanguage::Chinese, QLocale::c()); }
    EnglishMessages(const EnglishMessages &) = delete;
    EnglishMessages &operator=(const EnglishMessages &) = delete;
};

} // namespace yltx::test
