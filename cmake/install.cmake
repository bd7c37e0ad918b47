# A complete installation. The data root is the installation folder, so nothing here may replace user data.
set(CMAKE_INSTALL_MESSAGE LAZY)
install(TARGETS Vantelo RUNTIME DESTINATION .)
foreach(folder assets resources/assets)
    install(DIRECTORY assets/ DESTINATION ${folder} PATTERN config.json EXCLUDE)
    if(TARGET updater)
        install(TARGETS updater RUNTIME DESTINATION ${folder})
    endif()
endforeach()
# The Windows program brings Qt's Chinese translation and the notices of the libraries that it holds.
if(WIN32)
    install(FILES /usr/share/qt5/translations/qtbase_zh_CN.qm DESTINATION translations)
    install(DIRECTORY ${WINDOWS_PREFIX}/licenses/ DESTINATION licenses
        PATTERN googletest.txt EXCLUDE PATTERN cpp-httplib.txt EXCLUDE)
endif()
install(CODE "
    if(NOT EXISTS \"\${CMAKE_INSTALL_PREFIX}/assets/config.json\")
        file(INSTALL \"${PROJECT_SOURCE_DIR}/assets/config.json\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/assets\")
    endif()")

# The installation that end-to-end tests and benchmarks copy.
add_custom_target(stage ALL
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${PROJECT_BINARY_DIR}/stage
    DEPENDS Vantelo $<TARGET_NAME_IF_EXISTS:updater>)
