#ifndef APPINSTALLER_SCALEDDROPSHADOWEFFECT_H
#define APPINSTALLER_SCALEDDROPSHADOWEFFECT_H

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QWidget;

namespace appinstaller {

// A drop shadow whose blur follows the display's scaling, painted from a cache.
//
// Qt blurs the shadow in device pixels, so a radius of 12 would fall only 6
// device-independent pixels wide at 200 per cent, half the shadow drawn at 100.
// This effect keeps the radius it was given in device-independent pixels and blurs
// by that many times the device pixel ratio of whatever it paints on, also after
// the window moves to a screen with another scaling.
//
// Qt's own effect renders the whole source into a pixmap and blurs it on every
// paint, even when only a label inside it changed: some 10 ms of the
// user-interface thread per progress report. The shadow depends only on the
// source's outline, so this effect blurs once and keeps the result until the
// source's size, the scaling or the shadow's settings change; each paint draws the
// kept shadow and then the source itself, only as much of both as is repainted.
class ScaledDropShadowEffect : public QGraphicsDropShadowEffect
{
    Q_OBJECT

public:
    explicit ScaledDropShadowEffect(QObject *parent = nullptr);
    ~ScaledDropShadowEffect() override;

    // The radius in device-independent pixels; blurRadius() holds it in device pixels.
    void setScaledBlurRadius(qreal radius);

    // How often the shadow has been blurred, for the tests that hold it to once.
    int shadowRenderCount() const;

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    void renderShadow(qreal ratio);
    void drawSourceRegion(QPainter *painter);
    // The widget the effect is installed on, looked up from the effect's owner.
    QWidget *sourceWidget();
    void dropShadow();

    qreal m_scaledBlurRadius = 1.0;
    QPointer<QWidget> m_source;
    QImage m_shadow;
    // Where the shadow lies relative to the source's top left corner.
    QPoint m_shadowOffset;
    QSize m_shadowSourceSize;
    qreal m_shadowRatio = 0.0;
    int m_shadowRenderCount = 0;
};

} // namespace appinstaller

#endif
