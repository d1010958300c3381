# Checks the layer check itself on small trees that use the real README's layer table: a clean
# tree passes (SQL in src/database, UI texts that open with a statement's word, main.cpp using the
# app, a screen folder opening another through its ports); an upward include, an include of the
# screens from the core or of the app from a screen, a screen folder including another's header
# that is not a port, SQLite or SQL text outside src/database each fail and are named.
# Run as: cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT WORK_DIR)
  message(FATAL_ERROR "SOURCE_DIR and WORK_DIR must be set")
endif()

function(make_tree name)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  file(COPY ${SOURCE_DIR}/README.md DESTINATION ${tree})
  file(WRITE ${tree}/src/platform/foundation/Log.h "#pragma once\n")
  file(WRITE ${tree}/src/model/Record.h "#pragma once\n#include \"platform/foundation/Log.h\"\n")
  file(WRITE ${tree}/src/ui/Theme.h "#pragma once\n#include \"model/Record.h\"\n")
  file(WRITE ${tree}/src/sync/Sync.cpp "#include \"model/Record.h\"\n")
  file(WRITE ${tree}/src/groups/GroupsScreens.h "#pragma once\n")
  file(WRITE ${tree}/src/groups/PickerScreen.h "#pragma once\n")
  file(WRITE ${tree}/src/details/Screen.cpp "#include \"ui/Theme.h\"\n#include \"sync/Sync.h\"\n"
       "#include \"details/Screen.h\"\n#include \"groups/GroupsScreens.h\"\n#include \"groups/PickerScreen.h\"\n"
       "const char *titles[] = {\"Delete from Collection\", \"Select All\", \"Update\", \"Create Title\", \"SELECT\"};\n")
  file(WRITE ${tree}/src/database/Rows.cpp "const char *sql = \"SELECT ROWID, name FROM genres\";\n"
       "const char *more = \"select count() from persons\";\n")
  file(WRITE ${tree}/src/app/Delegate.cpp "#include \"details/Screen.h\"\n")
  file(WRITE ${tree}/src/main.cpp "#include \"app/Delegate.h\"\n#include \"details/Screen.h\"\n")
  set(tree ${tree} PARENT_SCOPE)
endfunction()

function(expect_check tree should_pass needle)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${SOURCE_DIR}/tools/CheckLayers.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(should_pass AND NOT result EQUAL 0)
    message(FATAL_ERROR "a clean tree failed the layer check:\n${out}")
  endif()
  if(NOT should_pass)
    if(result EQUAL 0)
      message(FATAL_ERROR "the layer check passed a tree with ${needle}")
    endif()
    string(FIND "${out}" "${needle}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the layer check did not name ${needle}:\n${out}")
    endif()
  endif()
endfunction()

make_tree(clean)
expect_check(${tree} TRUE "")

make_tree(upward)
file(APPEND ${tree}/src/model/Record.h "#include \"sync/Sync.h\"\n")
expect_check(${tree} FALSE "src/model/Record.h includes \"sync/Sync.h\"")

make_tree(screens)
file(WRITE ${tree}/src/settings/Store.cpp "#include \"details/Screen.h\"\n")
expect_check(${tree} FALSE "src/settings/Store.cpp includes \"details/Screen.h\"")

make_tree(sqlite)
file(WRITE ${tree}/src/sync/Rows.cpp "#include <sqlite3.h>\nint rows() { return sqlite3_step(nullptr); }\n")
expect_check(${tree} FALSE "src/sync/Rows.cpp uses SQLite outside src/database")

make_tree(app)
file(APPEND ${tree}/src/details/Screen.cpp "#include \"app/Delegate.h\"\n")
expect_check(${tree} FALSE "src/details/Screen.cpp includes \"app/Delegate.h\"")

# A screen folder's other headers, and port names that are not directly in the folder or only
# start like one, stay closed to the other screen folders.
foreach(header "groups/Chooser.h" "groups/ScreensLayout.h" "groups/parts/GroupsScreens.h")
  make_tree(port)
  file(APPEND ${tree}/src/details/Screen.cpp "#include \"${header}\"\n")
  expect_check(${tree} FALSE "src/details/Screen.cpp includes \"${header}\" of screen folder groups")
endforeach()

foreach(statement
    "SELECT name, count() FROM persons"
    "select rowid from disc_items"
    "INSERT OR REPLACE INTO groups (name) VALUES (?)"
    "UPDATE disc_items SET _notes = ?"
    "delete from watched_events where id = ?"
    "CREATE TABLE IF NOT EXISTS t (a)"
    "PRAGMA user_version")
  make_tree(sql)
  file(WRITE ${tree}/src/sync/Rows.cpp "const QString sql = QStringLiteral(\"${statement}\");\n")
  expect_check(${tree} FALSE "src/sync/Rows.cpp holds SQL text outside src/database")
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "The layer check catches upward includes, screens using the app or another's non-port header, SQLite and SQL outside the catalogue")
