// The window and the question on a screen scaled to 200 per cent (this test runs
// with QT_SCALE_FACTOR=2): the same layout in device-independent pixels, twice the
// device pixels, and pictures drawn from the double-size artwork, not blown up.

#include "testsandbox.h"
#include "uitestsupport.h"

#include "ui/mainwindow.h"
#include "ui/uninstallcompletedpage.h"

#include "cmodaltipdialog.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QWindow>

#include <algorithm>

using appinstaller::MainWindow;
using VexiloControl::CModalTipDialog;

namespace {

// Pixels of a and b, both of one size, whose colours differ by more than tolerance.
int differingPixels(const QImage &a, const QImage &b, const QRect &area, int tolerance)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            if (!uitest::nearColor(a.pixelColor(x, y), b.pixelColor(x, y), tolerance))
                ++count;
        }
    }
    return count;
}

// The number of rows between the first and the last that hold opaque white ink
// (brighter than a light grey background).
int inkHeight(const QImage &image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > 128 && colour.lightness() >= 250) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

class TestHighDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(uitest::applyLibraryStyleSheet());
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    void windowKeepsItsLayoutAtTwiceTheSize()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(744, 504));
        QCOMPARE(window.windowHandle()->devicePixelRatio(), 2.0);
        const QPixmap picture = window.grab();
        QCOMPARE(picture.size(), QSize(1488, 1008));

        auto *stack = window.findChild<QStackedWidget *>(QStringLiteral("m_pInstallStackedWidget"));
        QCOMPARE(stack->geometry(), QRect(12, 12, 720, 480));
        auto *title = window.findChild<QWidget *>(QStringLiteral("m_pTopTitleWidget"));
        QCOMPARE(title->height(), 60);
        window.onFinishedUnInstall();
        auto *button = window.findChild<QPushButton *>(QStringLiteral("m_pCompletedBtn"));
        const QRect buttonRect = uitest::geometryIn(button, stack);
        QCOMPARE(buttonRect.right(), 720 - 36 - 1);
        QCOMPARE(buttonRect.bottom(), 480 - 24 - 1);
        QCOMPARE(button->height(), 32);
    }

    // The shadow falls as far, in device-independent pixels, as at 100 per cent,
    // where it fades out some 8 px from the page: it is still there 6 px out (12
    // device pixels), and gone at the window's edge.
    void shadowKeepsItsWidth()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = window.grab().toImage();
        // Below the middle of the page stack's lower edge, at y = 492 (984 in device pixels).
        const int x = 2 * 372;
        QList<int> alphas;
        for (int y = 2 * 492; y < 2 * 504; ++y)
            alphas.append(picture.pixelColor(x, y).alpha());
        // Blurred by 12 device pixels instead, it fades out after some 7.
        const int fadedAt = int(std::find_if(alphas.cbegin(), alphas.cend(), [](int alpha) { return alpha <= 2; })
                                - alphas.cbegin());
        QVERIFY2(fadedAt >= 2 * 6, qPrintable(QString::number(fadedAt)));
        QVERIFY(alphas.first() >= 30);
        QVERIFY(alphas.last() <= 2);
    }

    // Text keeps its size in device-independent pixels: the title is drawn twice as
    // tall, in device pixels, as the same text in the same font on a plain image.
    void textScalesWithTheWindow()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel *title = nullptr;
        const auto labels = window.findChild<QWidget *>(QStringLiteral("m_pTopTitleWidget"))->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (!label->text().isEmpty())
                title = label;
        }
        QVERIFY(title);
        // Taken at the screen's ratio, on the window's light grey, which the white
        // ink outshines.
        const QImage drawn = title->grab().toImage();
        QCOMPARE(drawn.size(), title->size() * 2);

        QImage reference(title->size(), QImage::Format_ARGB32);
        reference.fill(Qt::transparent);
        QPainter painter(&reference);
        painter.setFont(title->font());
        painter.setPen(Qt::white);
        painter.drawText(reference.rect(), Qt::AlignLeft | Qt::AlignVCenter, title->text());
        painter.end();

        const int drawnInk = inkHeight(drawn);
        const int referenceInk = inkHeight(reference);
        QVERIFY(referenceInk >= 8);
        QVERIFY2(qAbs(drawnInk - 2 * referenceInk) <= 3,
                 qPrintable(QStringLiteral("%1 against %2").arg(drawnInk).arg(referenceInk)));
    }

    // The header band is drawn from the 1440 x 640 picture, pixel for pixel, where
    // the 720 x 320 one would be blurred up to that size.
    void headerPictureIsSharp()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *band = window.findChild<QWidget *>(QStringLiteral("m_pContainerWidget"))
                            ->findChild<QWidget *>(QStringLiteral("m_pUpperWidget"), Qt::FindDirectChildrenOnly);
        QVERIFY(band);
        const QImage drawn = band->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), QSize(1440, 640));

        const QImage sharp = QImage(QStringLiteral(":/Uninstall/Images/Background@2x.png")).convertToFormat(QImage::Format_ARGB32);
        const QImage blurred = QImage(QStringLiteral(":/Uninstall/Images/Background.png"))
                                   .scaled(1440, 640, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(sharp.size(), QSize(1440, 640));
        // Away from the title bar's text and the rounded corners.
        const QRect area(40, 140, 1360, 480);
        QCOMPARE(differingPixels(drawn, sharp, area, 2), 0);
        QVERIFY(differingPixels(drawn, blurred, area, 2) > 0);
    }

    // The marks and the close cross come from their double-size SVGs.
    void glyphsAreSharp_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::newRow("close") << QStringLiteral("common_close");
        QTest::newRow("success") << QStringLiteral("common_feedback_success_lg");
        QTest::newRow("warning") << QStringLiteral("common_feedback_warning_lg");
    }

    void glyphsAreSharp()
    {
        QFETCH(QString, glyph);
        const QImage single(QStringLiteral(":/Uninstall/Images/") + glyph + QStringLiteral(".svg"));
        const QImage twice(QStringLiteral(":/Uninstall/Images/") + glyph + QStringLiteral("@2x.svg"));
        QVERIFY(!single.isNull());
        QCOMPARE(twice.size(), single.size() * 2);
    }

    void questionKeepsItsLayout()
    {
        CModalTipDialog dialog;
        dialog.setDialogModel(CModalTipDialog::ModelQuestion);
        dialog.setContentText(QStringLiteral("Remove it?"));
        dialog.setDialogSize(CModalTipDialog::SizeLarge);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(440, 220));
        QCOMPARE(dialog.grab().size(), QSize(880, 440));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("confirmButton"));
        QCOMPARE(ok->height(), 32);
    }
};

UNINSTALL_TEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
