# A short walking soak: tools/soak/walk.py's walk through every scene WALKS times, sampled
# every EVERY seconds, then every sample after WARMUP seconds checked for flatness.
#
#   cmake -DTOOTHFAIRY=path [-DRUNNER=emulator] -DWALKS=10 -DEVERY=5 -DWARMUP=120 -DWORK_DIR=dir [-DSERVER=url]
#         [-DCHECK_RSS=ON] -P tests/soak/walk.cmake
foreach(var TOOTHFAIRY WALKS EVERY WARMUP WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "walk.cmake: ${var} is not set")
  endif()
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/../../tools/soak/walk.py ${WALKS} walk.txt
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "walk.py failed (status ${status})")
endif()
set(RUN_SCRIPT walk.txt)
set(RUN_NAME "the walk")
include(${CMAKE_CURRENT_LIST_DIR}/run_sampled.cmake)
set(SCENE any)
include(${CMAKE_CURRENT_LIST_DIR}/check_flat.cmake)
