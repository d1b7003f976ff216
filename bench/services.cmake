# Service backend benchmarks: one store write, and a picture loaded cold and warm.
add_executable(kd_bench_services ${CMAKE_CURRENT_LIST_DIR}/services.cpp)
target_link_libraries(kd_bench_services PRIVATE kd_backend_sqlite kd_backend_png
                      kd_backend_textures benchmark::benchmark_main)
