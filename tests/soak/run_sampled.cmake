# The soaks' one run of the game: RUN_SCRIPT (a file in WORK_DIR) headless at 540x960, sampled
# every EVERY seconds into WORK_DIR/samples.csv, against SERVER when set, under RUNNER when set
# (an emulator in a cross build). A failed run stops with its log; RUN_NAME names it there.
set(server_options)
if(SERVER)
  set(server_options --server ${SERVER})
endif()
execute_process(COMMAND ${RUNNER} ${TOOTHFAIRY} --headless --size 540x960 --data-dir data ${server_options}
                        --sample samples.csv --sample-every ${EVERY} --script ${RUN_SCRIPT}
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${WORK_DIR}/log.txt "${out}${err}")
if(NOT status EQUAL 0)
  message("${out}")
  message(FATAL_ERROR "${RUN_NAME} failed (status ${status}; the log is ${WORK_DIR}/log.txt)")
endif()
set(CSV ${WORK_DIR}/samples.csv)
