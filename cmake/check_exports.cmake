# cmake -DLIBRARY=<shared object> "-DEXPORTS=<a;b>" -P check_exports.cmake
# Fails unless the library's defined dynamic symbols are exactly EXPORTS.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND nm -D --defined-only --format=just-symbols ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" found "${listing}")
list(FILTER found EXCLUDE REGEX "^$")
list(SORT found)
set(expected ${EXPORTS})
list(SORT expected)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${LIBRARY} exports [${found}], expected [${expected}]")
endif()
