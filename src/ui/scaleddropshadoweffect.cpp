#include "scaleddropshadoweffect.h"

#include <QPaintDevice>
#include <QPainter>

namespace appinstaller {

ScaledDropShadowEffect::ScaledDropShadowEffect(QObject *parent)
    : QGraphicsDropShadowEffect(parent)
{
}

ScaledDropShadowEffect::~ScaledDropShadowEffect() = default;

void ScaledDropShadowEffect::setScaledBlurRadius(qreal radius)
{
    m_scaledBlurRadius = radius;
    setBlurRadius(radius);
}

void ScaledDropShadowEffect::draw(QPainter *painter)
{
    // Changing the radius asks for one more paint, which then finds it right.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const qreal radius = m_scaledBlurRadius * ratio;
    if (!qFuzzyCompare(blurRadius(), radius))
        setBlurRadius(radius);
    QGraphicsDropShadowEffect::draw(painter);
}

} // namespace appinstaller
