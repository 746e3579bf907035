#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace nimbrel {

// The languages the user asks for, most wanted first, as language tags
// ("de_AT", "en", "C"): LANGUAGE's colon-separated list, then the first set
// of LC_ALL, LC_MESSAGES and LANG. Encodings and modifiers (".UTF-8",
// "@euro") are dropped.
QStringList preferredLanguages(const QProcessEnvironment& env);

// The language to show among `available` (language tags such as "de"):
// the first entry of `preferred` that is available, by its full tag or its
// language alone; English (the source text) as soon as an entry asks for it
// ("en", "C", "POSIX"), and when nothing asked for is available.
// Gives the tag of the translation to load, or "en" for none.
QString chooseLanguage(const QStringList& preferred, const QStringList& available);

// The languages the program carries a translation for.
QStringList availableLanguages();

// Loads the program's translation and Qt's own (qtbase_<language>.qm from
// `qtTranslationsDir`, so Qt's dialogs speak the same language) for the
// language chosen from `preferred`, and installs them in `app`. Gives the
// language shown ("en" without a translation); a missing Qt translation only
// leaves Qt's dialogs in English.
QString installTranslations(QCoreApplication& app, const QStringList& preferred,
                            const QString& qtTranslationsDir);

// installTranslations for the user's languages: LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG as preferredLanguages reads them, then the system's, with Qt's
// own translations from where Qt is installed.
QString installUserTranslations(QCoreApplication& app);

}  // namespace nimbrel
