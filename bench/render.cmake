# Renderer benchmarks: one frame of a typical screen, engine against a bare GL loop, screenshots;
# and the game's own frames (the treatment room, the busiest frame of the wash), played
# in-process.
add_executable(kd_bench_render ${CMAKE_CURRENT_LIST_DIR}/render.cpp)
target_link_libraries(kd_bench_render PRIVATE kd_backend_offscreen kd_backend_gles kd_backend_png
                      kd_backend_textures kd_backend_pugixml kd_scene kd_game kd_hosts benchmark::benchmark)
