# External libraries, found once and exposed as imported targets named ext::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

function(vardeno_pkg name module)
    pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${module})
    add_library(ext::${name} ALIAS PkgConfig::${name})
endfunction()

vardeno_pkg(cairo cairo)
vardeno_pkg(freetype freetype2)
vardeno_pkg(fontconfig fontconfig)
vardeno_pkg(libxml2 libxml-2.0)
vardeno_pkg(expat expat)
# The network client and the print system are opened when first used
# (platform/system/SharedLibrary.h), not linked: each would load some thirty
# libraries of its own at every start of every program. Only their headers
# are taken here.
pkg_check_modules(curl REQUIRED libcurl)
add_library(ext::curl INTERFACE IMPORTED)
set_property(TARGET ext::curl PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${curl_INCLUDE_DIRS}")
set_property(TARGET ext::curl PROPERTY INTERFACE_LINK_LIBRARIES "${CMAKE_DL_LIBS}")
# Crypto++ and SQLite come from their archives where the system has them:
# nothing else in the process loads them, and each shared library costs every
# start of the program its symbol look-ups (Crypto++ alone binds some 8,000
# symbols to itself at load). The archive's own dependencies follow it.
function(vardeno_pkg_archive name module archive)
    pkg_check_modules(${name} REQUIRED ${module})
    find_library(${name}_ARCHIVE NAMES ${archive} HINTS ${${name}_LIBRARY_DIRS})
    if(NOT ${name}_ARCHIVE)
        vardeno_pkg(${name} ${module})
        return()
    endif()
    set(dependencies ${${name}_STATIC_LIBRARIES})
    list(REMOVE_ITEM dependencies ${${name}_LIBRARIES})
    add_library(ext_${name}_archive INTERFACE IMPORTED)
    set_target_properties(ext_${name}_archive PROPERTIES
        INTERFACE_LINK_LIBRARIES "${${name}_ARCHIVE};${dependencies}"
        INTERFACE_INCLUDE_DIRECTORIES "${${name}_INCLUDE_DIRS}")
    add_library(ext::${name} ALIAS ext_${name}_archive)
endfunction()

vardeno_pkg_archive(cryptopp libcrypto++ libcrypto++.a)
vardeno_pkg_archive(sqlite sqlite3 libsqlite3.a)
vardeno_pkg(png libpng)
vardeno_pkg(jpeg libjpeg)
vardeno_pkg(tiff libtiff-4)
vardeno_pkg(jbig2dec jbig2dec)
vardeno_pkg(openjpeg libopenjp2)
vardeno_pkg(exif libexif)
vardeno_pkg(lcms lcms2)
vardeno_pkg(zlib zlib)
vardeno_pkg(minizip minizip)
vardeno_pkg(clipper polyclipping)
vardeno_pkg(fmt fmt)
vardeno_pkg(libusb libusb-1.0)
vardeno_pkg(udev libudev)
vardeno_pkg(bluez bluez)
vardeno_pkg(avahi avahi-client)
vardeno_pkg(v4l2 libv4l2)
vardeno_pkg(sane sane-backends)
vardeno_pkg(podofo libpodofo)
vardeno_pkg(libcrypto libcrypto) # the ciphers PoDoFo decrypts PDF files with
vardeno_pkg(xcb xcb) # the keys held at start-up; the bench watches a private X server for the first window of a process

# Libraries without a pkg-config file.
find_library(OPENCV_CORE_LIB opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIB opencv_imgproc REQUIRED)
find_path(OPENCV_INCLUDE opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(ext::opencv INTERFACE IMPORTED)
set_target_properties(ext::opencv PROPERTIES INTERFACE_LINK_LIBRARIES "${OPENCV_IMGPROC_LIB};${OPENCV_CORE_LIB}"
    INTERFACE_INCLUDE_DIRECTORIES ${OPENCV_INCLUDE})
find_library(ZINT_LIB zint REQUIRED)
add_library(ext::zint INTERFACE IMPORTED)
set_target_properties(ext::zint PROPERTIES INTERFACE_LINK_LIBRARIES ${ZINT_LIB})
find_library(QRCODEGEN_LIB qrcodegencpp REQUIRED)
find_path(QRCODEGEN_INCLUDE qrcodegen.hpp PATH_SUFFIXES qrcodegencpp qrcodegen REQUIRED)
add_library(ext::qrcodegen INTERFACE IMPORTED)
set_target_properties(ext::qrcodegen PROPERTIES INTERFACE_LINK_LIBRARIES ${QRCODEGEN_LIB}
    INTERFACE_INCLUDE_DIRECTORIES ${QRCODEGEN_INCLUDE})
find_library(B64_LIB b64 REQUIRED)
add_library(ext::b64 INTERFACE IMPORTED)
set_target_properties(ext::b64 PROPERTIES INTERFACE_LINK_LIBRARIES ${B64_LIB})
find_path(CUPS_INCLUDE cups/cups.h REQUIRED)
add_library(ext::cups INTERFACE IMPORTED)
set_property(TARGET ext::cups PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${CUPS_INCLUDE}")
set_property(TARGET ext::cups PROPERTY INTERFACE_LINK_LIBRARIES "${CMAKE_DL_LIBS}")

find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
find_package(benchmark QUIET)
