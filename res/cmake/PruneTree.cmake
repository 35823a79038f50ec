# Removes from the runtime tree every file that no resource rule makes any more (its source
# was deleted or renamed), so that the game never loads a stale file. Files still being
# written by a rule (".tmp") are left alone.
#   cmake -DTREE=<runtime tree> -DLIST=<file of expected paths, one a line> -P PruneTree.cmake
file(STRINGS ${LIST} expected)
file(GLOB_RECURSE present LIST_DIRECTORIES false ${TREE}/*)
foreach(path ${present})
  if(path MATCHES "\\.tmp$")
    continue()
  endif()
  list(FIND expected ${path} at)
  if(at EQUAL -1)
    message(STATUS "Removing ${path}: no source makes it any more")
    file(REMOVE ${path})
  endif()
endforeach()
