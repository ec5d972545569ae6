# The engine's and the game's folders form layers: a folder includes headers of its own layer and
# lower ones only, the engine includes nothing of the game, and only the play tools (game/tools) know
# a host. Run as `cmake -DROOT=<source dir> -P layers.cmake`; it lists every include that reaches up,
# and every folder (or file beside the folders) that no layer names, and fails when there is one.
# The libraries of CMakeLists.txt follow the same layers; their link checks catch a call that reaches
# up without an include (a declaration made low and defined high).

# Lowest first; folders of one layer may include each other.
set(engine_layers
  "math"
  # The bus is the core's messaging: components name their handlers through it, it logs through the
  # core's log.
  "core events"
  "storage tween audio"
  "drawing"
  "world ui"
  "hosts")
set(game_layers
  "core"
  "config analytics"
  "persistence"
  "board"
  "input gameplay camera"
  "ui tutorial audio"
  "content"
  "flow replay"
  "tools")

function(rank_layers side)
  set(rank 0)
  foreach(layer IN LISTS ARGN)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      set(rank_${side}_${folder} ${rank} PARENT_SCOPE)
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
endfunction()
rank_layers(engine ${engine_layers})
rank_layers(game ${game_layers})

set(faults "")

# Every file sits in a folder some layer names.
foreach(side engine game)
  file(GLOB entries RELATIVE "${ROOT}/${side}" "${ROOT}/${side}/*")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${ROOT}/${side}/${entry}")
      if(NOT DEFINED rank_${side}_${entry})
        string(APPEND faults "  ${side}/${entry}/: a folder no layer names (add it to tests/layers.cmake)\n")
      endif()
    else()
      string(APPEND faults "  ${side}/${entry}: a file outside the layers' folders\n")
    endif()
  endforeach()
endforeach()

# `side` and `from` name the including file's folder; each include of "engine/..." or "game/..." is
# checked against its rank.
foreach(side engine game)
  file(GLOB_RECURSE files "${ROOT}/${side}/*.h" "${ROOT}/${side}/*.cpp")
  foreach(path IN LISTS files)
    file(RELATIVE_PATH rel "${ROOT}" "${path}")
    string(REGEX REPLACE "^${side}/([^/]+)/.*" "\\1" from "${rel}")
    if(NOT DEFINED rank_${side}_${from})
      continue()
    endif()
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"(engine|game)/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE ".*\"(engine|game)/([^/\"]+)/.*" "\\1;\\2" target "${line}")
      list(GET target 0 to_side)
      list(GET target 1 to)
      if(NOT DEFINED rank_${to_side}_${to})
        string(APPEND faults "  ${rel}: ${line} (a folder no layer names)\n")
      elseif(side STREQUAL "engine" AND to_side STREQUAL "game")
        string(APPEND faults "  ${rel}: ${line} (the engine knows nothing of the game)\n")
      elseif(side STREQUAL to_side AND rank_${to_side}_${to} GREATER rank_${side}_${from})
        string(APPEND faults "  ${rel}: ${line}\n")
      elseif(side STREQUAL "game" AND to_side STREQUAL "engine" AND NOT from STREQUAL "tools"
             AND line MATCHES "\"engine/hosts/")
        string(APPEND faults "  ${rel}: ${line} (only game/tools may know the hosts)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "includes that break the layers:\n${faults}")
endif()
message(STATUS "layers hold")
