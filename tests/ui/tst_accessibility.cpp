// What a screen reader learns about each step: the role, name, description and value
// of every control, in both languages, read through Qt's accessibility interfaces as
// the platform bridges (UI Automation, AT-SPI) read them.

#include "testsandbox.h"
#include "uitestsupport.h"

#include "ui/installingpage.h"
#include "ui/mainwindow.h"
#include "ui/uninstallcompletedpage.h"
#include "uninstall/uninstallreport.h"

#include "cmodaltipdialog.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

using appinstaller::InstallingPage;
using appinstaller::MainWindow;
using appinstaller::UnInstallCompletedPage;
using appinstaller::UninstallReport;
using VexiloControl::CModalTipDialog;

namespace {

// Searches all descendants by object name and takes the first match. It returns null when no
// widget has that name.
QAccessibleInterface *accessibleOf(QWidget *parent, const char *name)
{
    auto *widget = parent->findChild<QWidget *>(QLatin1String(name));
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

QAccessibleInterface *closeCrossOf(QWidget *page)
{
    auto *title = page->findChild<QWidget *>(QStringLiteral("m_pTopTitleWidget"));
    // The close cross is the first push button below the page's title widget. The result is null
    // when there is no title widget.
    return title ? QAccessible::queryAccessibleInterface(title->findChild<QPushButton *>()) : nullptr;
}

// A key of the catalogues, such as "CloseWindowNmRtKb", shown where its wording belongs.
bool looksLikeKey(const QString &text)
{
    // Needs at least four capitals, the later ones separated by lower-case letters. "Completed"
    // has one capital and never matches. "MainWindowUI" fails because it ends in two capitals.
    static const QRegularExpression key(QStringLiteral("^[A-Z][A-Za-z]*[a-z][A-Z][a-z]*[A-Z][a-z][A-Z][a-z]*$"));
    // The pattern alone already matches six letters such as "AaBCaD", so only texts of 15 or more
    // characters count as keys.
    return key.match(text).hasMatch() && text.size() > 14;
}

// Every control a screen reader would stop at, below root: what it is and what it
// is called, one line each, for the controls that have no name or show a key.
QStringList namelessControls(QAccessibleInterface *root)
{
    // Only these roles are checked. Windows, groupings and other containers may stay unnamed.
    static const QList<QAccessible::Role> controls = {
        QAccessible::Button, QAccessible::ProgressBar, QAccessible::StaticText,
        QAccessible::EditableText, QAccessible::Graphic};
    QStringList faults;
    // An invisible node is skipped together with all its children. This is why the hidden
    // leftovers list of a complete run is not reported.
    if (!root || root->state().invisible)
        return faults;
    const QString name = root->text(QAccessible::Name);
    // Each fault records the object name, the role as its enum number and the name that was read,
    // so a failure message points at the exact widget.
    if (controls.contains(root->role()) && (name.trimmed().isEmpty() || looksLikeKey(name)))
        faults.append(QStringLiteral("%1 %2: \"%3\"")
                          .arg(root->object()->objectName())
                          .arg(int(root->role()))
                          .arg(name));
    // Recursing through every accessible child makes the result cover the whole tree under root.
    for (int index = 0; index < root->childCount(); ++index)
        faults += namelessControls(root->child(index));
    return faults;
}

// Two leftovers, a shortcut at the given path and a registry key, put the completion page into its
// incomplete state with a list of what remains.
UninstallReport incompleteReport(const QString &longPath)
{
    UninstallReport report;
    report.addNotRemoved(UninstallReport::Kind::Shortcut, longPath);
    report.addNotRemoved(UninstallReport::Kind::RegistryKey, QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\{A}"));
    return report;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    // If this fails, initTestCase fails, and Qt Test then runs none of the tests below.
    void initTestCase()
    {
        QVERIFY(uitest::applyLibraryStyleSheet());
    }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Chinese") << QStringLiteral("zh");
    }

    // Reuses the two language rows, so a language added to languages_data reaches every test that
    // forwards to it.
    void confirmation_data() { languages_data(); }
    void confirmation()
    {
        QFETCH(QString, language);
        // Expected texts below are read through this catalogue, so each row compares against that
        // language's translation rather than fixed strings.
        const uitest::ScopedCatalogue catalogue(language);
        QVERIFY(catalogue.isLoaded());

        CModalTipDialog dialog;
        dialog.setDialogModel(CModalTipDialog::ModelQuestion);
        dialog.setContentText(QStringLiteral("Remove it?"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&dialog);
        QCOMPARE(window->role(), QAccessible::Dialog);
        QCOMPARE(window->text(QAccessible::Name), catalogue.text("VexiloControl::CModalTipDialog", "Confirm"));

        QAccessibleInterface *ok = accessibleOf(&dialog, "confirmButton");
        QCOMPARE(ok->role(), QAccessible::Button);
        QCOMPARE(ok->text(QAccessible::Name), catalogue.text("VexiloControl::CModalTipDialog", "OK"));
        // The confirming button must hold focus as soon as the dialog is shown. Cancel only has to
        // be reachable by focus.
        QVERIFY(ok->state().focused);
        QAccessibleInterface *cancel = accessibleOf(&dialog, "cancelButton");
        QCOMPARE(cancel->role(), QAccessible::Button);
        QCOMPARE(cancel->text(QAccessible::Name), catalogue.text("VexiloControl::CModalTipDialog", "Cancel"));
        QVERIFY(cancel->state().focusable);
        QCOMPARE(accessibleOf(&dialog, "contentLabel")->text(QAccessible::Name), QStringLiteral("Remove it?"));

        // Sweeps the whole dialog, buttons and label included, for any stop that has no name or
        // shows a raw key.
        const QStringList faults = namelessControls(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void progressPage_data() { languages_data(); }
    void progressPage()
    {
        QFETCH(QString, language);
        const uitest::ScopedCatalogue catalogue(language);
        QVERIFY(catalogue.isLoaded());

        InstallingPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QAccessibleInterface *bar = accessibleOf(&page, "m_pWidgetProcessBar");
        QVERIFY(bar);
        QCOMPARE(bar->role(), QAccessible::ProgressBar);
        // The bar is announced by its translated label. Its number is exposed separately through
        // the value interface below.
        QCOMPARE(bar->text(QAccessible::Name), catalogue.text("InstallingUI", "UninstallProgressAcBnQe"));
        QAccessibleValueInterface *value = bar->valueInterface();
        QVERIFY(value);
        // A fresh page starts at 0 within the range 0 to 100, so the later 30 reads as 30 per
        // cent.
        QCOMPARE(value->currentValue().toInt(), 0);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);

        // One call drives both the bar's value and the status label's text. Both are checked below
        // through their accessible interfaces.
        page.onProcessInfo(30, QStringLiteral("Deleting shortcuts"));
        QCOMPARE(value->currentValue().toInt(), 30);
        // The bar's Value text carries the per cent sign, the same as the percentage label read
        // further down.
        QCOMPARE(bar->text(QAccessible::Value), QStringLiteral("30%"));

        QAccessibleInterface *status = accessibleOf(&page, "m_pInstallingLabel");
        QCOMPARE(status->role(), QAccessible::StaticText);
        QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Deleting shortcuts"));
        QCOMPARE(status->text(QAccessible::Description),
                 catalogue.text("InstallingUI", "CurrentStepDescriptionKxWsNe"));
        QAccessibleInterface *percent = accessibleOf(&page, "m_pInstallProgressLabel");
        QCOMPARE(percent->text(QAccessible::Name), QStringLiteral("30%"));
        QCOMPARE(percent->text(QAccessible::Description), catalogue.text("InstallingUI", "ShareDoneDescriptionRbTmHc"));

        // Both the name and the description of the close cross come from the title widget's
        // catalogue context, not the page's.
        QAccessibleInterface *cross = closeCrossOf(&page);
        QCOMPARE(cross->role(), QAccessible::Button);
        QCOMPARE(cross->text(QAccessible::Name), catalogue.text("appinstaller::CustomTitleWidget", "CloseWindowNmRtKb"));
        QCOMPARE(cross->text(QAccessible::Description),
                 catalogue.text("appinstaller::CustomTitleWidget", "CloseWindowDescriptionLpVxGu"));
        // A screen reader presses it through its action, without the focus.
        QSignalSpy closes(&page, &InstallingPage::signalClose);
        // pressAction triggers the button through accessibility, with no focus and no mouse.
        cross->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // QTRY_COMPARE waits through the event loop, and exactly one close signal is expected.
        QTRY_COMPARE(closes.count(), 1);

        // The sweep starts at the page itself, so the title widget and its close cross are covered
        // as well.
        const QStringList faults = namelessControls(QAccessible::queryAccessibleInterface(&page));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void completionPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("incomplete");
        QTest::newRow("English, complete") << QStringLiteral("en") << false;
        QTest::newRow("English, incomplete") << QStringLiteral("en") << true;
        QTest::newRow("Chinese, complete") << QStringLiteral("zh") << false;
        QTest::newRow("Chinese, incomplete") << QStringLiteral("zh") << true;
    }

    void completionPage()
    {
        QFETCH(QString, language);
        QFETCH(bool, incomplete);
        const uitest::ScopedCatalogue catalogue(language);
        QVERIFY(catalogue.isLoaded());

        UnInstallCompletedPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // A default UninstallReport has no leftovers and gives the complete state.
        // incompleteReport gives the state with a list.
        page.showReport(incomplete ? incompleteReport(QStringLiteral("/home/user/Desktop/Viewer.lnk"))
                                   : UninstallReport());

        // Incomplete-state texts come from the page class's context and complete-state texts from
        // the form's. The expected values therefore switch context as well as key.
        const char *pageContext = "appinstaller::UnInstallCompletedPage";
        QAccessibleInterface *mark = accessibleOf(&page, "m_pIconToolBtn");
        QCOMPARE(mark->role(), QAccessible::Graphic);
        QCOMPARE(mark->text(QAccessible::Name), incomplete ? catalogue.text(pageContext, "WarningMarkFbNcGi")
                                                           : catalogue.text("UnInstallCompletedUI", "SuccessMarkQwTzUp"));
        QAccessibleInterface *result = accessibleOf(&page, "m_pInstallInfoLabel");
        QCOMPARE(result->role(), QAccessible::StaticText);
        QCOMPARE(result->text(QAccessible::Name), incomplete
                                                      ? catalogue.text(pageContext, "NotEverythingWasRemovedGhYtRb")
                                                      : catalogue.text("UnInstallCompletedUI", "Uninstalled"));
        QCOMPARE(result->text(QAccessible::Description),
                 catalogue.text("UnInstallCompletedUI", "ResultOfTheUninstallPcMvDa"));

        QAccessibleInterface *button = accessibleOf(&page, "m_pCompletedBtn");
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), catalogue.text("UnInstallCompletedUI", "Completed"));
        QCOMPARE(button->text(QAccessible::Description),
                 catalogue.text("UnInstallCompletedUI", "ClosesTheUninstallerHsWnLe"));
        // Waits for the focus to arrive on the Completed button instead of requiring it at once
        // after showReport.
        QTRY_VERIFY(button->state().focused);
        QCOMPARE(closeCrossOf(&page)->text(QAccessible::Name),
                 catalogue.text("appinstaller::CustomTitleWidget", "CloseWindowNmRtKb"));

        QAccessibleInterface *list = accessibleOf(&page, "m_pLeftoversEdit");
        // The list is invisible on a complete run and visible only when something was left behind.
        QCOMPARE(bool(list->state().invisible), !incomplete);
        if (incomplete) {
            QCOMPARE(list->role(), QAccessible::EditableText);
            QVERIFY(list->state().readOnly);
            QVERIFY(list->state().focusable);
            QCOMPARE(list->text(QAccessible::Name), catalogue.text("UnInstallCompletedUI", "WhatRemainsKdRsYb"));
            QCOMPARE(list->text(QAccessible::Description),
                     catalogue.text("UnInstallCompletedUI", "WhatRemainsDescriptionJtVwLo"));
            // The whole list can be read line by line through the text interface.
            QAccessibleTextInterface *text = list->textInterface();
            QVERIFY(text);
            // Reading from offset 0 up to characterCount returns the whole text. Comparing it with
            // the widget's own text shows that every line is exposed.
            const QString all = text->text(0, text->characterCount());
            QCOMPARE(all, page.findChild<QPlainTextEdit *>()->toPlainText());
            // The shortcut path passed to incompleteReport must appear, so the list names what was
            // left in place.
            QVERIFY(all.contains(QStringLiteral("Viewer.lnk")));
        }

        const QStringList faults = namelessControls(QAccessible::queryAccessibleInterface(&page));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The window is named by its title in both languages, like any other window.
    void mainWindow_data() { languages_data(); }
    void mainWindow()
    {
        QFETCH(QString, language);
        const uitest::ScopedCatalogue catalogue(language);
        QVERIFY(catalogue.isLoaded());
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface *top = QAccessible::queryAccessibleInterface(&window);
        QCOMPARE(top->text(QAccessible::Name), catalogue.text("MainWindowUI", "MainWindowUI"));
        // If the catalogue lacked the title, both sides of the comparison above could be the same
        // key. This check catches that case.
        QVERIFY(!looksLikeKey(top->text(QAccessible::Name)));
    }
};

// If the temporary directory cannot be made, main returns 1 before any test runs.
UNINSTALL_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
