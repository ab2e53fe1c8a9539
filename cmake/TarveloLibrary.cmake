# tarvelo_library(NAME [LINK targets...] [OPTIONAL targets...])
# A library made of every source in the calling folder; files added later are picked up at the
# next build without touching this list. OPTIONAL targets are linked when they exist.
function(tarvelo_library name)
  cmake_parse_arguments(ARG "" "" "LINK;OPTIONAL" ${ARGN})
  foreach(optional ${ARG_OPTIONAL})
    if(TARGET ${optional})
      list(APPEND ARG_LINK ${optional})
    endif()
  endforeach()
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()
