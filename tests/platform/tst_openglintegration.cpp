#include "platform/openglintegration.h"
#include "testsandbox.h"

#include <QtTest>

using appinstaller::platform::leaveOpenGlUnloaded;

namespace {
const char kVariable[] = "QT_XCB_GL_INTEGRATION";
} // namespace

class TestOpenGlIntegration : public QObject
{
    Q_OBJECT

private slots:
    void userChoiceStands_data();
    void userChoiceStands();
    void unsetMeansNone();
    void cleanup();
};

void TestOpenGlIntegration::userChoiceStands_data()
{
    QTest::addColumn<QByteArray>("choice");

    QTest::newRow("glx") << QByteArray("xcb_glx");
    QTest::newRow("egl") << QByteArray("xcb_egl");
    QTest::newRow("none") << QByteArray("none");
    // Set but empty is still the user's doing: Qt then picks its default itself.
    QTest::newRow("empty") << QByteArray("");
}

void TestOpenGlIntegration::userChoiceStands()
{
    QFETCH(QByteArray, choice);

    qputenv(kVariable, choice);
    leaveOpenGlUnloaded();
    QVERIFY(qEnvironmentVariableIsSet(kVariable));
    QCOMPARE(qgetenv(kVariable), choice);
}

void TestOpenGlIntegration::unsetMeansNone()
{
    qunsetenv(kVariable);
    leaveOpenGlUnloaded();
    QCOMPARE(qgetenv(kVariable), QByteArray("none"));
    // A second call, as when the program's set-up runs twice, changes nothing.
    leaveOpenGlUnloaded();
    QCOMPARE(qgetenv(kVariable), QByteArray("none"));
}

void TestOpenGlIntegration::cleanup()
{
    qunsetenv(kVariable);
}

UNINSTALL_TEST_MAIN(TestOpenGlIntegration)
#include "tst_openglintegration.moc"
