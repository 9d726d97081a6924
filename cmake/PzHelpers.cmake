# pz_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable, registered test by test with CTest.
function(pz_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT PZ_STRICT_SOURCES)
    foreach(src ${T_SOURCES})
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        message(WARNING "${name}: ${src} does not exist yet; the test is left out")
        return()
      endif()
    endforeach()
  endif()
  add_executable(${name} ${T_SOURCES})
  pz_include_root(${name} tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    PZ_DATA_DIR="${PZ_DATA_DIR}"
    PZ_SHARED_DIR="${PZ_SHARED_DIR}")
  # scripts/test sets SDL_VIDEODRIVER=dummy, SDL_AUDIODRIVER=dummy and ALSOFT_DRIVERS=null for
  # every test; the engine's headless runs need no device anyway.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# pz_add_bench(NAME SOURCES a.cpp LIBS lib1)
function(pz_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  pz_include_root(${name} tests bench)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE PZ_DATA_DIR="${PZ_DATA_DIR}")
endfunction()

# Adds engine/<dir> or tests/<dir> when it has a CMakeLists.txt, so subsystems can land one at a time.
function(pz_add_subdirs)
  foreach(dir ${ARGN})
    if(dir IN_LIST PZ_SKIP_DIRS)
      message(STATUS "leaving out ${dir} (PZ_SKIP_DIRS)")
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# pz_include_root(TARGET DIR...): TARGET's headers are reached as "DIR/x.h" through a folder of its
# own in the build tree that holds DIR alone. A library then sees another library's headers only by
# linking it, so every dependency between them is declared where the build can check it.
function(pz_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(dir ${ARGN})
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
