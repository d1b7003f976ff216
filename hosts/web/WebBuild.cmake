# The web build: the same layers, built with Emscripten for a browser page (scripts/web).
#
#   emcmake cmake -S . -B build-web -G Ninja && cmake --build build-web
#
# Only what the page needs: the engine's layers, the backends without a system library
# (textures, random, stb, the GLES2 renderer on WebGL) and the browser's (engine/backends/web),
# the game, the shared host setup and the web host. The header-only libraries come from the
# machine's own packages through a folder that holds them alone (the machine's /usr/include
# would bring its C library along).
# One program, no shared libraries: no position-independent code.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
set(KD_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${KD_WEB_HEADERS})
foreach(header nlohmann utf8cpp stb)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "web build: /usr/include/${header} is missing (run scripts/setup)")
  endif()
  if(NOT EXISTS ${KD_WEB_HEADERS}/${header})
    file(CREATE_LINK /usr/include/${header} ${KD_WEB_HEADERS}/${header} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${KD_WEB_HEADERS}
  INTERFACE_INCLUDE_DIRECTORIES ${KD_WEB_HEADERS})
add_library(utf8cpp INTERFACE IMPORTED)
set_target_properties(utf8cpp PROPERTIES
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${KD_WEB_HEADERS}/utf8cpp
  INTERFACE_INCLUDE_DIRECTORIES ${KD_WEB_HEADERS}/utf8cpp)
set(KD_STB_INCLUDE_DIR ${KD_WEB_HEADERS})

include(cmake/Layers.cmake)
# The web build's own line in the layer checks: the browser's API is a backend's.
add_subdirectory(engine/base)
add_subdirectory(engine/services)
add_subdirectory(engine/scene)
kd_forbid_includes(engine_core engine/base engine/services engine/scene)
foreach(backend textures random stb gles web)
  add_subdirectory(engine/backends/${backend})
endforeach()
add_subdirectory(game)
add_subdirectory(hosts/shared)
if(NOT KD_ASSETS_FROM)
  # Its own binary folder: the built asset folder holds only what the game reads.
  add_subdirectory(assets ${CMAKE_BINARY_DIR}/asset-pipeline)
endif()
add_subdirectory(hosts/web)
