#ifndef APPINSTALLER_SCALEDDROPSHADOWEFFECT_H
#define APPINSTALLER_SCALEDDROPSHADOWEFFECT_H

#include <QGraphicsDropShadowEffect>

namespace appinstaller {

// A drop shadow whose blur follows the display's scaling. Qt blurs the shadow in
// device pixels, so a radius of 12 would fall only 6 device-independent pixels
// wide at 200 per cent, half the shadow drawn at 100. This effect keeps the radius
// it was given in device-independent pixels and blurs by that many times the
// device pixel ratio of whatever it paints on, also after the window moves to a
// screen with another scaling.
class ScaledDropShadowEffect : public QGraphicsDropShadowEffect
{
    Q_OBJECT

public:
    explicit ScaledDropShadowEffect(QObject *parent = nullptr);
    ~ScaledDropShadowEffect() override;

    // The radius in device-independent pixels; blurRadius() holds it in device pixels.
    void setScaledBlurRadius(qreal radius);

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_scaledBlurRadius = 1.0;
};

} // namespace appinstaller

#endif
