# A soak: the game led to one scene by SCRIPT, left there for SECONDS of game time with memory
# samples every EVERY seconds, then the samples checked for flatness (check_flat.cmake).
#
#   cmake -DTOOTHFAIRY=path -DSCRIPT=tests/soak/show.txt -DSCENE=8 -DSECONDS=180 -DEVERY=5
#         -DWARMUP=20 -DWORK_DIR=dir [-DSERVER=url] [-DCHECK_RSS=ON] [-DRUNNER=emulator] -P tests/soak/soak.cmake
#
# WORK_DIR gets the script with its wait (soak.txt), a fresh data directory and samples.csv.
foreach(var TOOTHFAIRY SCRIPT SCENE SECONDS EVERY WARMUP WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "soak.cmake: ${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR}/data)
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${SCRIPT} way)
file(WRITE ${WORK_DIR}/soak.txt "${way}\n# The soak itself.\nwait ${SECONDS}\nexpect scene ${SCENE}\n")
set(RUN_SCRIPT soak.txt)
set(RUN_NAME "the soak's run")
include(${CMAKE_CURRENT_LIST_DIR}/run_sampled.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/check_flat.cmake)
