# The Qt Test suites that hold on Windows as well: the setup description, the
# registry key and the registry entry (the real registry, through QSettings), the
# removal guard, the uninstall procedure and its report. The Windows build builds
# them (windows-build.cmake); the Linux build runs them under Wine (CMakeLists.txt).
# Each is <directory below tests/>/<name>.
set(UNINSTALL_WINDOWS_SUITES
    product/tst_setupconfig
    platform/tst_registrykey
    product/tst_uninstallregistry
    uninstall/tst_uninstallreport
)
