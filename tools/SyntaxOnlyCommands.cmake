# Writes to OUTPUT, one a line, the compile command of every source of compile_commands.json
# turned into a syntax-only check.
# Run as: cmake -DCOMPILE_COMMANDS=<file> -DOUTPUT=<file> -P SyntaxOnlyCommands.cmake
if(NOT COMPILE_COMMANDS OR NOT OUTPUT)
  message(FATAL_ERROR "COMPILE_COMMANDS and OUTPUT must be set")
cmake_minimum_required(VERSION 3.25)
endif()
file(READ ${COMPILE_COMMANDS} json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(lines "")
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  # Generated sources (moc) are Qt's, not ours.
  if(file MATCHES "_autogen/")
    continue()
  endif()
  string(JSON command GET "${json}" ${i} command)
  string(JSON directory GET "${json}" ${i} directory)
  string(REGEX REPLACE " -o [^ ]+" "" command "${command}")
  string(REGEX REPLACE " -c " " -fsyntax-only " command "${command}")
  string(APPEND lines "cd ${directory} && ${command}\n")
endforeach()
file(WRITE ${OUTPUT} "${lines}")
