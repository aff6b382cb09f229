#include "application.h"

#include "initresource.h"
#include "platform/displayscaling.h"

#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace appinstaller {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    loadTranslations();
}

Application::~Application() = default;

void Application::prepareDisplayScaling()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#if QT_VERSION >= QT_VERSION_CHECK(5, 14, 0)
    // Scaled by the very factor the user chose: at 125 and 150 per cent the window is
    // as large as the system's own, where rounding would leave it at 100 per cent
    // (a third too small at 150) or blow it up to 200 (too tall for a 1080-line screen).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
    platform::prepareDisplayScaling();
}

void Application::loadTranslations()
{
    installTranslations(VexiloControl::GetTargetPath() + QStringLiteral("translations/"), QLocale());
}

QList<QTranslator *> Application::installTranslations(const QString &directory, const QLocale &locale)
{
    const QString pattern = locale.language() == QLocale::Chinese ? QStringLiteral("*_zh.qm")
                                                                   : QStringLiteral("*_en.qm");
    QList<QTranslator *> installed;
    const QStringList names = QDir(directory).entryList(QStringList(pattern));
    for (const QString &name : names) {
        // A file that fails to load still gets installed: it simply translates nothing.
        auto *translator = new QTranslator(QCoreApplication::instance());
        translator->load(name, directory, QString(), QString());
        QCoreApplication::installTranslator(translator);
        installed.append(translator);
    }
    return installed;
}

} // namespace appinstaller
