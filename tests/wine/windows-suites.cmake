# The Qt Test suites that hold on Windows as well: the setup description, the
# registry key and the registry entry (the real registry, through QSettings), and the
# report of what an uninstall left. The Windows build builds them
# (windows-build.cmake); the Linux build runs them under Wine (CMakeLists.txt).
# The removal guard and uninstall procedure suites are not among them: their fixture
# lays out the product in the Linux stand-in's drive and registry files.
# Each is <directory below tests/>/<name>.
set(UNINSTALL_WINDOWS_SUITES
    product/tst_setupconfig
    platform/tst_registrykey
    product/tst_uninstallregistry
    uninstall/tst_uninstallreport
)
