# Loading and saving a large briefcase file against a bare XML pass and a bare write.
pavilo_add_benchmark_program(pavilo_bench_dataset_xml
    ${CMAKE_CURRENT_LIST_DIR}/dataset_xml_bench.cpp)
target_link_libraries(pavilo_bench_dataset_xml PRIVATE pavilo_platform_dataset
    benchmark::benchmark)

# Single-row apply cycles through a client dataset and its provider against raw prepared
# inserts with the same per-row commits.
if(TARGET pavilo_platform_sql)
    pavilo_add_benchmark_program(pavilo_bench_dataset_apply
        ${CMAKE_CURRENT_LIST_DIR}/dataset_apply_bench.cpp)
    target_link_libraries(pavilo_bench_dataset_apply PRIVATE pavilo_platform_dataset
        pavilo_bench_apply_support)
endif()

# Cancelling and merging many pending changes of a client dataset.
pavilo_add_benchmark_program(pavilo_bench_dataset_changes
    ${CMAKE_CURRENT_LIST_DIR}/dataset_changes_bench.cpp)
target_link_libraries(pavilo_bench_dataset_changes PRIVATE pavilo_platform_dataset
    benchmark::benchmark)
