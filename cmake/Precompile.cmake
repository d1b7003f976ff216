# nlohmann/json.hpp costs about two seconds in every file that includes it, and most of the
# engine, the game, the hosts and the tests reach it through the scene layer's headers: each
# target compiles it once, as a precompiled header, instead of once per file. The header checks
# (kd_headers_*) stay without it, so a header that leaves out an include still fails there.
function(kd_precompile_json dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(t MATCHES "^kd_headers_")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    if(sources MATCHES "\\.cpp")
      target_precompile_headers(${t} PRIVATE <nlohmann/json.hpp>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kd_precompile_json(${sub})
  endforeach()
endfunction()
