# Small helpers so that a new test, fuzz target or benchmark is a few lines.

set(QM_SHARED_DIR "${CMAKE_SOURCE_DIR}/../shared" CACHE PATH "Shared folder with the real-file corpus")

# Stops at an argument a helper does not know (a misspelt keyword would otherwise drop
# what follows it without a word).
function(qm_reject_unparsed helper)
  if(ARGN)
    message(FATAL_ERROR "${helper}: unknown arguments: ${ARGN}")
  endif()
endfunction()

# Adds every child folder of `dir` that has a CMakeLists.txt.
function(qm_add_children dir)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${child}")
      add_subdirectory("${child}" "${CMAKE_BINARY_DIR}/${rel}")
    endif()
  endforeach()
endfunction()

# A test program that runs in its build folder and knows the source tree and the shared corpus.
function(qm_test_program name labels)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;FRAMEWORK" ${ARGN})
  qm_reject_unparsed(${CMAKE_CURRENT_FUNCTION} ${A_UNPARSED_ARGUMENTS})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_FRAMEWORK} ${A_LIBS})
  target_compile_definitions(${name} PRIVATE
    QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QM_SHARED_DIR="${QM_SHARED_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qm_add_gtest(name SOURCES ... LIBS ... [LABELS ...])
function(qm_add_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  qm_reject_unparsed(${CMAKE_CURRENT_FUNCTION} ${A_UNPARSED_ARGUMENTS})
  qm_test_program(${name} "${A_LABELS}" SOURCES ${A_SOURCES} LIBS ${A_LIBS}
    FRAMEWORK GTest::gtest_main GTest::gmock)
endfunction()

# qm_add_qtest(name SOURCES ... LIBS ...): a Qt Test program on the offscreen platform.
function(qm_add_qtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  qm_reject_unparsed(${CMAKE_CURRENT_FUNCTION} ${A_UNPARSED_ARGUMENTS})
  qm_test_program(${name} "gui;${A_LABELS}" SOURCES ${A_SOURCES} LIBS ${A_LIBS}
    FRAMEWORK Qt6::Test Qt6::Widgets)
endfunction()

# qm_add_fuzzer(name SOURCES ... LIBS ... CORPUS dir...)
# Always builds `name_replay`, which runs every file of the seed folders through the
# target once, as a test; with QM_FUZZ it also builds the libFuzzer program `name`.
function(qm_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  qm_reject_unparsed(${CMAKE_CURRENT_FUNCTION} ${A_UNPARSED_ARGUMENTS})
  add_executable(${name}_replay ${A_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${A_LIBS})
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${A_CORPUS})
  set_tests_properties(${name}_replay PROPERTIES LABELS "fuzz" TIMEOUT 900)
  if(QM_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

# qm_add_bench(name SOURCES ... LIBS ...): never part of the test run.
function(qm_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  qm_reject_unparsed(${CMAKE_CURRENT_FUNCTION} ${A_UNPARSED_ARGUMENTS})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_compile_definitions(${name} PRIVATE QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QM_SHARED_DIR="${QM_SHARED_DIR}")
endfunction()
