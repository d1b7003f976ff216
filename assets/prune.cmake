# Removes from the built asset folder every file the build no longer makes (a picture dropped
# from the manifest, a shape dropped from variants.json), so the folder holds only what the game
# reads: cmake -DDIR=<asset folder> -DLIST=<file of the outputs, one a line> -P prune.cmake
cmake_minimum_required(VERSION 3.20)
file(STRINGS "${LIST}" keep)
file(GLOB_RECURSE present LIST_DIRECTORIES false "${DIR}/*")
foreach(path IN LISTS present)
  if(NOT path IN_LIST keep)
    message(STATUS "assets: removing ${path}, which the build no longer makes")
    file(REMOVE "${path}")
  endif()
endforeach()
