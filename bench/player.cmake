# The headless player as a user runs it: whole processes of kids-doctor --headless.
add_executable(kd_bench_player ${CMAKE_CURRENT_LIST_DIR}/player.cpp)
target_link_libraries(kd_bench_player PRIVATE kd_player_run benchmark::benchmark)
add_dependencies(kd_bench_player kids-doctor)
