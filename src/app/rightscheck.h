#ifndef APPINSTALLER_RIGHTSCHECK_H
#define APPINSTALLER_RIGHTSCHECK_H

#include "platform/removalrights.h"

#include <QString>
#include <QStringList>

namespace appinstaller {

// What the removal is about to delete, as the user would recognise it.
struct RemovalTargets
{
    // The product's Uninstall key, "HKEY_LOCAL_MACHINE\...\{GUID}".
    QString registryKey;
    // The folders the removal would delete whole: the install location, or the
    // product's own folders inside it (InstallProcessMgr::directoriesToRemove()).
    QStringList directories;
};

// What start-up does about the rights to the removal.
struct RightsDecision
{
    enum class Action {
        // The rights are there: ask the question and remove.
        Proceed,
        // An elevated copy did the work: end with its exit code.
        Exit,
        // The rights are missing and cannot be had: warn, end with -1.
        Refuse
    };
    Action action = Action::Proceed;
    int exitCode = 0;
    // For Refuse: what could not be reached.
    QStringList unreachable;
};

// Finds out, before anything is asked or touched, whether this process may delete
// the product's Uninstall key and the folders the removal would delete. When it may
// not and is not elevated, it runs an elevated copy of the program in its place;
// that copy, marked by kElevatedRunArgument, never asks again. The removal would
// otherwise delete whatever the user happens to own (the shortcuts on their own
// desktop) and fail on the rest, leaving a product half removed and still listed
// as installed.
class RightsCheck
{
public:
    // The system services the decision rests on, replaceable in tests.
    class System
    {
    public:
        virtual ~System() = default;
        virtual bool canDeleteRegistryKey(const QString &keyPath) const = 0;
        virtual bool canDeleteDirectory(const QString &path) const = 0;
        virtual bool isElevated() const = 0;
        virtual platform::ElevatedRun runElevated(const QString &arguments, int *exitCode) = 0;
    };

    // The command-line argument the elevated copy is started with, and all it is given.
    static const char kElevatedRunArgument[];

    explicit RightsCheck(System &system);

    // elevatedRun: this process is the elevated copy.
    RightsDecision decide(const RemovalTargets &targets, bool elevatedRun) const;

    // The services of the operating system (platform/removalrights.h).
    static System &platformSystem();

    // The warning for a refusal, naming what could not be reached.
    static QString warningText(const QStringList &unreachable);

private:
    System &m_system;
};

} // namespace appinstaller

#endif
