# Runs a benchmark with its output going to a file, as `bench_x > file` does, and fails
# when the file holds a terminal's colour codes or no ratio.
execute_process(COMMAND ${BENCHMARK} --benchmark_filter=${FILTER} --benchmark_min_time=0.01
                OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${BENCHMARK} exited with ${result}")
endif()
file(READ ${OUTPUT} text)
string(ASCII 27 escape)
string(FIND "${text}" "${escape}" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "${OUTPUT} holds an escape byte at ${at}:\n${text}")
endif()
if(NOT text MATCHES "ratio")
    message(FATAL_ERROR "${OUTPUT} holds no ratio:\n${text}")
endif()
