# What the Windows programs need beyond the libraries that both systems share. A static Qt links its plugins into
# every program that uses Qt Gui: the Windows platform, the one without a screen, the image formats and the style.
enable_language(RC)

# Every runtime is linked in, so that an executable runs from any folder with nothing beside it.
add_link_options(-static -static-libgcc -static-libstdc++)
# Sections that start on a page boundary in the file can be mapped from it and shared by all the program's
# processes (the window and each worker). With the linker's usual 512-byte alignment Wine cannot map them and reads
# each process its own copy of the whole executable, some 27 MB apiece.
add_link_options(-Wl,--file-alignment=0x1000)
add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)

# In place of OpenSSL: CNG digests and random numbers, DPAPI. Then processes and their tables, links, the shell and
# the stacks of crash reports.
set(SYSTEM_LIBRARIES bcrypt crypt32 advapi32 user32 shell32 ole32 uuid psapi dbghelp userenv ntdll ws2_32 iphlpapi)

# Of those, Qt leaves out the platform without a screen unless it is named; the health check and the tests use it.
set_property(TARGET Qt5::Gui APPEND PROPERTY INTERFACE_LINK_LIBRARIES Qt5::QOffscreenIntegrationPlugin)

# Debian's libzip and cpp-httplib are found through pkg-config; the cross-built ones are a CMake package and a header.
find_package(libzip CONFIG REQUIRED)
add_library(PkgConfig::zip INTERFACE IMPORTED)
target_link_libraries(PkgConfig::zip INTERFACE libzip::zip)
add_library(PkgConfig::httplib INTERFACE IMPORTED)
target_link_libraries(PkgConfig::httplib INTERFACE ws2_32)

# Gives a window program its icon and its manifest.
function(vantelo_windows_resources target icon)
    set(script ${PROJECT_BINARY_DIR}/${target}.rc)
    file(CONFIGURE OUTPUT ${script}
        CONTENT "1 ICON \"${icon}\"\n1 24 \"${PROJECT_SOURCE_DIR}/cmake/windows/app.manifest\"\n")
    target_sources(${target} PRIVATE ${script})
endfunction()
