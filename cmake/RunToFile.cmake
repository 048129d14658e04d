# Runs PROGRAM with the ;-separated ARGS and writes what it prints to OUTPUT; a failing
# run fails the build. Used as: cmake -DPROGRAM=... -DARGS=... -DOUTPUT=... -P RunToFile.cmake
execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${PROGRAM} ${ARGS} failed: ${status}")
endif()
