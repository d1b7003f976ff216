# Renderer benchmarks: one frame of a typical screen, engine against a bare GL loop, screenshots.
if(TARGET kd_backend_offscreen AND TARGET kd_backend_sdl AND TARGET kd_engine)
  pkg_check_modules(KD_BENCH_SDL_IMAGE REQUIRED IMPORTED_TARGET sdl2 SDL2_image)
  add_executable(kd_bench_render ${CMAKE_CURRENT_LIST_DIR}/render.cpp)
  target_link_libraries(kd_bench_render PRIVATE kd_backend_offscreen kd_backend_gles kd_backend_sdl
                        kd_engine PkgConfig::KD_BENCH_SDL_IMAGE benchmark::benchmark)
endif()
# The game's own frames (the treatment room, the busiest frame of the wash), played in-process.
if(TARGET kd_bench_render AND TARGET kd_game AND TARGET kd_hosts)
  target_link_libraries(kd_bench_render PRIVATE kd_game kd_hosts)
endif()
