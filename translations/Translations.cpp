/*
 * Picks and installs the program's interface translation. preferredLanguages turns the LANGUAGE,
 * LC_ALL, LC_MESSAGES and LANG values into tags. chooseLanguage matches those tags against the
 * nimbrel_*.qm files in the resource folder, and installTranslations loads that file plus Qt's
 * qtbase file for the same language. English needs no translator, so "en" comes back when English
 * is asked for, when nothing matches, or when the program's file fails to load.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTranslator>

namespace nimbrel {

namespace {

const QString kResourceDir = QStringLiteral(":/translations");

// "de_DE.UTF-8@euro" -> "de_DE"; "de-AT" -> "de_AT".
QString languageTag(QString value) {
    value = value.trimmed();
    // Everything from the first '.' or '@' is dropped: "de_DE.UTF-8@euro" is cut at 5 to "de_DE".
    // When there is no match, indexOf gives -1 and the text is kept.
    const qsizetype cut = value.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0) value.truncate(cut);
    value.replace(QLatin1Char('-'), QLatin1Char('_'));
    return value;
}

// Only the part before '_' is compared, and case-insensitively, so "en_GB" and "EN" both ask for
// English; "C" and "POSIX" must match exactly.
bool asksForEnglish(const QString& tag) {
    return tag == QLatin1String("C") || tag == QLatin1String("POSIX") ||
           tag.section(QLatin1Char('_'), 0, 0).compare(QLatin1String("en"), Qt::CaseInsensitive) ==
               0;
}

}  // namespace

QStringList preferredLanguages(const QProcessEnvironment& env) {
    QStringList preferred;
    // LANGUAGE is taken even when the locale is "C", unlike gettext: a user
    // who sets LANGUAGE=de alone means German.
    for (const QString& entry :
         env.value(QStringLiteral("LANGUAGE")).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString tag = languageTag(entry);
        if (!tag.isEmpty()) preferred << tag;
    }
    // Only the first of these that is set counts, so LANG is read only when LC_ALL and LC_MESSAGES
    // are empty.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString tag = languageTag(env.value(QString::fromLatin1(name)));
        if (!tag.isEmpty()) {
            preferred << tag;
            break;
        }
    }
    return preferred;
}

QString chooseLanguage(const QStringList& preferred, const QStringList& available) {
    for (const QString& entry : preferred) {
        // Entries are normalised again because installUserTranslations also passes the system's
        // uiLanguages, which can use '-' as in "de-AT".
        const QString tag = languageTag(entry);
        if (tag.isEmpty()) continue;
        // This breaks rather than continues: an entry asking for English ends the search even when
        // a later entry has a translation, so {"en_US", "de"} gives "en".
        if (asksForEnglish(tag)) break;
        if (available.contains(tag)) return tag;
        // "de_AT" with only "de" available falls back to "de".
        const QString language = tag.section(QLatin1Char('_'), 0, 0);
        if (available.contains(language)) return language;
    }
    return QStringLiteral("en");
}

QStringList availableLanguages() {
    QStringList languages;
    const QStringList files =
        QDir(kResourceDir).entryList({QStringLiteral("nimbrel_*.qm")}, QDir::Files);
    for (const QString& file : files)
        languages << file.mid(8, file.size() - 8 - 3);  // between "nimbrel_" and ".qm"
    return languages;
}

QString installUserTranslations(QCoreApplication& app) {
    return installTranslations(
        app,
        preferredLanguages(QProcessEnvironment::systemEnvironment()) +
            QLocale::system().uiLanguages(),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString installTranslations(QCoreApplication& app, const QStringList& preferred,
                            const QString& qtTranslationsDir) {
    const QString language = chooseLanguage(preferred, availableLanguages());
    if (language == QLatin1String("en")) return language;
    // The translators are children of app and are freed with it; one that fails to load is deleted
    // at once.
    auto* own = new QTranslator(&app);
    if (!own->load(QStringLiteral("nimbrel_") + language, kResourceDir)) {
        delete own;
        return QStringLiteral("en");
    }
    // The program's own translation is installed before Qt's is looked for, so a missing qtbase
    // file still leaves the chosen language in place.
    QCoreApplication::installTranslator(own);
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language, qtTranslationsDir))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}

}  // namespace nimbrel
