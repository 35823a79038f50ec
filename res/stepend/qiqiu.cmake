# The five balloons of the step-end celebration: one picture (qiqiu.svg.in) in five colours,
# each with a picture of its own, rendered to stepend/qiqiu1.png … stepend/qiqiu5.png.
set(_balloon_dir ${CMAKE_CURRENT_BINARY_DIR}/stepend)
#            body     light    dark     picture fill
set(_qiqiu1 "#ff9ec7" "#ffd6e8" "#b84a7a" "#ffffff")  # pink, a heart
set(_qiqiu2 "#ffd35e" "#fff2b8" "#b7852a" "#ffffff")  # gold, a star
set(_qiqiu3 "#8fe3c4" "#d2f8ea" "#3a8f72" "#ffffff")  # mint, three dots
set(_qiqiu4 "#8cc4ff" "#d4eaff" "#3a6fb8" "#fff2b8")  # sky, a moon
set(_qiqiu5 "#c6a0ff" "#ebdcff" "#6e4ab8" "#ffffff")  # lilac, a flower
set(_decal1 "<path d='M50 78 C34 66 34 50 44 48 C48 47 50 51 50 54 C50 51 52 47 56 48 C66 50 66 66 50 78 Z'/>")
set(_decal2 "<path d='M50 40 L55.3 51.2 67.6 52.6 58.5 61 61 73.2 50 67 39 73.2 41.5 61 32.4 52.6 44.7 51.2 Z'/>")
set(_decal3 "<circle cx='38' cy='66' r='6'/><circle cx='60' cy='52' r='6'/><circle cx='64' cy='76' r='5'/>")
set(_decal4 "<path d='M58 42 C42 44 36 62 44 74 C52 84 66 82 70 74 C58 76 48 66 50 56 C51 50 54 45 58 42 Z'/>")
set(_decal5 "<circle cx='50' cy='50' r='7'/><circle cx='62' cy='58' r='7'/><circle cx='58' cy='72' r='7'/><circle cx='42' cy='72' r='7'/><circle cx='38' cy='58' r='7'/><circle cx='50' cy='62' r='6' fill='#ffe17a'/>")
foreach(k RANGE 1 5)
  list(GET _qiqiu${k} 0 BODY)
  list(GET _qiqiu${k} 1 LIGHT)
  list(GET _qiqiu${k} 2 DARK)
  list(GET _qiqiu${k} 3 DECAL_FILL)
  set(DECAL "${_decal${k}}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/qiqiu.svg.in ${_balloon_dir}/qiqiu${k}.svg @ONLY)
  toothfairy_add_svg(${_balloon_dir}/qiqiu${k}.svg stepend/qiqiu${k}.png)
endforeach()
