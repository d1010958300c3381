# Copies the resource tree beside the binary and removes files that left the source tree,
# so a renamed or converted resource (a PNG that became an SVG) is not found in its old form.
# Usage: cmake -DSOURCE=<dir> -DDESTINATION=<dir> -DKEEP=<names made at build time> -P SyncResources.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE built RELATIVE ${DESTINATION} ${DESTINATION}/*)
foreach(path IN LISTS built)
  get_filename_component(name ${path} NAME)
  if(NOT EXISTS ${SOURCE}/${path} AND NOT name IN_LIST KEEP)
    file(REMOVE ${DESTINATION}/${path})
  endif()
endforeach()
file(COPY ${SOURCE}/ DESTINATION ${DESTINATION})
