# The engine's input queue under a flood from many threads (what a host pushes faster than frames
# take it): the cost of a push and the length the queue keeps.
add_executable(kd_bench_input ${CMAKE_CURRENT_LIST_DIR}/input.cpp)
target_link_libraries(kd_bench_input PRIVATE kd_scene benchmark::benchmark)
