# The Windows build's deploy/ folder: what a bare Windows machine needs to run the
# program as it stands, and a zip of it. Included by the top-level project when it
# targets Windows; `cmake --build B --target deploy` lays it out.
#
# Beside our own files (the executable, the removal finisher FinishRemoval.exe,
# VexiloControl.dll, rcc/guiresource.rcc and the catalogues) it holds the Qt libraries and plug-ins the program loads, and the
# MinGW runtime libraries those need: the set windeployqt would gather, no more.
# The program imports the widget library as VexiloControl.dll, without MinGW's "lib".
set_target_properties(VexiloControl PROPERTIES PREFIX "")

get_target_property(uninstall_qt_core_dll Qt5::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(uninstall_qt_bin_dir ${uninstall_qt_core_dll} DIRECTORY)
get_filename_component(uninstall_qt_prefix ${uninstall_qt_bin_dir} DIRECTORY)

# The runtime of the compiler that built Qt and the program. i686 unwinds with DWARF
# tables, x86_64 with SEH, hence the two names of libgcc.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(uninstall_libgcc libgcc_s_dw2-1.dll)
else()
    set(uninstall_libgcc libgcc_s_seh-1.dll)
endif()
set(uninstall_mingw_runtime)
foreach(dll IN ITEMS ${uninstall_libgcc} libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${dll}: the MinGW-w64 runtime is incomplete")
    endif()
    list(APPEND uninstall_mingw_runtime ${path})
endforeach()
set(UNINSTALL_MINGW_RUNTIME ${uninstall_mingw_runtime} CACHE INTERNAL "MinGW runtime libraries the program needs")
set(UNINSTALL_QT_MINGW_BIN_DIR ${uninstall_qt_bin_dir} CACHE INTERNAL "Qt's libraries for Windows")

set(uninstall_qt_dlls Qt5Core Qt5Gui Qt5Widgets Qt5Xml Qt5Svg)
list(TRANSFORM uninstall_qt_dlls PREPEND ${uninstall_qt_bin_dir}/)
list(TRANSFORM uninstall_qt_dlls APPEND .dll)
# platforms: the Windows integration; imageformats and iconengines: the SVG pictures
# of the style sheets and the icon; styles: the native look of the dialogs.
set(uninstall_qt_plugins
    platforms/qwindows.dll
    imageformats/qsvg.dll imageformats/qico.dll
    iconengines/qsvgicon.dll
    styles/qwindowsvistastyle.dll)

# Cross-built, the strip of the MinGW-w64 binutils; on Windows, MinGW's own.
if(UNINSTALL_MINGW_TRIPLET)
    find_program(UNINSTALL_MINGW_STRIP ${UNINSTALL_MINGW_TRIPLET}-strip REQUIRED)
else()
    find_program(UNINSTALL_MINGW_STRIP strip REQUIRED)
endif()
set(uninstall_deploy_dir ${CMAKE_BINARY_DIR}/deploy)
set(uninstall_deploy_zip ${CMAKE_BINARY_DIR}/Uninstall-windows-${CMAKE_SYSTEM_PROCESSOR}.zip)
add_custom_target(deploy
    COMMAND ${CMAKE_COMMAND}
            -DDEPLOY_DIR=${uninstall_deploy_dir}
            -DZIP=${uninstall_deploy_zip}
            -DBIN_DIR=${UNINSTALL_BIN_DIR}
            "-DPROGRAM_FILES=$<TARGET_FILE:Uninstall>;$<TARGET_FILE:VexiloControl>;$<TARGET_FILE:FinishRemoval>"
            "-DQT_DLLS=${uninstall_qt_dlls}"
            -DQT_PLUGIN_DIR=${uninstall_qt_prefix}/plugins
            "-DQT_PLUGINS=${uninstall_qt_plugins}"
            "-DRUNTIME_DLLS=${uninstall_mingw_runtime}"
            -DSTRIP=${UNINSTALL_MINGW_STRIP}
            -P ${CMAKE_CURRENT_LIST_DIR}/deploy-folder.cmake
    DEPENDS Uninstall VexiloControl FinishRemoval UninstallTranslations VexiloControlResources
    COMMENT "Laying out ${uninstall_deploy_dir} and ${uninstall_deploy_zip}"
    VERBATIM)
