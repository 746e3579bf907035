/*
 * Tests how the language is chosen from the locale variables, with English as the fallback, and
 * how the chosen translation is installed for the program's texts and for Qt's own dialogs. The
 * table expects LANGUAGE to win over LC_ALL, LC_ALL over LC_MESSAGES, and LC_MESSAGES over LANG.
 * Entries without a translation are passed over. The fixture's tests read a button text that Qt
 * translates to see which translation is active.
 */
#include "translations/Translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>

namespace nimbrel {
namespace {

// Starts from an empty QProcessEnvironment, so only the listed variables count and the LANGUAGE=en
// set by the shared main cannot reach a case.
QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> vars) {
    QProcessEnvironment env;
    for (const auto& [name, value] : vars)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return env;
}

TEST(TranslationsTest, TheLanguageFollowsTheLocaleVariablesWithEnglishTheFallback) {
    const QStringList available{QStringLiteral("de")};
    struct Case {
        const char* what;
        QProcessEnvironment env;
        const char* shown;
    };
    // Only German is available, so every case comes out as de or en. A C or English entry ends the
    // search with en, as the LC_ALL=C and en_GB:de cases expect.
    const Case cases[] = {
        {"nothing set", environment({}), "en"},
        {"LANG alone", environment({{"LANG", "de_DE.UTF-8"}}), "de"},
        {"LC_ALL over LANG", environment({{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "en_GB.UTF-8"}}),
         "de"},
        {"LC_ALL=C over a German LANG", environment({{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}),
         "en"},
        {"LC_MESSAGES over LANG",
         environment({{"LC_MESSAGES", "de_AT.UTF-8@euro"}, {"LANG", "en_US.UTF-8"}}), "de"},
        {"LC_ALL over LC_MESSAGES",
         environment({{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}), "en"},
        {"LANGUAGE alone, even with the C locale", environment({{"LANGUAGE", "de"}}), "de"},
        {"LANGUAGE over LC_ALL", environment({{"LANGUAGE", "de"}, {"LC_ALL", "en_US.UTF-8"}}),
         "de"},
        {"LANGUAGE's first entry without a translation is passed over",
         environment({{"LANGUAGE", "fr:de"}, {"LANG", "en_US.UTF-8"}}), "de"},
        {"English asked for before German", environment({{"LANGUAGE", "en_GB:de"}}), "en"},
        {"LANGUAGE with empty entries", environment({{"LANGUAGE", "::de:"}}), "de"},
        {"only languages without a translation",
         environment({{"LANGUAGE", "fr:pt_BR"}, {"LANG", "it_IT.UTF-8"}}), "en"},
        {"a dash instead of an underscore", environment({{"LANG", "de-CH"}}), "de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chooseLanguage(preferredLanguages(c.env), available),
                  QString::fromLatin1(c.shown));
    }
}

TEST(TranslationsTest, AFullTagIsPreferredToItsLanguage) {
    const QStringList available{QStringLiteral("de"), QStringLiteral("de_CH")};
    // The codeset is expected to be ignored when matching, so de_CH.UTF-8 finds de_CH. de_AT has
    // no entry of its own and falls back to its language, de.
    EXPECT_EQ(chooseLanguage({QStringLiteral("de_CH.UTF-8")}, available), QStringLiteral("de_CH"));
    EXPECT_EQ(chooseLanguage({QStringLiteral("de_AT")}, available), QStringLiteral("de"));
}

TEST(TranslationsTest, GermanIsBuiltIn) {
    EXPECT_TRUE(availableLanguages().contains(QStringLiteral("de")))
        << availableLanguages().join(QLatin1Char(' ')).toStdString();
}

class InstalledTranslations : public ::testing::Test {
protected:
    // Removes and deletes every translator that is a child of the application, so one test's
    // German cannot change the texts in the next test.
    void TearDown() override {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    static QString cancelText() {
        // Qt translates its standard button texts, so the Cancel button's text shows whether Qt's
        // own translation is installed.
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    }
};

TEST_F(InstalledTranslations, QtsOwnDialogsSpeakTheChosenLanguage) {
    EXPECT_EQ(installTranslations(*qApp, {QStringLiteral("de_DE")},
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
              QStringLiteral("de"));
    EXPECT_EQ(cancelText(), QStringLiteral("Abbrechen"))
        << "is Qt's qtbase_de.qm (qt6-translations-l10n) installed in "
        << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString() << "?";
}

TEST_F(InstalledTranslations, EnglishInstallsNothing) {
    // C comes first and stands for English, so the German entry after it is never reached and no
    // translator is installed.
    EXPECT_EQ(installTranslations(*qApp, {QStringLiteral("C"), QStringLiteral("de")},
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
              QStringLiteral("en"));
    EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty());
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

TEST_F(InstalledTranslations, WithoutQtsTranslationOnlyQtsDialogsStayEnglish) {
    // With no Qt translations at that path, the program's German is still chosen, and only Qt's
    // standard texts stay English.
    EXPECT_EQ(installTranslations(*qApp, {QStringLiteral("de")}, QStringLiteral("/nonexistent")),
              QStringLiteral("de"));
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace nimbrel
