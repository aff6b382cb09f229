/*
 * Checks the compiled translation catalogues in the translations folder under UNINSTALL_BIN_DIR.
 * It verifies one file per language, a translation for every listed context and key in both
 * languages, the count placeholder, and Han script in the Chinese file. Each test loads its own
 * QTranslator straight from disk and never installs it, so the results do not depend on the
 * application's current language. The data function crosses the two catalogues with the text
 * table, giving one row per catalogue, context and key.
 */
#include "testsandbox.h"

#include <QDir>
#include <QTranslator>

namespace {

QString catalogueDirectory()
{
    // When the variable is unset, qEnvironmentVariable returns an empty string. The path then
    // becomes "/translations" at the filesystem root, and every load below fails.
    return qEnvironmentVariable("UNINSTALL_BIN_DIR") + QStringLiteral("/translations");
}

} // namespace

// The compiled catalogues as the program finds them: one per language, each
// giving every text the program and the widget library show.
class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void oneCataloguePerLanguage()
    {
        const QDir directory(catalogueDirectory());
        // Matching on the language suffix alone means a second file for either language, under any
        // prefix, also fails the comparison.
        QCOMPARE(directory.entryList({QStringLiteral("*_en.qm")}), QStringList{QStringLiteral("uninstall_en.qm")});
        QCOMPARE(directory.entryList({QStringLiteral("*_zh.qm")}), QStringList{QStringLiteral("uninstall_zh.qm")});
    }

    void everyTextIsTranslated_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("keyIsWording");

        const struct
        {
            const char *context;
            const char *key;
            // True where the key is already the English wording, so the English catalogue may
            // return it unchanged.
            bool keyIsWording;
        } texts[] = {
            {"QObject", "TheClientIsRunningPrnptTrdtT", false},
            {"QObject", "DetermineTheUninstalfYANYiIa", false},
            {"QObject", "ThisSoftwareIsNotCurmXqDCfI", false},
            {"QObject", "NoRightsToUninstallWqTzKc", false},
            {"QObject", "BeganToUnloadWkJrSaJaAq", false},
            {"QObject", "DeleteShortcutULXVgdVTs", false},
            {"QObject", "ClearTheRegistryeuyqTkYHjj", false},
            {"QObject", "Uninstalled", false},
            {"QObject", "UninstallIncompleteHvRqYwNd", false},
            {"appinstaller::CustomTitleWidget", "VuzarRevuvazereved", false},
            {"MainWindowUI", "MainWindowUI", false},
            {"UnInstallCompletedUI", "Uninstalled", false},
            {"UnInstallCompletedUI", "Completed", false},
            {"appinstaller::UnInstallCompletedPage", "NotEverythingWasRemovedGhYtRb", false},
            {"appinstaller::UnInstallCompletedPage", "CouldNotBeRemovedPwLzQa", false},
            {"appinstaller::UnInstallCompletedPage", "LeftInPlaceForSafetyJcXd", false},
            {"appinstaller::UnInstallCompletedPage", "InstallLocationNotRecordedTzMq", false},
            {"appinstaller::UnInstallCompletedPage", "AndMoreEntriesRnBfKs", false},
            // The widget library's own texts are plain English words already.
            {"VexiloControl::CModalTipDialog", "Warning", true},
            {"VexiloControl::CModalTipDialog", "Confirm", true},
            {"VexiloControl::CModalTipDialog", "Information", true},
            {"VexiloControl::CModalTipDialog", "Error", true},
            {"VexiloControl::CModalTipDialog", "OK", true},
            {"VexiloControl::CModalTipDialog", "Cancel", true},
        };
        for (const char *catalogue : {"uninstall_en.qm", "uninstall_zh.qm"}) {
            for (const auto &text : texts) {
                // Row names join catalogue, context and key, so a failure names the exact text.
                // The 24 entries and two catalogues give 48 rows.
                QTest::addRow("%s %s %s", catalogue, text.context, text.key)
                    << QString::fromLatin1(catalogue) << QString::fromLatin1(text.context)
                    << QString::fromLatin1(text.key) << text.keyIsWording;
            }
        }
    }

    void everyTextIsTranslated()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, context);
        QFETCH(QString, key);
        QFETCH(bool, keyIsWording);

        QTranslator translator;
        // load() takes the file name and the directory separately. A missing file fails here,
        // before any translation is looked up.
        QVERIFY(translator.load(catalogue, catalogueDirectory()));
        const QString text =
            translator.translate(context.toLatin1().constData(), key.toLatin1().constData());

        // translate() returns an empty string when the catalogue has no entry, so this catches
        // missing texts as well as blank ones.
        QVERIFY2(!text.trimmed().isEmpty(), "no translation");
        const bool english = catalogue.endsWith(QLatin1String("_en.qm"));
        // Only the English catalogue may echo a key that is its own wording. Anywhere else,
        // getting the key back means the text was left untranslated.
        if (!(english && keyIsWording))
            QVERIFY2(text != key, qPrintable(text));
    }

    // The count of entries not listed goes into its text; a catalogue without the
    // place for it would drop the number.
    void countOfUnlistedEntriesHasItsPlace_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("English") << QStringLiteral("uninstall_en.qm");
        QTest::newRow("Chinese") << QStringLiteral("uninstall_zh.qm");
    }

    void countOfUnlistedEntriesHasItsPlace()
    {
        QFETCH(QString, catalogue);
        QTranslator translator;
        QVERIFY(translator.load(catalogue, catalogueDirectory()));
        const QString text = translator.translate("appinstaller::UnInstallCompletedPage", "AndMoreEntriesRnBfKs");
        // Without the %1 marker, arg() would leave the text unchanged and the count would be lost.
        // The next line checks that 37 really lands in the text.
        QVERIFY2(text.contains(QLatin1String("%1")), qPrintable(text));
        QVERIFY(text.arg(37).contains(QLatin1String("37")));
    }

    void chineseCatalogueIsChinese()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral("uninstall_zh.qm"), catalogueDirectory()));
        // language() reports the locale stored inside the compiled file, so this checks what the
        // catalogue records, not just its file name.
        QCOMPARE(translator.language(), QStringLiteral("zh_CN"));
        const QString title = translator.translate("UnInstallCompletedUI", "Completed");
        QVERIFY(!title.isEmpty());
        // Every character of the translated title must be Han, so a Latin letter, digit or space
        // anywhere in it fails.
        for (const QChar character : title)
            QVERIFY(character.script() == QChar::Script_Han);
    }
};

// The catalogues are only read from disk, but the sandbox still keeps the run away from the real
// home.
UNINSTALL_TEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
