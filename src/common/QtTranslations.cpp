#include "common/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QTranslator> s_translator;
QString s_locale;

// The folders Qt's translations may stand in: Qt's own, and one beside the program for a copy
// that carries its Qt libraries with it.
QStringList translationFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QCoreApplication::applicationDirPath() + u"/translations"_s};
}

} // namespace

namespace QtTranslations {

QString localeFor(const QString &languageCode)
{
    const QString code = languageCode.trimmed();
    if (code.size() != 3 || code.contains(u'_'))
        return code;
    // The three-letter codes of Windows: mostly the two-letter language and a letter for the
    // country, with a few that follow no rule.
    const QString upper = code.toUpper();
    static const QList<std::pair<QString, QString>> exceptions{
        {u"CHS"_s, u"zh_CN"_s}, {u"CHT"_s, u"zh_TW"_s}, {u"PTB"_s, u"pt_BR"_s},
        {u"PTG"_s, u"pt_PT"_s}, {u"ENU"_s, u"en"_s},    {u"ENG"_s, u"en"_s},
        {u"NOR"_s, u"nb"_s},    {u"SKY"_s, u"sk"_s},    {u"CSY"_s, u"cs"_s},
        {u"SVE"_s, u"sv"_s},    {u"DAN"_s, u"da"_s},    {u"JPN"_s, u"ja"_s},
        {u"KOR"_s, u"ko"_s},    {u"UKR"_s, u"uk"_s},    {u"SLV"_s, u"sl"_s},
        {u"ETI"_s, u"et"_s},    {u"LVI"_s, u"lv"_s},    {u"LTH"_s, u"lt"_s},
        {u"SRB"_s, u"sr"_s},    {u"HRV"_s, u"hr"_s},    {u"TRK"_s, u"tr"_s},
    };
    for (const auto &[windows, locale] : exceptions) {
        if (upper == windows)
            return locale;
    }
    return upper.left(2).toLower();
}

bool apply(const QString &languageCode)
{
    const QString locale = localeFor(languageCode);
    if (locale == s_locale && (s_translator || locale.isEmpty()))
        return bool(s_translator);
    if (s_translator) {
        QCoreApplication::removeTranslator(s_translator.get());
        s_translator.reset();
    }
    s_locale.clear();
    if (locale.isEmpty() || locale == u"en"_s || locale.startsWith(u"en_"_s))
        return false;
    auto translator = std::make_unique<QTranslator>();
    for (const QString &folder : translationFolders()) {
        if (translator->load(u"qtbase_"_s + locale, folder)) {
            QCoreApplication::installTranslator(translator.get());
            s_translator = std::move(translator);
            s_locale = locale;
            return true;
        }
    }
    return false;
}

QString activeLocale()
{
    return s_locale;
}

} // namespace QtTranslations
