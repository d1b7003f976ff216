# The layers of the tree as the build sees them. Each layer's target gets an include root of its
# own that holds its folder and nothing else (a link in the build folder), so a source sees
# "engine/base/Log.h" only when its target links the layer that has it: an include that runs
# the wrong way does not compile. Every header is also compiled alone against its own layer, so
# a header that only its users could compile fails too. System libraries sit on the compiler's
# default path, where no include root can hide them: kd_forbid_includes() refuses them in the
# layers that must build without them.

set(KD_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# Removes `path` under the include roots: links themselves (never what they point to), and
# folders with what is in them.
function(kd_remove_include_path path)
  if(IS_SYMLINK ${path} OR NOT IS_DIRECTORY ${path})
    file(REMOVE ${path})
    return()
  endif()
  file(GLOB entries LIST_DIRECTORIES true ${path}/*)
  foreach(entry ${entries})
    kd_remove_include_path(${entry})
  endforeach()
  file(REMOVE_RECURSE ${path})  # empty by now
endfunction()

# kd_include_root(<target> <path>): <path> (a folder or a file, relative to the source tree) is
# reachable as "<path>" from the target's sources and from every target that links it.
function(kd_include_root target path)
  set(root ${KD_INCLUDE_ROOTS}/${target})
  # The folders on the way are made; a link an older layout left there goes first.
  string(REPLACE "/" ";" parts ${path})
  list(POP_BACK parts last)
  set(folder ${root})
  foreach(part ${parts})
    set(folder ${folder}/${part})
    if(IS_SYMLINK ${folder})
      file(REMOVE ${folder})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${folder})
  set(link ${folder}/${last})
  if(EXISTS ${link} OR IS_SYMLINK ${link})
    kd_remove_include_path(${link})
  endif()
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${link} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# kd_check_headers(<target> <folder>): compiles each header of <folder> (not its subfolders) in
# a file of its own that includes nothing else, with what <target> gives its users.
function(kd_check_headers target folder)
  string(MAKE_C_IDENTIFIER ${folder} id)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
       ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  set(sources "")
  foreach(header ${headers})
    get_filename_component(stem ${header} NAME_WE)
    set(source ${CMAKE_BINARY_DIR}/header-checks/${id}/${stem}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${folder}/${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  # The sanitizer build and the library profile would only compile the same headers again: they
  # keep the targets (the layer probes read their include roots) but do not build them.
  set(exclude "")
  if(KD_SANITIZE OR KD_PROFILE STREQUAL "library")
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  if(sources)
    add_library(kd_headers_${id} OBJECT ${exclude} ${sources})
    # One header a translation unit, or a header could lean on one compiled before it.
    set_target_properties(kd_headers_${id} PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(kd_headers_${id} PRIVATE ${target})
  endif()
endfunction()

# The libraries only backends and hosts may include (the browser's API, emscripten.h and
# emscripten/, too).
set(KD_BACKEND_ONLY_INCLUDES
    "jni\\.h|SDL[^/]*\\.h|SDL2/|curl/|sqlite3\\.h|EGL/|GLES[0-9]*/|GL/|emscripten[./]")

# kd_forbid_includes(<name> <folder>...): a build step that fails, naming file and line, when a
# source or header under the folders includes one of KD_BACKEND_ONLY_INCLUDES.
function(kd_forbid_includes name)
  set(files "")
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
         ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/include-checks/${name}.stamp)
  set(list ${CMAKE_BINARY_DIR}/include-checks/${name}.files)
  file(CONFIGURE OUTPUT ${list} CONTENT "${files}" @ONLY)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list} "-DFORBIDDEN=${KD_BACKEND_ONLY_INCLUDES}"
            -DLAYER=${name} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/ForbidIncludes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/ForbidIncludes.cmake
    COMMENT "Checking that ${name} includes no backend library"
    VERBATIM)
  add_custom_target(kd_forbid_includes_${name} ALL DEPENDS ${stamp})
endfunction()
