# How a folder becomes targets. Sources are found, never listed.

# A target that only holds a precompiled header, for others to reuse.
function(vantelo_precompiled name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBRARIES" ${ARGN})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

set(CORE_HEADERS <algorithm> <atomic> <chrono> <condition_variable> <functional> <map> <memory> <mutex> <optional>
    <set> <thread> <variant> <vector> <nlohmann/json.hpp> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QObject>
    <QRegularExpression> <QSet> <QStringList> <QTimer> <QUrl>)
set(WIDGET_HEADERS <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QFormLayout> <QGroupBox>
    <QHeaderView> <QLabel> <QLineEdit> <QPushButton> <QSpinBox> <QTableWidget>)
vantelo_precompiled(precompiled_core HEADERS ${CORE_HEADERS} LIBRARIES Qt5::Core)
vantelo_precompiled(precompiled_widgets HEADERS ${CORE_HEADERS} ${WIDGET_HEADERS} LIBRARIES Qt5::Widgets)

# A static library, or a pass-through target when there are no sources.
function(vantelo_library name)
    cmake_parse_arguments(ARG "" "PRECOMPILED" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    if(ARG_SOURCES MATCHES "\\.cpp")
        add_library(${name} STATIC ${ARG_SOURCES})
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
        target_precompile_headers(${name} REUSE_FROM precompiled_${ARG_PRECOMPILED})
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
        # Without this, moc overlooks a header that is new in the folder.
        list(FILTER ARG_SOURCES INCLUDE REGEX "\\.h$")
        list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
        set_property(TARGET ${name} PROPERTY AUTOGEN_TARGET_DEPENDS ${ARG_SOURCES})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    endif()
endfunction()

# Compiles the scripts, pages and style sheets under `root`/`folder` into whatever links `target`,
# as the Qt resources ":/`folder`/...".
function(vantelo_resources target root folder)
    set(top ${root}/${folder})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${root} ${top}/*.js ${top}/*.html ${top}/*.css ${top}/*.qss)
    if(NOT files)
        return()
    endif()
    list(TRANSFORM files REPLACE "(.+)" "<file alias=\"\\1\">${root}/\\1</file>" OUTPUT_VARIABLE entries)
    list(TRANSFORM files PREPEND ${root}/)
    list(JOIN entries "\n" entries)
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
    file(CONFIGURE OUTPUT ${base}.qrc CONTENT "<RCC><qresource>\n${entries}\n</qresource></RCC>\n")
    add_custom_command(OUTPUT ${base}.cpp DEPENDS ${base}.qrc ${files}
        COMMAND Qt5::rcc --name ${target} --output ${base}.cpp ${base}.qrc)
    # Linked as an object: nothing refers to it, so out of a static library the linker would drop it.
    add_library(${target}_resources OBJECT ${base}.cpp)
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${target}_resources>)
    add_dependencies(${target} ${target}_resources)
endfunction()

# The current folder of src/ as `vantelo_NAME`, which cannot use Qt Widgets, and its ui/ folders as `vantelo_NAME_ui`.
# USES names the layers directly beneath; PUBLIC and PRIVATE name libraries. A main.cpp is left to its program.
function(vantelo_layer name)
    cmake_parse_arguments(ARG "" "" "USES;PUBLIC;PRIVATE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp *.h)
    list(REMOVE_ITEM sources main.cpp)
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "(^|/)posix/")
        # The system's headers need <windows.h> before them, and clang-format would sort it behind them.
        set(windows_sources ${sources})
        list(FILTER windows_sources INCLUDE REGEX "(^|/)windows/.*\\.cpp$")
        set_source_files_properties(${windows_sources} PROPERTIES COMPILE_OPTIONS "-include;windows.h")
    else()
        list(FILTER sources EXCLUDE REGEX "(^|/)windows/")
    endif()
    set(views ${sources})
    if(name STREQUAL "app")
        set(sources "")
    else()
        list(FILTER sources EXCLUDE REGEX "(^|/)ui/")
        list(FILTER views INCLUDE REGEX "(^|/)ui/")
    endif()

    list(TRANSFORM ARG_USES PREPEND vantelo_ OUTPUT_VARIABLE lower)
    list(TRANSFORM lower APPEND _ui OUTPUT_VARIABLE lower_views)
    vantelo_library(vantelo_${name} SOURCES ${sources} PRECOMPILED core
        PUBLIC source_root ${lower} ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    vantelo_library(vantelo_${name}_ui SOURCES ${views} PRECOMPILED widgets
        PUBLIC vantelo_${name} ${lower_views} Qt5::Widgets)
    vantelo_resources(vantelo_${name} ${PROJECT_SOURCE_DIR}/src ${name})
    set_property(GLOBAL APPEND PROPERTY VANTELO_LAYERS ${name})
    set_property(GLOBAL PROPERTY VANTELO_USES_${name} ${ARG_USES})
endfunction()

add_library(source_root INTERFACE)
target_include_directories(source_root INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(source_root INTERFACE Qt5::Core)
