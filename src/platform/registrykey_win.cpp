#include "platform/registrykey.h"

#include <QSettings>

namespace appinstaller {
namespace platform {

namespace {

// QSettings reads "/" as a separator and drops empty components, so "Uninstall\x\"
// or "Uninstall\/" would open the Uninstall key itself, and clearing it would remove
// every product. Such a path, and one with "." or "..", names no key here, as it
// names no file where Windows is absent.
bool isSafeComponent(const QString &component)
{
    return !component.isEmpty() && component != QLatin1String(".") && component != QLatin1String("..")
           && !component.contains(QLatin1Char('/')) && !component.contains(QChar(0));
}

bool isSafeKeyPath(const QString &keyPath)
{
    const QStringList components = keyPath.split(QLatin1Char('\\'));
    // A hive alone is no key of a product.
    if (components.size() < 2)
        return false;
    for (const QString &component : components) {
        if (!isSafeComponent(component))
            return false;
    }
    return true;
}

// QSettings opened on a key creates that key when it is absent, so merely asking
// whether a product is installed would leave an empty key behind. Opened on the hive,
// with the key as its group, it only reads until asked to write, and removing the
// group removes the key itself, which clear() on the key would leave in place, empty.
std::unique_ptr<QSettings> openKey(const QString &keyPath)
{
    if (!isSafeKeyPath(keyPath))
        return nullptr;
    const int split = keyPath.indexOf(QLatin1Char('\\'));
    auto settings = std::make_unique<QSettings>(keyPath.left(split), QSettings::NativeFormat);
    settings->beginGroup(keyPath.mid(split + 1).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return settings;
}

} // namespace

RegistryKey::RegistryKey(const QString &keyPath)
    : m_settings(openKey(keyPath))
{
}

RegistryKey::~RegistryKey() = default;

QStringList RegistryKey::allKeys() const
{
    return m_settings ? m_settings->allKeys() : QStringList();
}

QVariant RegistryKey::value(const QString &name) const
{
    return m_settings ? m_settings->value(name, QVariant()) : QVariant();
}

void RegistryKey::clear()
{
    if (!m_settings)
        return;
    const QString key = m_settings->group();
    m_settings->endGroup();
    m_settings->remove(key);
    m_settings->sync();
    m_settings->beginGroup(key);
}

QStringList subkeyNames(const QString &keyPath, int limit)
{
    const QSettings key(keyPath, QSettings::NativeFormat);
    return key.childGroups().mid(0, limit + 1);
}

QString standInRoot()
{
    return QString();
}

QString standInKeyFile(const QString &)
{
    return QString();
}

} // namespace platform
} // namespace appinstaller
