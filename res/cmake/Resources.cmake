# Rules that turn one resource source into its runtime file(s) under ${TOOTHFAIRY_RES_DIR}.
# Each rule is an add_custom_command with its inputs as DEPENDS, so only changed sources are
# rebuilt; every output joins the `resources` target. Paths: SRC is a source file, REL the
# runtime path relative to the resource root (the name the game uses). Tools run by path
# ($<TARGET_FILE:...>): in a cross build they are the native build's, never emulated.

find_program(RSVG_CONVERT rsvg-convert)
find_program(SOX sox)
find_program(LAME lame)
foreach(tool RSVG_CONVERT SOX LAME)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} not found: the resource build needs librsvg2-bin, sox and lame (scripts/install-deps.sh)")
  endif()
endforeach()

set(TOOTHFAIRY_RES_WORK ${CMAKE_BINARY_DIR}/res-work)
set(TOOTHFAIRY_RES_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})

function(_toothfairy_output out)
  set_property(GLOBAL APPEND PROPERTY TOOTHFAIRY_RESOURCE_OUTPUTS ${out})
  get_filename_component(dir ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
endfunction()

# An editor layout, checked with the engine's reader; its pictures must have sources in res/.
# Pictures drawn by a generator (toothfairy_add_generated_pictures) count as sources too.
function(toothfairy_add_layout src rel)
  set(out ${TOOTHFAIRY_RES_DIR}/${rel})
  get_property(gen_dirs GLOBAL PROPERTY TOOTHFAIRY_GENERATED_PICTURE_DIRS)
  get_property(gen_svgs GLOBAL PROPERTY TOOTHFAIRY_GENERATED_PICTURES)
  set(picture_args --pictures ${TOOTHFAIRY_RES_SOURCE})
  foreach(dir ${gen_dirs})
    list(APPEND picture_args --pictures ${dir})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND $<TARGET_FILE:layoutc> ${picture_args} ${src} ${out}
    DEPENDS ${src} layoutc ${gen_svgs}
    COMMENT "Layout ${rel}" VERBATIM)
  _toothfairy_output(${out})
endfunction()

# An SVG picture rendered at design units (1 unit = 1 pixel) to any output file.
function(toothfairy_render_svg src out comment)
  get_filename_component(dir ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(OUTPUT ${out}
    COMMAND ${RSVG_CONVERT} --format png --output ${out}.tmp ${src}
    COMMAND ${CMAKE_COMMAND} -E rename ${out}.tmp ${out}
    DEPENDS ${src}
    COMMENT "${comment}" VERBATIM)
endfunction()

# An SVG picture of the runtime tree.
function(toothfairy_add_svg src rel)
  set(out ${TOOTHFAIRY_RES_DIR}/${rel})
  toothfairy_render_svg(${src} ${out} "Picture ${rel}")
  _toothfairy_output(${out})
endfunction()

# A family of pictures drawn by a generator tool: `tool OUT_DIR` writes the SVG sources of the
# runtime pictures RELS (paths without ".png") under OUT_DIR, and each is rendered into the
# runtime tree. Call it before the layouts that name these pictures are added.
function(toothfairy_add_generated_pictures tool)
  set(gen_dir ${TOOTHFAIRY_RES_WORK}/generated/${tool})
  set(svgs)
  foreach(rel ${ARGN})
    list(APPEND svgs ${gen_dir}/${rel}.svg)
  endforeach()
  add_custom_command(OUTPUT ${svgs}
    COMMAND $<TARGET_FILE:${tool}> ${gen_dir}
    DEPENDS ${tool}
    COMMENT "Pictures drawn by ${tool}" VERBATIM)
  foreach(rel ${ARGN})
    toothfairy_add_svg(${gen_dir}/${rel}.svg ${rel}.png)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TOOTHFAIRY_GENERATED_PICTURE_DIRS ${gen_dir})
  set_property(GLOBAL APPEND PROPERTY TOOTHFAIRY_GENERATED_PICTURES ${svgs})
endfunction()

# A file used as it is.
function(toothfairy_add_copy src rel)
  set(out ${TOOTHFAIRY_RES_DIR}/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out}
    DEPENDS ${src}
    COMMENT "Copy ${rel}" VERBATIM)
  _toothfairy_output(${out})
endfunction()

# A property list (particles, language tables), checked; a particle's texture must have a source.
function(toothfairy_add_plist src rel)
  set(out ${TOOTHFAIRY_RES_DIR}/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND $<TARGET_FILE:plistc> --pictures ${TOOTHFAIRY_RES_SOURCE} ${src} ${out}
    DEPENDS ${src} plistc
    COMMENT "Property list ${rel}" VERBATIM)
  _toothfairy_output(${out})
endfunction()

# A sound effect: the recipe file holds sox effect arguments (see docs/resources.md), synthesised
# to WAV and encoded as MP3.
function(toothfairy_add_sound recipe rel)
  set(out ${TOOTHFAIRY_RES_DIR}/${rel})
  string(MAKE_C_IDENTIFIER ${rel} id)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DRECIPE=${recipe} -DOUT=${out} -DWAV=${TOOTHFAIRY_RES_WORK}/${id}.wav
            -DSOX=${SOX} -DLAME=${LAME} -P ${TOOTHFAIRY_RES_SCRIPTS}/SynthSound.cmake
    DEPENDS ${recipe} ${TOOTHFAIRY_RES_SCRIPTS}/SynthSound.cmake ${TOOTHFAIRY_RES_SCRIPTS}/SoundLevels.cmake
    COMMENT "Sound ${rel}" VERBATIM)
  _toothfairy_output(${out})
endfunction()

# A skeleton from a rig description and its part pictures: REL_DIR/NAME_ske.json, NAME_tex.json
# and the atlas picture NAME_tex.png.
function(toothfairy_add_skeleton rig parts_dir name rel_dir)
  set(out_dir ${TOOTHFAIRY_RES_DIR}/${rel_dir})
  string(MAKE_C_IDENTIFIER ${rel_dir}/${name} id)
  set(atlas_svg ${TOOTHFAIRY_RES_WORK}/${id}_tex.svg)
  file(GLOB parts CONFIGURE_DEPENDS ${parts_dir}/*.svg)
  file(MAKE_DIRECTORY ${TOOTHFAIRY_RES_WORK})
  add_custom_command(OUTPUT ${out_dir}/${name}_ske.json ${out_dir}/${name}_tex.json ${atlas_svg}
    COMMAND $<TARGET_FILE:skelgen> ${rig} ${parts_dir} ${out_dir} ${name} ${atlas_svg}
    DEPENDS ${rig} ${parts} skelgen
    COMMENT "Skeleton ${rel_dir}/${name}" VERBATIM)
  add_custom_command(OUTPUT ${out_dir}/${name}_tex.png
    COMMAND ${RSVG_CONVERT} --format png --output ${out_dir}/${name}_tex.png.tmp ${atlas_svg}
    COMMAND ${CMAKE_COMMAND} -E rename ${out_dir}/${name}_tex.png.tmp ${out_dir}/${name}_tex.png
    DEPENDS ${atlas_svg}
    COMMENT "Atlas ${rel_dir}/${name}_tex.png" VERBATIM)
  _toothfairy_output(${out_dir}/${name}_ske.json)
  _toothfairy_output(${out_dir}/${name}_tex.json)
  _toothfairy_output(${out_dir}/${name}_tex.png)
endfunction()

# The folder convention: every source under `root` becomes the runtime file of the same relative
# path, its kind told by its extension. A folder holding NAME.rig.json is a skeleton; its parts/
# pictures go into the atlas only.
function(toothfairy_add_resource_tree root)
  file(GLOB_RECURSE rigs CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.rig.json)
  set(part_dirs)
  foreach(rig ${rigs})
    get_filename_component(dir ${rig} DIRECTORY)
    get_filename_component(file ${rig} NAME)
    string(REGEX REPLACE "\\.rig\\.json$" "" name ${file})
    toothfairy_add_skeleton(${root}/${rig} ${root}/${dir}/parts ${name} ${dir})
    list(APPEND part_dirs ${dir}/parts/)
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${root}
    ${root}/*.csb ${root}/*.svg ${root}/*.png ${root}/*.jpg ${root}/*.plist ${root}/*.xml ${root}/*.sound)
  foreach(rel ${sources})
    if(rel MATCHES "^cmake/")
      continue()
    endif()
    set(is_part FALSE)
    foreach(pd ${part_dirs})
      string(FIND ${rel} ${pd} at)
      if(at EQUAL 0)
        set(is_part TRUE)
      endif()
    endforeach()
    if(is_part)
      continue()
    endif()
    set(src ${root}/${rel})
    if(rel MATCHES "\\.csb$")
      toothfairy_add_layout(${src} ${rel})
    elseif(rel MATCHES "\\.svg$")
      string(REGEX REPLACE "\\.svg$" ".png" out ${rel})
      toothfairy_add_svg(${src} ${out})
    elseif(rel MATCHES "\\.(plist|xml)$")
      toothfairy_add_plist(${src} ${rel})
    elseif(rel MATCHES "\\.sound$")
      string(REGEX REPLACE "\\.sound$" ".mp3" out ${rel})
      toothfairy_add_sound(${src} ${out})
    else()
      toothfairy_add_copy(${src} ${rel})
    endif()
  endforeach()
endfunction()
