# Precompiled headers for the program's libraries: the Qt and standard headers that nearly every
# source includes, parsed once per build instead of once per source (most of a source's compile time
# under the sanitizers). Two headers, in src/pch/: one for the windowless libraries, which see only
# Qt Core, and one for the libraries of windows. Each is built by a small library of its own and
# reused by the libraries of its kind; ccache caches the sources built with it because the launcher
# accepts the header's defines and time macros (CCACHE_SLOPPINESS, CMakeLists.txt).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/Empty.cpp CONTENT "// The source of the precompiled headers' own libraries: empty.\n")

function(vek_pch_library name header)
  add_library(${name} STATIC ${CMAKE_BINARY_DIR}/pch/Empty.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} project_options)
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src/pch/${header})
endfunction()

# vek_program_pch(CORE <targets>... WIDGETS <targets>...): the libraries that reuse each header
# (a name that is not a target of this build is passed over).
function(vek_program_pch)
  cmake_parse_arguments(P "" "" "CORE;WIDGETS" ${ARGN})
  if(P_CORE)
    vek_pch_library(vek_pch_core ProgramPchCore.h Qt6::Core)
  endif()
  if(P_WIDGETS)
    vek_pch_library(vek_pch_widgets ProgramPchWidgets.h Qt6::Widgets)
  endif()
  foreach(kind CORE WIDGETS)
    string(TOLOWER ${kind} lower)
    foreach(target ${P_${kind}})
      if(TARGET ${target})
        target_precompile_headers(${target} REUSE_FROM vek_pch_${lower})
      endif()
    endforeach()
  endforeach()
endfunction()
