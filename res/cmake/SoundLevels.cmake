# The loudness every built sound effect is levelled to, and how its level is measured; used by
# SynthSound.cmake and by the test over every built sound (tests/sound_levels.cmake).
# Levels are whole centibels (hundredths of a dB) of full scale, since CMake counts in integers.
#
# Target: -20 dB RMS over the whole effect, within 4 dB; peaks at most -1 dB. The build levels
# each effect to the target unless its peaks would then pass -2 dB (1 dB of room for what MP3
# encoding adds to a peak): such an effect, one of sharp peaks and quiet gaps (the applause),
# is raised only that far and sits lower, still within the tolerance.
set(SOUND_TARGET_RMS_CB -2000)
set(SOUND_RMS_TOLERANCE_CB 400)
set(SOUND_MAX_PEAK_CB -100)
set(SOUND_BUILD_PEAK_CB -200)

# "-12.3" -> -1230.
function(sound_db_to_cb text out_var)
  if(NOT text MATCHES "^(-?)([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "not a level in dB: '${text}'")
  endif()
  set(sign "${CMAKE_MATCH_1}")
  set(whole "${CMAKE_MATCH_2}")
  string(SUBSTRING "${CMAKE_MATCH_4}00" 0 2 frac)
  math(EXPR cb "${whole} * 100 + ${frac}")
  if(sign STREQUAL "-")
    math(EXPR cb "0 - ${cb}")
  endif()
  set(${out_var} ${cb} PARENT_SCOPE)
endfunction()

# -1230 -> "-12.30".
function(sound_cb_to_db cb out_var)
  set(sign "")
  if(cb LESS 0)
    set(sign "-")
    math(EXPR cb "0 - ${cb}")
  endif()
  math(EXPR whole "${cb} / 100")
  math(EXPR frac "${cb} % 100")
  if(frac LESS 10)
    set(frac "0${frac}")
  endif()
  set(${out_var} "${sign}${whole}.${frac}" PARENT_SCOPE)
endfunction()

# The RMS and peak level (centibels) and the length (ms) of a WAV file, as sox's stats give them.
function(sound_levels sox wav rms_var peak_var ms_var)
  execute_process(COMMAND ${sox} ${wav} -n stats RESULT_VARIABLE rc ERROR_VARIABLE stats OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${wav}: sox stats failed: ${stats}")
  endif()
  if(NOT stats MATCHES "RMS lev dB +(-?[0-9.]+)")
    message(FATAL_ERROR "${wav}: no RMS level in sox's stats (silence?):\n${stats}")
  endif()
  sound_db_to_cb(${CMAKE_MATCH_1} rms)
  if(NOT stats MATCHES "Pk lev dB +(-?[0-9.]+)")
    message(FATAL_ERROR "${wav}: no peak level in sox's stats:\n${stats}")
  endif()
  sound_db_to_cb(${CMAKE_MATCH_1} peak)
  if(NOT stats MATCHES "Length s +([0-9]+)\\.([0-9]+)")
    message(FATAL_ERROR "${wav}: no length in sox's stats:\n${stats}")
  endif()
  string(SUBSTRING "${CMAKE_MATCH_2}000" 0 3 ms)
  math(EXPR ms "${CMAKE_MATCH_1} * 1000 + ${ms}")
  set(${rms_var} ${rms} PARENT_SCOPE)
  set(${peak_var} ${peak} PARENT_SCOPE)
  set(${ms_var} ${ms} PARENT_SCOPE)
endfunction()
