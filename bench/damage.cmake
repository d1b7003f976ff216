# Frames redrawn only where they changed against whole frames, in pairs: the idle menu and room,
# a whole playthrough of the regression corpus, and a frame that changed nothing.
add_executable(kd_bench_damage ${CMAKE_CURRENT_LIST_DIR}/damage.cpp)
target_link_libraries(kd_bench_damage PRIVATE kd_hosts kd_game benchmark::benchmark)
target_compile_definitions(kd_bench_damage PRIVATE
  KD_REGRESSION_DIR="${PROJECT_SOURCE_DIR}/tests/regression")
