# Lays out the Windows deploy folder and zips it (cmake -P; see windows-deploy.cmake).
file(REMOVE_RECURSE ${DEPLOY_DIR})
file(MAKE_DIRECTORY ${DEPLOY_DIR})

file(COPY ${PROGRAM_FILES} DESTINATION ${DEPLOY_DIR})
file(COPY ${BIN_DIR}/rcc DESTINATION ${DEPLOY_DIR})
file(GLOB catalogues ${BIN_DIR}/translations/*.qm)
if(NOT catalogues)
    message(FATAL_ERROR "no catalogues in ${BIN_DIR}/translations")
endif()
file(COPY ${catalogues} DESTINATION ${DEPLOY_DIR}/translations)
file(COPY ${QT_DLLS} DESTINATION ${DEPLOY_DIR})
foreach(plugin IN LISTS QT_PLUGINS)
    get_filename_component(kind ${plugin} DIRECTORY)
    file(COPY ${QT_PLUGIN_DIR}/${plugin} DESTINATION ${DEPLOY_DIR}/${kind})
endforeach()

# The runtime libraries come with their debugging sections (libstdc++: 24 MB, 2 MB
# without); the Qt libraries are stripped when Qt is built.
foreach(dll IN LISTS RUNTIME_DLLS)
    get_filename_component(name ${dll} NAME)
    execute_process(COMMAND ${STRIP} --strip-unneeded -o ${DEPLOY_DIR}/${name} ${dll}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not strip ${dll}")
    endif()
endforeach()

# The zip holds the folder's contents, to be unpacked into the product's directory.
file(REMOVE ${ZIP})
file(GLOB_RECURSE contents RELATIVE ${DEPLOY_DIR} ${DEPLOY_DIR}/*)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${contents}
                WORKING_DIRECTORY ${DEPLOY_DIR}
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "could not zip ${DEPLOY_DIR}")
endif()
