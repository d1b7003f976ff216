# The libraries the engine's native backends link, each as one target the backends use alike:
# kd_dep_zlib, kd_dep_spng, kd_dep_pugixml and kd_dep_sqlite3. Each is the system's (pkg-config
# or CMake's own find module) unless the build is given the library's source folder, which is
# then compiled into a static library of this build: what an Android build does, where the NDK
# has no libspng, pugixml or SQLite (it has zlib).
#
#   -DKD_ZLIB_SOURCE=DIR     a zlib source tree (zlib.h, zconf.h, inflate.c, ...)
#   -DKD_SPNG_SOURCE=DIR     a libspng source tree (spng/spng.c, spng/spng.h)
#   -DKD_PUGIXML_SOURCE=DIR  a pugixml source tree (src/pugixml.cpp, src/pugixml.hpp)
#   -DKD_SQLITE_SOURCE=DIR   the SQLite amalgamation's folder (sqlite3.c, sqlite3.h)
#
# Code compiled from a source folder is the library's own, not ours: it builds without our
# warnings (and so without -Werror).

set(KD_ZLIB_SOURCE "" CACHE PATH "build zlib from this source tree instead of the system's")
set(KD_SPNG_SOURCE "" CACHE PATH "build libspng from this source tree instead of the system's")
set(KD_PUGIXML_SOURCE "" CACHE PATH "build pugixml from this source tree instead of the system's")
set(KD_SQLITE_SOURCE "" CACHE PATH "build SQLite from this amalgamation folder instead of the system's")

# kd_source_tree(<variable> <what> <file>...): fails the configure unless each file is in the
# folder the variable names.
function(kd_source_tree variable what)
  foreach(file ${ARGN})
    if(NOT EXISTS ${${variable}}/${file})
      message(FATAL_ERROR "${variable}=${${variable}} is not ${what}: it has no ${file}")
    endif()
  endforeach()
endfunction()

function(kd_third_party_library target)
  add_library(${target} STATIC ${ARGN})
  target_compile_options(${target} PRIVATE -w)
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF POSITION_INDEPENDENT_CODE ON)
endfunction()

if(ANDROID)
  # The header-only libraries (nlohmann-json, utfcpp, stb) come from the machine the build runs
  # on, through a folder that holds them alone: the machine's /usr/include would bring its own C
  # library into the app's.
  set(KD_HOST_HEADERS /usr/include CACHE PATH
      "where a cross build finds nlohmann/, utf8cpp/ and stb/ (Debian: /usr/include)")
  set(kd_cross_headers ${CMAKE_BINARY_DIR}/cross-headers)
  file(MAKE_DIRECTORY ${kd_cross_headers})
  foreach(header nlohmann utf8cpp stb)
    if(NOT EXISTS ${KD_HOST_HEADERS}/${header})
      message(FATAL_ERROR "${KD_HOST_HEADERS}/${header} is missing: install nlohmann-json3-dev, "
                          "libutfcpp-dev and libstb-dev, or point KD_HOST_HEADERS at them")
    endif()
    if(NOT EXISTS ${kd_cross_headers}/${header})
      file(CREATE_LINK ${KD_HOST_HEADERS}/${header} ${kd_cross_headers}/${header} SYMBOLIC)
    endif()
  endforeach()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${kd_cross_headers}
    INTERFACE_INCLUDE_DIRECTORIES ${kd_cross_headers})
  add_library(utf8cpp INTERFACE IMPORTED)
  set_target_properties(utf8cpp PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${kd_cross_headers}/utf8cpp
    INTERFACE_INCLUDE_DIRECTORIES ${kd_cross_headers}/utf8cpp)
  set(KD_STB_INCLUDE_DIR ${kd_cross_headers})
  # The NDK has zlib; the other three are built for the app's ABI from their sources (the
  # machine's own would be for the machine).
  foreach(variable KD_SPNG_SOURCE KD_PUGIXML_SOURCE KD_SQLITE_SOURCE)
    if(NOT ${variable})
      message(FATAL_ERROR "an Android build compiles libspng, pugixml and SQLite from their "
                          "sources: pass -D${variable}=DIR (hosts/jvm/README.md)")
    endif()
  endforeach()
else()
  find_package(PkgConfig REQUIRED)
endif()

add_library(kd_dep_zlib INTERFACE)
if(KD_ZLIB_SOURCE)
  set(kd_zlib_files adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c
                    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c)
  kd_source_tree(KD_ZLIB_SOURCE "a zlib source tree" zlib.h zconf.h ${kd_zlib_files})
  list(TRANSFORM kd_zlib_files PREPEND ${KD_ZLIB_SOURCE}/)
  kd_third_party_library(kd_zlib_from_source ${kd_zlib_files})
  target_include_directories(kd_zlib_from_source SYSTEM PUBLIC ${KD_ZLIB_SOURCE})
  target_link_libraries(kd_dep_zlib INTERFACE kd_zlib_from_source)
else()
  find_package(ZLIB REQUIRED)
  target_link_libraries(kd_dep_zlib INTERFACE ZLIB::ZLIB)
endif()

add_library(kd_dep_spng INTERFACE)
if(KD_SPNG_SOURCE)
  kd_source_tree(KD_SPNG_SOURCE "a libspng source tree" spng/spng.c spng/spng.h)
  kd_third_party_library(kd_spng_from_source ${KD_SPNG_SOURCE}/spng/spng.c)
  target_include_directories(kd_spng_from_source SYSTEM PUBLIC ${KD_SPNG_SOURCE}/spng)
  target_compile_definitions(kd_spng_from_source PUBLIC SPNG_STATIC)
  target_link_libraries(kd_spng_from_source PUBLIC kd_dep_zlib)
  target_link_libraries(kd_dep_spng INTERFACE kd_spng_from_source)
else()
  pkg_check_modules(KD_SPNG REQUIRED IMPORTED_TARGET spng)
  target_link_libraries(kd_dep_spng INTERFACE PkgConfig::KD_SPNG kd_dep_zlib)
endif()

add_library(kd_dep_pugixml INTERFACE)
if(KD_PUGIXML_SOURCE)
  kd_source_tree(KD_PUGIXML_SOURCE "a pugixml source tree" src/pugixml.cpp src/pugixml.hpp)
  kd_third_party_library(kd_pugixml_from_source ${KD_PUGIXML_SOURCE}/src/pugixml.cpp)
  target_include_directories(kd_pugixml_from_source SYSTEM PUBLIC ${KD_PUGIXML_SOURCE}/src)
  target_link_libraries(kd_dep_pugixml INTERFACE kd_pugixml_from_source)
else()
  find_package(pugixml REQUIRED)
  target_link_libraries(kd_dep_pugixml INTERFACE pugixml::pugixml)
endif()

add_library(kd_dep_sqlite3 INTERFACE)
if(KD_SQLITE_SOURCE)
  kd_source_tree(KD_SQLITE_SOURCE "the SQLite amalgamation's folder" sqlite3.c sqlite3.h)
  kd_third_party_library(kd_sqlite3_from_source ${KD_SQLITE_SOURCE}/sqlite3.c)
  target_include_directories(kd_sqlite3_from_source SYSTEM PUBLIC ${KD_SQLITE_SOURCE})
  # Serialised threads, as the system's library is built; no extensions loaded at run time
  # (nothing of ours asks for one, and it would need the dynamic loader).
  target_compile_definitions(kd_sqlite3_from_source PRIVATE SQLITE_THREADSAFE=1
                             SQLITE_OMIT_LOAD_EXTENSION=1)
  find_package(Threads REQUIRED)
  target_link_libraries(kd_sqlite3_from_source PUBLIC Threads::Threads)
  target_link_libraries(kd_dep_sqlite3 INTERFACE kd_sqlite3_from_source)
else()
  pkg_check_modules(KD_SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
  target_link_libraries(kd_dep_sqlite3 INTERFACE PkgConfig::KD_SQLITE3)
endif()
