#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace appinstaller {
namespace accessibility {

namespace {

// Dynamic properties that mark the widgets and carry the bar's value, so that the
// interface reads it from the widget it describes and keeps no copy of its own.
const char kProgressProperty[] = "accessibleProgressValue";
const char kGraphicProperty[] = "accessibleGraphic";

class AccessibleProgressBar : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleProgressBar(QWidget *track)
        : QAccessibleWidget(track, QAccessible::ProgressBar)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        // Read as the page shows it beside the bar: "30%".
        if (type == QAccessible::Value)
            return QString::number(percent()) + QLatin1Char('%');
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return percent(); }
    // The user cannot move the bar.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    int percent() const { return widget()->property(kProgressProperty).toInt(); }
};

QAccessibleInterface *createInterface(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Qt's accessibility cache takes ownership of what a factory returns.
    if (widget->property(kProgressProperty).isValid())
        return new AccessibleProgressBar(widget);
    if (widget->property(kGraphicProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    return nullptr;
}

// Naming a widget in its form announces the name while a screen reader runs, and
// that asks for the widget's interface before the marks below are set; the cache
// keeps that first answer. Dropped here, the next request comes to the factory.
void forgetInterfaceUnless(QWidget *widget, QAccessible::Role role)
{
    QAccessibleInterface *cached = QAccessible::queryAccessibleInterface(widget);
    if (cached && cached->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

void installFactoryOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(&createInterface);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace

void presentAsProgressBar(QWidget *track)
{
    installFactoryOnce();
    track->setProperty(kProgressProperty, 0);
    forgetInterfaceUnless(track, QAccessible::ProgressBar);
}

void setProgressValue(QWidget *track, int percent)
{
    track->setProperty(kProgressProperty, percent);
    QAccessibleValueChangeEvent event(track, percent);
    QAccessible::updateAccessibility(&event);
}

void presentAsGraphic(QWidget *widget)
{
    installFactoryOnce();
    widget->setProperty(kGraphicProperty, true);
    forgetInterfaceUnless(widget, QAccessible::Graphic);
}

} // namespace accessibility
} // namespace appinstaller
