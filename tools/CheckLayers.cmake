# Fails when a source includes a folder of a higher layer, or when SQLite is called or SQL text
# written outside the catalogue's storage folder. The layers are the table in README.md's
# "Layout" section, lowest first; a folder of src/ the table does not name belongs to the row
# that says "every folder not named" (the screens), or to the top layer without such a row.
# Sources directly in src/ (main.cpp) belong to the top layer. A screen folder includes another
# screen folder only through its ports: headers directly in that folder named *Screens.h or
# *Screen.h, which open its screens and say what they need.
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Rows of the layer table: "| name | `src/a` `src/b` |", and the row of the unnamed folders.
file(STRINGS ${SOURCE_DIR}/README.md table REGEX "^\\|[^|]+\\|(.*`src/| *every folder not named)")
set(rank 0)
foreach(row ${table})
  if(row MATCHES "^\\|[^|]+\\| *every folder not named")
    set(unnamed_rank ${rank})
  endif()
  string(REGEX MATCHALL "`src/[A-Za-z0-9_.-]+`" folders "${row}")
  foreach(folder ${folders})
    string(REGEX REPLACE "`src/([^`]+)`" "\\1" folder "${folder}")
    set(rank_of_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
if(rank LESS 2)
  message(FATAL_ERROR "no layer table found in ${SOURCE_DIR}/README.md")
endif()
set(top_rank ${rank})
if(NOT DEFINED unnamed_rank)
  set(unnamed_rank ${top_rank})
endif()

function(layer_rank folder out)
  if(folder STREQUAL "")
    set(${out} ${top_rank} PARENT_SCOPE)
  elseif(DEFINED rank_of_${folder})
    set(${out} ${rank_of_${folder}} PARENT_SCOPE)
  else()
    set(${out} ${unnamed_rank} PARENT_SCOPE)
  endif()
endfunction()

# SQL text: a string literal (or raw string) that opens with a statement's first words, in upper
# or lower case. Capitalised words ("Select all", "Create Title", "Delete from Collection") are
# UI texts and never match. Lines opening a literal with a statement word are read first; each
# statement's pattern then decides (one pattern alone would pass CMake's limit of groups).
set(sql_opening "\"([A-Za-z_]*\\()?(SELECT|INSERT|UPDATE|DELETE|CREATE|PRAGMA|select|insert|update|delete|create|pragma)[ \"]")
set(sql_statements
  "SELECT (DISTINCT )?[A-Za-z0-9_.*()]+( *,| FROM | AS )"
  "SELECT [A-Za-z_]+\\("
  "SELECT +\""
  "INSERT (OR [A-Z]+ )?INTO "
  "UPDATE [A-Za-z0-9_]+ SET "
  "DELETE FROM [A-Za-z0-9_]"
  "CREATE (TEMP |TEMPORARY |UNIQUE )?(TABLE|INDEX|VIEW|TRIGGER) "
  "PRAGMA [A-Za-z_]+")
set(sql_patterns "")
foreach(statement ${sql_statements})
  string(TOLOWER "${statement}" lower)
  list(APPEND sql_patterns "\"([A-Za-z_]*\\()?${statement}" "\"([A-Za-z_]*\\()?${lower}")
endforeach()

# Upward includes and screen includes past a port still to be removed, one "source -> include" a line. The list only shrinks:
# an include that is not on it fails, and an entry that no longer occurs is reported.
set(known "")
if(EXISTS ${SOURCE_DIR}/tools/layer-exceptions.txt)
  file(STRINGS ${SOURCE_DIR}/tools/layer-exceptions.txt known REGEX "^src/")
endif()
set(seen "")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults "")
foreach(source ${sources})
  string(REGEX REPLACE "^src/([^/]+)/.*" "\\1" folder "${source}")
  if(folder STREQUAL source)
    set(folder "")
  endif()
  layer_rank("${folder}" own)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT included MATCHES "^([A-Za-z0-9_.-]+)/")
      continue()
    endif()
    set(target ${CMAKE_MATCH_1})
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${target})
      continue()
    endif()
    layer_rank(${target} theirs)
    set(fault "")
    if(theirs GREATER own)
      set(fault "of a higher layer")
    elseif(own EQUAL unnamed_rank AND theirs EQUAL unnamed_rank AND NOT folder STREQUAL ""
           AND NOT target STREQUAL folder AND NOT included MATCHES "^[^/]+/[^/]+Screens?\\.h$")
      set(fault "of screen folder ${target}, which is not its port (${target}/*Screens.h, *Screen.h)")
    endif()
    if(fault)
      if("${source} -> ${included}" IN_LIST known)
        list(APPEND seen "${source} -> ${included}")
        continue()
      endif()
      string(APPEND faults "  ${source} includes \"${included}\" ${fault}\n")
    endif()
  endforeach()
  if(NOT folder STREQUAL "database")
    file(STRINGS ${SOURCE_DIR}/${source} sqlite REGEX "sqlite3")
    if(sqlite)
      string(APPEND faults "  ${source} uses SQLite outside src/database\n")
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} openings REGEX "${sql_opening}")
    foreach(line ${openings})
      foreach(pattern ${sql_patterns})
        if(line MATCHES "${pattern}")
          string(STRIP "${line}" line)
          string(APPEND faults "  ${source} holds SQL text outside src/database: ${line}\n")
          break()
        endif()
      endforeach()
    endforeach()
  endif()
endforeach()

foreach(entry ${known})
  if(NOT entry IN_LIST seen)
    message(STATUS "Layer check: no longer needed in tools/layer-exceptions.txt: ${entry}")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "Layer check failed:\n${faults}")
endif()
list(LENGTH sources count)
message(STATUS "Layer check: ${count} sources keep to their layers")
