# Scene-layer benchmarks: one frame (timers, actions, input) and one draw list of a busy scene.
add_executable(kd_bench_scene ${CMAKE_CURRENT_LIST_DIR}/scene.cpp)
target_link_libraries(kd_bench_scene PRIVATE kd_test_support kd_scene benchmark::benchmark)
