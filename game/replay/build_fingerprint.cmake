# Writes OUT (a header) with MERGELINE_BUILD_FINGERPRINT: 32 bits of a hash over the engine's and
# the game's sources, so two builds of the same sources (natively, in the browser) share it and a
# replay recorded by other sources says so. The header is rewritten only when the value changes.
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/game/*.h
     ${ROOT}/game/*.cpp)
list(SORT sources)
set(hashes "")
foreach(file IN LISTS sources)
  file(SHA256 ${ROOT}/${file} hash)
  string(APPEND hashes "${file}:${hash}\n")
endforeach()
string(SHA256 whole "${hashes}")
string(SUBSTRING ${whole} 0 8 value)
set(text "// Made by game/replay/build_fingerprint.cmake.\n#define MERGELINE_BUILD_FINGERPRINT 0x${value}u\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
