#pragma once
// The interface language: which one, its locale, and its translations installed on the application.

#include <QLocale>
#include <QString>

namespace yltx {

// The language of the interface. Chinese is the language the program's texts
// are written in; English comes from the translation compiled into the program.
enum class UiLanguage
{
    Chinese,
    English
};

// The language a setting asks for: "zh_CN" (or any "zh…") is Chinese, "en"
// (or any "en…") English; an empty or unknown setting follows the system's
// locale: Chinese for a Chinese locale, English for every other.
UiLanguage chooseLanguage(const QString &setting, const QLocale &system);

// The setting that names a language ("zh_CN", "en").
QString languageSetting(UiLanguage language);

// The locale whose conventions dates and numbers follow in a language: the
// system's own when it speaks that language (en_GB stays en_GB), else the
// language's main country.
QLocale localeFor(UiLanguage language, const QLocale &system);

// Installs the program's and Qt's own translations for the language on the
// running application (replacing those installed before). False when a
// translation the language needs could not be loaded (the texts then stay in
// Chinese).
bool installTranslations(UiLanguage language, const QLocale &locale);

// installTranslations, and makes the language's locale (localeFor) the default
// for dates and numbers whose format is open.
bool applyLanguage(UiLanguage language, const QLocale &system = QLocale::system());

// The language applyLanguage installed last (Chinese before any call).
UiLanguage currentLanguage();

} // namespace yltx
