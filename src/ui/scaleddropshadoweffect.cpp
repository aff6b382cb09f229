#include "scaleddropshadoweffect.h"

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <algorithm>

// The blur of Qt's drop-shadow filter, which QtWidgets exports for effects that
// draw a shadow of their own. Blurring with it keeps the shadow the same, pixel for
// pixel, as the one Qt's effect draws.
QT_BEGIN_NAMESPACE
Q_DECL_IMPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed);
QT_END_NAMESPACE

namespace appinstaller {

ScaledDropShadowEffect::ScaledDropShadowEffect(QObject *parent)
    : QGraphicsDropShadowEffect(parent)
{
    connect(this, &QGraphicsDropShadowEffect::blurRadiusChanged, this, &ScaledDropShadowEffect::dropShadow);
    connect(this, &QGraphicsDropShadowEffect::colorChanged, this, &ScaledDropShadowEffect::dropShadow);
    connect(this, &QGraphicsDropShadowEffect::offsetChanged, this, &ScaledDropShadowEffect::dropShadow);
}

ScaledDropShadowEffect::~ScaledDropShadowEffect() = default;

void ScaledDropShadowEffect::setScaledBlurRadius(qreal radius)
{
    m_scaledBlurRadius = radius;
    setBlurRadius(radius);
}

int ScaledDropShadowEffect::shadowRenderCount() const
{
    return m_shadowRenderCount;
}

void ScaledDropShadowEffect::draw(QPainter *painter)
{
    // Changing the radius asks for one more paint, which then finds it right.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const qreal radius = m_scaledBlurRadius * ratio;
    if (!qFuzzyCompare(blurRadius(), radius))
        setBlurRadius(radius);
    if (blurRadius() <= 0.0 && offset().isNull()) {
        drawSource(painter);
        return;
    }

    // In the painter's coordinates without its world transform, as Qt's effect
    // places its shadow.
    const QRect source = sourceBoundingRect(Qt::DeviceCoordinates).toAlignedRect();
    if (m_shadow.isNull() || m_shadowSourceSize != source.size() || !qFuzzyCompare(m_shadowRatio, ratio))
        renderShadow(ratio);
    if (!m_shadow.isNull()) {
        const QTransform transform = painter->worldTransform();
        painter->setWorldTransform(QTransform());
        painter->drawImage(source.topLeft() + m_shadowOffset, m_shadow);
        painter->setWorldTransform(transform);
    }
    drawSourceRegion(painter);
}

void ScaledDropShadowEffect::drawSourceRegion(QPainter *painter)
{
    // Qt's drawSource() places the widget once more by its offset when the effect
    // paints for QWidget::render() (grab() included), where the painter is shared
    // and already moved there; the widget's own render() takes the painter as it
    // stands. Only the part being repainted is drawn, which Qt keeps as the paint
    // engine's clip in device pixels: a changed label repaints the label and not
    // the page. It is drawn on a transparent patch first and the patch over the
    // shadow, as Qt's effect draws its whole picture of the source, so that the
    // antialiased rounded corners blend with the shadow to the same pixels.
    QWidget *widget = sourceWidget();
    QPaintEngine *engine = painter->paintEngine();
    if (!widget || !engine || !painter->device()) {
        drawSource(painter);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QTransform toDevice = painter->deviceTransform();
    const QRect widgetOnDevice = toDevice.mapRect(QRectF(widget->rect())).toAlignedRect();
    QRegion onDevice = engine->systemClip();
    onDevice = onDevice.isEmpty() ? QRegion(widgetOnDevice) : onDevice.intersected(widgetOnDevice);
    const QRect patchOnDevice = onDevice.boundingRect();
    if (patchOnDevice.isEmpty())
        return;

    const QTransform toWidget = toDevice.inverted();
    QRegion inWidget;
    for (const QRect &rect : onDevice)
        inWidget += toWidget.mapRect(QRectF(rect)).toAlignedRect().adjusted(-1, -1, 1, 1);
    inWidget &= widget->rect();

    QPixmap patch(patchOnDevice.size());
    patch.setDevicePixelRatio(ratio);
    patch.fill(Qt::transparent);
    QPainter patchPainter(&patch);
    patchPainter.translate((toDevice.map(QPointF(0.0, 0.0)) - QPointF(patchOnDevice.topLeft())) / ratio);
    // render() puts the top left corner of the region it draws at the offset given.
    widget->render(&patchPainter, inWidget.boundingRect().topLeft(), inWidget, QWidget::DrawChildren);
    patchPainter.end();

    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(QPointF(patchOnDevice.topLeft()) / ratio, patch);
    painter->setWorldTransform(transform);
}

QWidget *ScaledDropShadowEffect::sourceWidget()
{
    if (m_source && m_source->graphicsEffect() == this)
        return m_source;
    m_source = nullptr;
    const auto carriesThis = [this](const QWidget *widget) { return widget->graphicsEffect() == this; };
    for (QObject *owner = parent(); owner && !m_source; owner = owner->parent()) {
        auto *candidate = qobject_cast<QWidget *>(owner);
        if (!candidate)
            continue;
        if (carriesThis(candidate)) {
            m_source = candidate;
            break;
        }
        const QList<QWidget *> descendants = candidate->findChildren<QWidget *>();
        const auto found = std::find_if(descendants.cbegin(), descendants.cend(), carriesThis);
        if (found != descendants.cend())
            m_source = *found;
    }
    return m_source;
}

void ScaledDropShadowEffect::sourceChanged(ChangeFlags flags)
{
    // A change of the source's content keeps its outline, and so its shadow.
    if (flags & (SourceAttached | SourceDetached | SourceBoundingRectChanged))
        dropShadow();
    QGraphicsDropShadowEffect::sourceChanged(flags);
}

void ScaledDropShadowEffect::renderShadow(qreal ratio)
{
    m_shadow = QImage();
    QPoint origin;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &origin, PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    const QRect sourceRect = sourceBoundingRect(Qt::DeviceCoordinates).toAlignedRect();

    // The source's outline, moved by the offset, blurred in its alpha channel and
    // filled with the shadow's colour: the steps of Qt's drop-shadow filter.
    QImage outline(source.size(), QImage::Format_ARGB32_Premultiplied);
    outline.setDevicePixelRatio(source.devicePixelRatioF());
    outline.fill(0);
    QPainter outlinePainter(&outline);
    outlinePainter.setCompositionMode(QPainter::CompositionMode_Source);
    outlinePainter.drawPixmap(offset(), source);
    outlinePainter.end();

    QImage shadow(outline.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(source.devicePixelRatioF());
    shadow.fill(0);
    QPainter blurPainter(&shadow);
    qt_blurImage(&blurPainter, outline, blurRadius(), false, true, 0);
    blurPainter.end();

    QPainter colourPainter(&shadow);
    colourPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    colourPainter.fillRect(shadow.rect(), color());
    colourPainter.end();

    m_shadow = shadow;
    m_shadowOffset = origin - sourceRect.topLeft();
    m_shadowSourceSize = sourceRect.size();
    m_shadowRatio = ratio;
    ++m_shadowRenderCount;
}

void ScaledDropShadowEffect::dropShadow()
{
    m_shadow = QImage();
}

} // namespace appinstaller
