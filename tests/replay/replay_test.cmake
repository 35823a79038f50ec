# Plays SCRIPT headless at 540x960 from a fresh data folder, recording the frames of each
# measure into WORK, then replays them all (CHECK). RUNNER, when set, runs both (an emulator).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${RUNNER} ${TOOTHFAIRY} --headless --size 540x960 --data-dir ${WORK}/data
                        --record-draws ${WORK} --script ${SCRIPT}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the recording run failed (${status}):\n${err}")
endif()
execute_process(COMMAND ${RUNNER} ${CHECK} ${WORK} 3 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a replayed draw list differs from the game's frame")
endif()

# A measure's name only ever names a file in the folder.
file(WRITE ${WORK}/escape.txt "measure ../escape 1\nmeasure ok 1\n")
execute_process(COMMAND ${RUNNER} ${TOOTHFAIRY} --headless --size 540x960 --data-dir ${WORK}/data
                        --record-draws ${WORK}/inner --script ${WORK}/escape.txt
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(status EQUAL 0 OR NOT out MATCHES "cannot record the draws of '../escape'")
  message(FATAL_ERROR "a measure named ../escape was not refused")
endif()
if(EXISTS ${WORK}/escape.draws OR NOT EXISTS ${WORK}/inner/ok.draws)
  message(FATAL_ERROR "the draw lists went elsewhere than ${WORK}/inner")
endif()
