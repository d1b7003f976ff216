# Renderer benchmarks: one frame of a typical screen, engine against a bare GL loop, screenshots.
if(TARGET kd_backend_offscreen AND TARGET kd_backend_png AND TARGET kd_engine)
  add_executable(kd_bench_render ${CMAKE_CURRENT_LIST_DIR}/render.cpp)
  target_link_libraries(kd_bench_render PRIVATE kd_backend_offscreen kd_backend_gles kd_backend_png
                        kd_engine benchmark::benchmark)
endif()
# The game's own frames (the treatment room, the busiest frame of the wash), played in-process.
if(TARGET kd_bench_render AND TARGET kd_game AND TARGET kd_hosts)
  target_link_libraries(kd_bench_render PRIVATE kd_game kd_hosts)
endif()
