# tarvelo_library(NAME [LINK targets...])
# A library made of every source in the calling folder; files added later are picked up at the
# next build without touching this list. Every target under LINK is a real dependency: a missing
# one stops the build instead of being skipped.
function(tarvelo_library name)
  cmake_parse_arguments(ARG "" "" "LINK;OPTIONAL" ${ARGN})
  if(DEFINED ARG_OPTIONAL OR DEFINED ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarvelo_library(${name}): name every dependency under LINK; "
                        "optional links are not supported")
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()
