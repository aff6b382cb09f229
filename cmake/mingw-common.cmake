# Shared by the MinGW-w64 toolchain files; UNINSTALL_MINGW_ARCH (i686 or x86_64) is set
# by the file that includes this one.
#
# The POSIX-thread compilers are named explicitly: the Win32-thread ones that the
# plain names point to by default have no std::mutex, and Qt was built with these.
# Qt's own prefix comes from UNINSTALL_QT_MINGW_PREFIX (cache or environment), else
# from the cache that scripts/build-qt-mingw.sh fills. Its moc, rcc and uic are
# programs of the build machine and run as they are.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${UNINSTALL_MINGW_ARCH})
set(UNINSTALL_MINGW_TRIPLET ${UNINSTALL_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${UNINSTALL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UNINSTALL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${UNINSTALL_MINGW_TRIPLET}-windres)

if(NOT UNINSTALL_QT_MINGW_PREFIX)
    if(DEFINED ENV{UNINSTALL_QT_MINGW_PREFIX})
        set(UNINSTALL_QT_MINGW_PREFIX $ENV{UNINSTALL_QT_MINGW_PREFIX})
    else()
        execute_process(
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-qt-mingw.sh --print-prefix ${UNINSTALL_MINGW_ARCH}
            OUTPUT_VARIABLE UNINSTALL_QT_MINGW_PREFIX
            OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE found)
        if(NOT found EQUAL 0)
            message(FATAL_ERROR "No Qt for ${UNINSTALL_MINGW_ARCH} Windows: build it with "
                                "scripts/build-qt-mingw.sh ${UNINSTALL_MINGW_ARCH}, or set UNINSTALL_QT_MINGW_PREFIX")
        endif()
    endif()
    set(UNINSTALL_QT_MINGW_PREFIX ${UNINSTALL_QT_MINGW_PREFIX} CACHE PATH "Qt built for ${UNINSTALL_MINGW_ARCH} Windows")
endif()
# try_compile projects read this file again without the cache.
set(ENV{UNINSTALL_QT_MINGW_PREFIX} ${UNINSTALL_QT_MINGW_PREFIX})

set(CMAKE_FIND_ROOT_PATH /usr/${UNINSTALL_MINGW_TRIPLET} ${UNINSTALL_QT_MINGW_PREFIX})
set(CMAKE_PREFIX_PATH ${UNINSTALL_QT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's translation tools are not built for Windows: lrelease is the build machine's.
if(NOT Qt5LinguistTools_DIR)
    file(GLOB uninstall_host_linguist_tools /usr/lib/*/cmake/Qt5LinguistTools /usr/lib/cmake/Qt5LinguistTools)
    if(uninstall_host_linguist_tools)
        list(GET uninstall_host_linguist_tools 0 uninstall_host_linguist_tools)
        set(Qt5LinguistTools_DIR ${uninstall_host_linguist_tools} CACHE PATH "The build machine's Qt translation tools")
    endif()
endif()
