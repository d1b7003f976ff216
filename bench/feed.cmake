# The longest frame while a large promotion feed is read, on the desktop's store and pugixml.
add_executable(kd_bench_feed ${CMAKE_CURRENT_LIST_DIR}/feed.cpp)
target_link_libraries(kd_bench_feed PRIVATE kd_game kd_backend_sqlite kd_backend_pugixml
                      kd_test_support benchmark::benchmark)
