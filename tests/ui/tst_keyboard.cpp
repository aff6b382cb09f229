// Every step driven from the keyboard alone, as a user expects of a Windows dialog:
// the question, the progress page and the completion page with both outcomes.

#include "testsandbox.h"
#include "uitestsupport.h"

#include "ui/installingpage.h"
#include "ui/mainwindow.h"
#include "ui/uninstallcompletedpage.h"
#include "uninstall/uninstallreport.h"

#include "cmodaltipdialog.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

using appinstaller::MainWindow;
using appinstaller::UnInstallCompletedPage;
using appinstaller::UninstallReport;
using VexiloControl::CModalTipDialog;

namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
using Keys = QList<Key>;

void press(const Keys &keys)
{
    for (const Key &key : keys) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the keyboard focus");
        QTest::keyClick(target, key.key, key.modifiers);
    }
}

const Key kTab{Qt::Key_Tab, Qt::NoModifier};
const Key kBacktab{Qt::Key_Backtab, Qt::ShiftModifier};
const Key kReturn{Qt::Key_Return, Qt::NoModifier};
const Key kEnter{Qt::Key_Enter, Qt::KeypadModifier};
const Key kSpace{Qt::Key_Space, Qt::NoModifier};
const Key kEscape{Qt::Key_Escape, Qt::NoModifier};
const Key kAltF4{Qt::Key_F4, Qt::AltModifier};

QPushButton *buttonOf(QWidget *parent, const char *name)
{
    return parent->findChild<QPushButton *>(QLatin1String(name));
}

QStackedWidget *stackOf(MainWindow &window)
{
    return window.findChild<QStackedWidget *>(QStringLiteral("m_pInstallStackedWidget"));
}

// A run that left a shortcut with a name far wider than the list, and many more
// lines than the list shows at once.
UninstallReport longReport(const QString &longName)
{
    UninstallReport report;
    report.addNotRemoved(UninstallReport::Kind::Shortcut, QStringLiteral("/home/user/Desktop/") + longName);
    for (int index = 0; index < 30; ++index)
        report.addNotRemoved(UninstallReport::Kind::Shortcut,
                             QStringLiteral("/home/user/Desktop/Viewer %1.lnk").arg(index));
    return report;
}

} // namespace

Q_DECLARE_METATYPE(Keys)

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(uitest::applyLibraryStyleSheet());
    }

    void question_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter confirms") << Keys{kReturn} << int(QDialog::Accepted);
        QTest::newRow("keypad Enter confirms") << Keys{kEnter} << int(QDialog::Accepted);
        QTest::newRow("Space presses the focused OK") << Keys{kSpace} << int(QDialog::Accepted);
        QTest::newRow("Escape declines") << Keys{kEscape} << int(QDialog::Rejected);
        QTest::newRow("Alt+F4 declines") << Keys{kAltF4} << int(QDialog::Rejected);
        QTest::newRow("Tab to Cancel, Enter") << Keys{kTab, kReturn} << int(QDialog::Rejected);
        QTest::newRow("Shift+Tab to Cancel, Space") << Keys{kBacktab, kSpace} << int(QDialog::Rejected);
        QTest::newRow("Tab, Tab back to OK, Enter") << Keys{kTab, kTab, kReturn} << int(QDialog::Accepted);
        QTest::newRow("Tab, Shift+Tab, Enter") << Keys{kTab, kBacktab, kReturn} << int(QDialog::Accepted);
    }

    void question()
    {
        QFETCH(Keys, keys);
        QFETCH(int, result);

        CModalTipDialog dialog;
        dialog.setDialogModel(CModalTipDialog::ModelQuestion);
        dialog.setContentText(QStringLiteral("Remove it?"));
        dialog.setDialogSize(CModalTipDialog::SizeLarge);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        press(keys);
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
    }

    // The focus frame appears on the button the keyboard moved to, and only there;
    // a dialog that was merely opened shows none, as in Windows.
    void focusFrameFollowsTheKeyboard()
    {
        CModalTipDialog dialog;
        dialog.setDialogModel(CModalTipDialog::ModelQuestion);
        dialog.setContentText(QStringLiteral("Remove it?"));
        dialog.open();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QPushButton *ok = buttonOf(&dialog, "confirmButton");
        QPushButton *cancel = buttonOf(&dialog, "cancelButton");
        QTRY_COMPARE(QApplication::focusWidget(), ok);

        const QColor frame(0x1A, 0x1A, 0x1A);
        const QPoint edge(0, cancel->height() / 2);
        QVERIFY(!uitest::nearColor(uitest::pixelOf(cancel, edge), frame, 40));
        QVERIFY(!uitest::nearColor(uitest::pixelOf(ok, edge), frame, 40));
        const QSize cancelSize = cancel->size();

        press({kTab});
        QCOMPARE(QApplication::focusWidget(), cancel);
        QVERIFY(uitest::nearColor(uitest::pixelOf(cancel, edge), frame, 40));
        QVERIFY(uitest::nearColor(uitest::pixelOf(cancel, edge + QPoint(1, 0)), frame, 40));
        QVERIFY(!uitest::nearColor(uitest::pixelOf(ok, edge), frame, 40));
        QCOMPARE(cancel->size(), cancelSize);

        press({kBacktab});
        QCOMPARE(QApplication::focusWidget(), ok);
        QVERIFY(uitest::nearColor(uitest::pixelOf(ok, edge), frame, 40));
        QVERIFY(!uitest::nearColor(uitest::pixelOf(cancel, edge), frame, 40));
        dialog.reject();
    }

    void completionPage_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::newRow("Enter") << Keys{kReturn};
        QTest::newRow("keypad Enter") << Keys{kEnter};
        QTest::newRow("Space") << Keys{kSpace};
        QTest::newRow("Escape") << Keys{kEscape};
        QTest::newRow("Alt+F4") << Keys{kAltF4};
    }

    void completionPage()
    {
        QFETCH(Keys, keys);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // No run has happened, so the report is empty: the complete outcome.
        window.onFinishedUnInstall();
        QVERIFY(qobject_cast<UnInstallCompletedPage *>(stackOf(window)->currentWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), buttonOf(&window, "m_pCompletedBtn"));

        press(keys);
        QTRY_VERIFY(!window.isVisible());
    }

    void completionPageIncomplete_data() { completionPage_data(); }
    void completionPageIncomplete()
    {
        QFETCH(Keys, keys);
        UnInstallCompletedPage page;
        QSignalSpy closes(&page, &UnInstallCompletedPage::signalClose);
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.showReport(longReport(QStringLiteral("Viewer.lnk")));
        QPushButton *button = buttonOf(&page, "m_pCompletedBtn");
        QTRY_COMPARE(QApplication::focusWidget(), button);

        // Escape and Alt+F4 belong to the window; the page alone only has its button.
        const bool windowKey = keys.first().key == Qt::Key_Escape || keys.first().key == Qt::Key_F4;
        press(keys);
        QCOMPARE(closes.count(), windowKey ? 0 : 1);
    }

    // Tab reaches the list and back; the close cross is window chrome, not a stop.
    void completionPageTabOrder()
    {
        UnInstallCompletedPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.showReport(longReport(QStringLiteral("Viewer.lnk")));
        QPushButton *button = buttonOf(&page, "m_pCompletedBtn");
        auto *list = page.findChild<QPlainTextEdit *>();
        QTRY_COMPARE(QApplication::focusWidget(), button);
        press({kTab});
        QCOMPARE(QApplication::focusWidget(), list);
        press({kTab});
        QCOMPARE(QApplication::focusWidget(), button);
        press({kBacktab});
        QCOMPARE(QApplication::focusWidget(), list);
        press({kBacktab});
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // A long list stays readable: long paths wrap instead of running off the side,
    // and the keys scroll through all of it.
    void longListWrapsAndScrolls()
    {
        const QString longName = QStringLiteral("Viewer with a name far too long to fit on one line of the list "
                                                "of what remains after the uninstall.lnk");
        UnInstallCompletedPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.showReport(longReport(longName));
        auto *list = page.findChild<QPlainTextEdit *>();
        QVERIFY(list->fontMetrics().horizontalAdvance(longName) > list->viewport()->width());
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);

        QScrollBar *scroll = list->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), 0);
        press({kTab});
        QCOMPARE(QApplication::focusWidget(), list);
        press({{Qt::Key_PageDown, Qt::NoModifier}});
        QVERIFY(scroll->value() > 0);
        press({{Qt::Key_End, Qt::ControlModifier}});
        QVERIFY(list->textCursor().atEnd());
        QVERIFY(list->viewport()->rect().contains(list->cursorRect()));
        press({{Qt::Key_Home, Qt::ControlModifier}});
        QCOMPARE(scroll->value(), 0);
        // Line by line down to the last, which is then in view.
        for (int line = 0; line < 80; ++line)
            press({{Qt::Key_Down, Qt::NoModifier}});
        QVERIFY(scroll->value() > 0);
        QVERIFY(list->textCursor().atEnd() || list->textCursor().block() == list->document()->lastBlock());
        QVERIFY(list->viewport()->rect().contains(list->cursorRect()));
    }

    // On the progress page the keys do what the close cross does there: the window
    // closes at once (a removal under way goes on to its end).
    void progressPage_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::newRow("Escape") << Keys{kEscape};
        QTest::newRow("Alt+F4") << Keys{kAltF4};
    }

    void progressPage()
    {
        QFETCH(Keys, keys);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(qobject_cast<appinstaller::InstallingPage *>(stackOf(window)->currentWidget()));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, keys.first().key, keys.first().modifiers);
        QTRY_VERIFY(!window.isVisible());
    }

    // Nothing on the progress page takes the focus: a stray Space or Enter while the
    // product is removed presses nothing.
    void progressPageHasNoFocusStop()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *page = stackOf(window)->currentWidget();
        const auto widgets = page->findChildren<QWidget *>();
        for (QWidget *widget : widgets)
            QVERIFY2(!(widget->focusPolicy() & Qt::TabFocus), qPrintable(widget->objectName()));
        QTest::keyClick(&window, Qt::Key_Space);
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(window.isVisible());
    }
};

UNINSTALL_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
