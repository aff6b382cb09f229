// The window's shadow is blurred once and then drawn from a cache: the same pixels
// as Qt's own drop-shadow effect, at 100 and 200 per cent, without blurring again
// on a progress report or a page switch.

#include "testsandbox.h"
#include "uitestsupport.h"

#include "ui/installingpage.h"
#include "ui/mainwindow.h"
#include "ui/scaleddropshadoweffect.h"

#include <QGraphicsDropShadowEffect>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>

using appinstaller::InstallingPage;
using appinstaller::MainWindow;
using appinstaller::ScaledDropShadowEffect;

namespace {

QStackedWidget *stackOf(MainWindow &window)
{
    return window.findChild<QStackedWidget *>(QStringLiteral("m_pInstallStackedWidget"));
}

ScaledDropShadowEffect *shadowOf(MainWindow &window)
{
    return qobject_cast<ScaledDropShadowEffect *>(stackOf(window)->graphicsEffect());
}

// The whole window drawn on a transparent image of the given device pixel ratio.
QImage picture(QWidget &widget, qreal ratio)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

} // namespace

class TestScaledDropShadowEffect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(uitest::applyLibraryStyleSheet()); }

    void drawsWhatQtsEffectDraws_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("completed");

        QTest::newRow("progress page at 100%") << 1.0 << false;
        QTest::newRow("completion page at 100%") << 1.0 << true;
        QTest::newRow("progress page at 200%") << 2.0 << false;
        QTest::newRow("completion page at 200%") << 2.0 << true;
        QTest::newRow("progress page at 150%") << 1.5 << false;
    }

    void drawsWhatQtsEffectDraws()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, completed);

        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (completed)
            window.onFinishedUnInstall();
        QVERIFY(shadowOf(window));
        const QImage cached = picture(window, ratio);
        // Not blank: the shadow shows beside the stack.
        QVERIFY(qAlpha(cached.pixel(int(6 * ratio), int(252 * ratio))) > 0);

        // Qt's effect blurs in device pixels.
        auto *reference = new QGraphicsDropShadowEffect(&window);
        reference->setOffset(0.0, 0.0);
        reference->setColor(QColor(0, 0, 0, 114));
        reference->setBlurRadius(12.0 * ratio);
        stackOf(window)->setGraphicsEffect(reference);
        const QImage expected = picture(window, ratio);

        QCOMPARE(cached.size(), expected.size());
        QCOMPARE(differingPixels(cached, expected), 0);
    }

    // Progress reports and the switch to the completion page change what is inside
    // the stack, never its outline: the shadow is not blurred again.
    void blurredOnceForTheWholeRun()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ScaledDropShadowEffect *shadow = shadowOf(window);
        QVERIFY(shadow);
        const QImage before = window.grab().toImage();
        QCOMPARE(shadow->shadowRenderCount(), 1);

        auto *page = window.findChild<InstallingPage *>();
        for (int percent : {0, 30, 60, 100}) {
            page->onProcessInfo(percent, QStringLiteral("step %1").arg(percent));
            window.repaint();
        }
        window.onFinishedUnInstall();
        window.repaint();
        const QImage after = window.grab().toImage();
        QCOMPARE(shadow->shadowRenderCount(), 1);
        // The shadow itself is still there, as before.
        QCOMPARE(after.pixel(6, 252), before.pixel(6, 252));
        QVERIFY(qAlpha(after.pixel(6, 252)) > 0);
    }

    // Repainting one label inside the stack repaints that label, not the page: the
    // header band beside it gets no paint event, as it would if the whole stack were
    // drawn again for its shadow.
    void repaintsOnlyWhatChanged()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *page = window.findChild<InstallingPage *>();
        auto *band = page->findChild<QWidget *>(QStringLiteral("m_pUpperWidget"));
        auto *label = page->findChild<QLabel *>(QStringLiteral("m_pInstallProgressLabel"));
        QVERIFY(band && label);
        PaintCounter bandPaints;
        PaintCounter labelPaints;
        band->installEventFilter(&bandPaints);
        label->installEventFilter(&labelPaints);

        label->setText(QStringLiteral("30%"));
        label->repaint();
        QCOMPARE(labelPaints.paints, 1);
        QCOMPARE(bandPaints.paints, 0);

        band->repaint();
        QCOMPARE(bandPaints.paints, 1);
    }

    void drawsAPartWhereTheWholeGoes_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<qreal>("ratio");

        QTest::newRow("percentage at 100%") << QStringLiteral("m_pInstallProgressLabel") << 1.0;
        QTest::newRow("step at 100%") << QStringLiteral("m_pInstallingLabel") << 1.0;
        QTest::newRow("track at 100%") << QStringLiteral("m_pWidgetProcessBar") << 1.0;
        QTest::newRow("header band at 100%") << QStringLiteral("m_pUpperWidget") << 1.0;
        QTest::newRow("percentage at 200%") << QStringLiteral("m_pInstallProgressLabel") << 2.0;
        QTest::newRow("track at 150%") << QStringLiteral("m_pWidgetProcessBar") << 1.5;
    }

    // A widget inside the stack that repaints itself alone (a label with a new text,
    // a button under the mouse) is drawn where it sits, over the page as it was, and
    // not left as a transparent hole.
    void drawsAPartWhereTheWholeGoes()
    {
        QFETCH(QString, part);
        QFETCH(qreal, ratio);

        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *page = window.findChild<InstallingPage *>();
        auto *widget = page->findChild<QWidget *>(part);
        QVERIFY(widget);
        const QImage whole = picture(window, ratio);

        const QRect area(widget->mapTo(&window, QPoint()), widget->size());
        QImage alone(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        alone.setDevicePixelRatio(ratio);
        alone.fill(Qt::transparent);
        window.render(&alone, area.topLeft(), QRegion(area), QWidget::DrawChildren);

        const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
        QCOMPARE(differingPixels(alone.copy(pixels), whole.copy(pixels)), 0);
        // The part is really there: the page's white or the band's blue, not a hole.
        QCOMPARE(qAlpha(alone.pixel(pixels.center())), 255);
    }

    // What the shadow depends on does make it blur again: the scaling it is painted
    // at, the source's size and the shadow's own settings.
    void blurredAgainWhenItsShapeChanges()
    {
        QWidget window;
        window.resize(200, 160);
        auto *panel = new QWidget(&window);
        panel->setGeometry(20, 20, 100, 80);
        panel->setAutoFillBackground(true);
        auto *shadow = new ScaledDropShadowEffect(&window);
        shadow->setOffset(0.0, 0.0);
        shadow->setColor(QColor(0, 0, 0, 114));
        shadow->setScaledBlurRadius(12.0);
        panel->setGraphicsEffect(shadow);

        picture(window, 1.0);
        QCOMPARE(shadow->shadowRenderCount(), 1);
        picture(window, 1.0);
        QCOMPARE(shadow->shadowRenderCount(), 1);

        picture(window, 2.0);
        QCOMPARE(shadow->shadowRenderCount(), 2);
        QCOMPARE(shadow->blurRadius(), 24.0);

        panel->resize(120, 80);
        picture(window, 2.0);
        QCOMPARE(shadow->shadowRenderCount(), 3);

        shadow->setColor(QColor(0, 0, 0, 60));
        const QImage recoloured = picture(window, 2.0);
        QCOMPARE(shadow->shadowRenderCount(), 4);
        QVERIFY(qAlpha(recoloured.pixel(2 * 12, 2 * 60)) < 60);
        QVERIFY(qAlpha(recoloured.pixel(2 * 12, 2 * 60)) > 0);
    }
};

UNINSTALL_TEST_MAIN(TestScaledDropShadowEffect)
#include "tst_scaleddropshadoweffect.moc"
