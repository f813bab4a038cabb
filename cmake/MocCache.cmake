# moc through a cache of its output (cmake/moc-cache.sh.in): AUTOMOC runs moc again for every header
# with a class for it in each new build folder, about a second and a half of processor time each, the
# larger part of a build whose compiler runs all hit ccache (a clone's first build). vek_moc_cache()
# points AUTOMOC at the cached moc in every target that uses it.

include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)

function(vek_moc_cache)
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  if(NOT moc)
    get_target_property(moc Qt6::moc LOCATION)
  endif()
  find_program(VEK_SHA256SUM sha256sum)
  if(NOT moc OR NOT VEK_SHA256SUM)
    message(STATUS "moc runs without its cache (no moc location or no sha256sum)")
    return()
  endif()
  set(VEK_MOC ${moc})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/moc-cache.sh.in ${CMAKE_BINARY_DIR}/moc-cache.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
  vek_compiling_targets(targets)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-cache.sh)
    endif()
  endforeach()
endfunction()
