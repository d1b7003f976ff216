# What a hostile particle file costs: the wash's busiest frame with the shipped effects and with
# hostile ones drawn in turns, and the wash walked by the headless player.
add_executable(kd_bench_particles ${CMAKE_CURRENT_LIST_DIR}/particles.cpp)
target_link_libraries(kd_bench_particles PRIVATE kd_backend_offscreen kd_backend_gles kd_scene
                      kd_game kd_hosts kd_player_run benchmark::benchmark)
target_compile_definitions(kd_bench_particles PRIVATE
                           KD_BENCH_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
add_dependencies(kd_bench_particles kids-doctor)
