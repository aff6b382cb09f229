#include "rightscheck.h"

#include <QDir>
#include <QObject>

namespace appinstaller {

namespace {

class PlatformSystem : public RightsCheck::System
{
public:
    bool canDeleteRegistryKey(const QString &keyPath) const override
    {
        return platform::canDeleteRegistryKey(keyPath.toStdString());
    }

    bool canDeleteDirectory(const QString &path) const override
    {
        return platform::canDeleteDirectory(path.toStdString());
    }

    bool isElevated() const override { return platform::isElevated(); }

    platform::ElevatedRun runElevated(const QString &arguments, int *exitCode) override
    {
        return platform::runElevated(arguments.toStdString(), exitCode);
    }
};

// To the dialog's word wrap a path is one long word; a zero-width space after each
// separator lets it wrap there instead of running out of the dialog.
QString wrappable(QString path)
{
    path.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    path.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return path;
}

} // namespace

const char RightsCheck::kElevatedRunArgument[] = "--elevated-run";

RightsCheck::RightsCheck(System &system)
    : m_system(system)
{
}

RightsDecision RightsCheck::decide(const RemovalTargets &targets, bool elevatedRun) const
{
    RightsDecision decision;
    if (!m_system.canDeleteRegistryKey(targets.registryKey))
        decision.unreachable.append(targets.registryKey);
    for (const QString &directory : targets.directories) {
        if (!m_system.canDeleteDirectory(directory))
            decision.unreachable.append(QDir::toNativeSeparators(directory));
    }
    if (decision.unreachable.isEmpty())
        return decision;

    decision.action = RightsDecision::Action::Refuse;
    // More rights than these there are not: asking again would only repeat the
    // prompt, and an elevated copy asking would never end.
    if (elevatedRun || m_system.isElevated())
        return decision;

    int exitCode = -1;
    if (m_system.runElevated(QString::fromLatin1(kElevatedRunArgument), &exitCode)
        == platform::ElevatedRun::Finished) {
        decision.action = RightsDecision::Action::Exit;
        decision.exitCode = exitCode;
        decision.unreachable.clear();
    }
    return decision;
}

RightsCheck::System &RightsCheck::platformSystem()
{
    static PlatformSystem system;
    return system;
}

QString RightsCheck::warningText(const QStringList &unreachable)
{
    QStringList lines;
    for (const QString &path : unreachable)
        lines.append(wrappable(path));
    return QObject::tr("NoRightsToUninstallWqTzKc").arg(lines.join(QLatin1Char('\n')));
}

} // namespace appinstaller
