# The run of a driver script as its comment lines ask: "# options: ..." adds command-line
# options; "# server: ..." runs it against the reference app server, started on a free port
# with those options and stopped afterwards (the game gets it as --server).
#
#   toothfairy_script_run(SCRIPT OPTIONS_VAR LAUNCHER_VAR)
# sets OPTIONS_VAR to the game's options and LAUNCHER_VAR to the command to put in front of
# the game (empty without a server line).
function(toothfairy_script_run script options_var launcher_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  file(STRINGS ${script} option_lines REGEX "^# options:")
  set(options)
  foreach(line ${option_lines})
    string(REGEX REPLACE "^# options:" "" line "${line}")
    separate_arguments(line_options UNIX_COMMAND "${line}")
    list(APPEND options ${line_options})
  endforeach()
  file(STRINGS ${script} server_lines REGEX "^# server:")
  set(launcher)
  if(server_lines)
    set(server_options)
    foreach(line ${server_lines})
      string(REGEX REPLACE "^# server:" "" line "${line}")
      separate_arguments(line_options UNIX_COMMAND "${line}")
      list(APPEND server_options ${line_options})
    endforeach()
    set(launcher bash ${PROJECT_SOURCE_DIR}/tools/appserver/with-server.sh $<TARGET_FILE:appserver> ${server_options} --)
    list(APPEND options --server @SERVER@)
  endif()
  set(${options_var} ${options} PARENT_SCOPE)
  set(${launcher_var} ${launcher} PARENT_SCOPE)
endfunction()
