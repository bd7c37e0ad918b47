# The general-purpose libraries, each under the target name that the layers link.
if(WIN32)
    # Static ones only: MinGW's zlib also comes as a DLL, which the programs would then need beside them.
    set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Test)
find_package(CURL REQUIRED)
find_package(BZip2 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SQLiteCpp REQUIRED)
find_package(pugixml REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
if(WIN32)
    include(cmake/windows.cmake)
else()
    find_package(OpenSSL REQUIRED)
    set(SYSTEM_LIBRARIES OpenSSL::Crypto ${CMAKE_DL_LIBS})
    pkg_check_modules(zip REQUIRED IMPORTED_TARGET libzip)
    pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
endif()

# Qt Test would put the build folder on every command line, and no two checkouts could share compiled files.
set_property(TARGET Qt5::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
