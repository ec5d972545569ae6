# The game's folders form layers: a folder includes headers of its own layer and lower ones only,
# the engine includes nothing of the game, and only the play tools (game/tools) know a host. Run as `cmake -DROOT=<source dir> -P layers.cmake`;
# it lists every include that reaches up and fails when there is one.
set(layers
  "core"
  "config analytics"
  "persistence"
  "board"
  "input gameplay camera"
  "ui tutorial audio"
  "content"
  "flow"
  "tools")
set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults "")
file(GLOB_RECURSE game_files "${ROOT}/game/*.h" "${ROOT}/game/*.cpp")
foreach(path IN LISTS game_files)
  file(RELATIVE_PATH rel "${ROOT}" "${path}")
  string(REGEX REPLACE "^game/([^/]+)/.*" "\\1" from "${rel}")
  if(NOT DEFINED rank_${from})
    continue()
  endif()
  if(NOT from STREQUAL "tools")
    file(STRINGS "${path}" hosts REGEX "^[ \t]*#[ \t]*include[ \t]+\"engine/platform/(headless_host|sdl/)")
    foreach(line IN LISTS hosts)
      string(APPEND faults "  ${rel}: ${line} (only game/tools may know a host)\n")
    endforeach()
  endif()
  file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"game/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE ".*\"game/([^/]+)/.*" "\\1" to "${line}")
    if(DEFINED rank_${to} AND rank_${to} GREATER rank_${from})
      string(APPEND faults "  ${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE engine_files "${ROOT}/engine/*.h" "${ROOT}/engine/*.cpp")
foreach(path IN LISTS engine_files)
  file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"game/")
  foreach(line IN LISTS includes)
    file(RELATIVE_PATH rel "${ROOT}" "${path}")
    string(APPEND faults "  ${rel}: ${line}\n")
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "includes that break the layers:\n${faults}")
endif()
message(STATUS "layers hold")
