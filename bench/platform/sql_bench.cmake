# SQL layer figures: single-row apply cycles through the table gateway against raw
# prepared inserts with the same commits.
pavilo_add_benchmark_program(pavilo_bench_sql_apply
    ${CMAKE_CURRENT_LIST_DIR}/sql_apply_bench.cpp)
target_link_libraries(pavilo_bench_sql_apply PRIVATE pavilo_bench_apply_support)
