// The interface language: the choice from the setting and the system, and its translations installed.
#include "base/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace yltx {

namespace {

struct Installed
{
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;
    UiLanguage language = UiLanguage::Chinese;
};

// Built on the first call. It owns the translators, because QCoreApplication::installTranslator
// does not take ownership.
Installed &installed()
{
    static Installed state;
    return state;
}

void removeTranslator(std::unique_ptr<QTranslator> &translator)
{
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

} // namespace

UiLanguage chooseLanguage(const QString &setting, const QLocale &system)
{
    // Case and outer spaces do not count: " ZH_TW " gives Chinese.
    const QString s = setting.trimmed().toLower();
    if (s.startsWith(QLatin1String("zh")))
        return UiLanguage::Chinese;
    if (s.startsWith(QLatin1String("en")))
        return UiLanguage::English;
    return system.language() == QLocale::Chinese ? UiLanguage::Chinese : UiLanguage::English;
}

QString languageSetting(UiLanguage language)
{
    return language == UiLanguage::Chinese ? QStringLiteral("zh_CN") : QStringLiteral("en");
}

QLocale localeFor(UiLanguage language, const QLocale &system)
{
    // A zh_TW system keeps zh_TW; an en_US system gets zh_CN here.
    if (language == UiLanguage::Chinese)
        return system.language() == QLocale::Chinese ? system : QLocale(QLocale::Chinese, QLocale::China);
    return system.language() == QLocale::English ? system : QLocale(QLocale::English, QLocale::UnitedStates);
}

bool applyLanguage(UiLanguage language, const QLocale &system)
{
    const QLocale locale = localeFor(language, system);
    QLocale::setDefault(locale);
    return installTranslations(language, locale);
}

bool installTranslations(UiLanguage language, const QLocale &locale)
{
    // The old translators go first, so switching from English to Chinese brings back the source
    // texts.
    Installed &state = installed();
    removeTranslator(state.program);
    removeTranslator(state.qt);
    state.language = language;

    bool ok = true;
    if (language == UiLanguage::English) {
        // The program's texts are written in Chinese; English is a translation.
        auto program = std::make_unique<QTranslator>();
        if (program->load(QStringLiteral(":/i18n/yltx_en.qm"))) {
            QCoreApplication::installTranslator(program.get());
            // Moving the pointer leaves the installed object where it is.
            state.program = std::move(program);
        } else {
            ok = false;
        }
    }
    // Qt's own dialogs and buttons: English is Qt's own language, Chinese comes
    // from Qt's translations when they are installed.
    if (language == UiLanguage::Chinese) {
        auto qt = std::make_unique<QTranslator>();
        // A miss leaves ok true: only Qt's own texts then stay in English.
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            state.qt = std::move(qt);
        }
    }
    return ok;
}

UiLanguage currentLanguage()
{
    return installed().language;
}

} // namespace yltx
