# folian_add_test(NAME SOURCES ... LIBS ...)
# A Qt Test executable run headless by CTest, with throwaway settings and
# sanitizer options that silence only the toolkit's own leaks.
function(folian_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    FOLIAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FOLIAN_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;ASAN_OPTIONS=detect_leaks=1")
endfunction()

# folian_add_fuzzer(NAME SOURCES ... LIBS ... CORPUS dir... [SECONDS n] [FLAGS ...])
# Built only with FOLIAN_FUZZ; CTest runs each target for a short bounded time
# with FLAGS (a dictionary, -max_len=...) before the corpus folders.
function(folian_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS;FLAGS;CORPUS" ${ARGN})
  if(NOT FOLIAN_FUZZ)
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 30)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 -timeout=10 ${ARG_FLAGS} ${ARG_CORPUS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    LABELS fuzz)
endfunction()
