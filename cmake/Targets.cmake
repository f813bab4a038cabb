# The targets the build defines and their sources, for the functions that go over all of them once
# every target exists (MocPch.cmake, SourceBatches.cmake).
include_guard(GLOBAL)

# Every target defined in the folder `dir` and the folders under it.
function(vek_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vek_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets of the whole build that compile sources (executables and libraries).
function(vek_compiling_targets out)
  vek_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(compiling "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND compiling ${target})
    endif()
  endforeach()
  set(${out} ${compiling} PARENT_SCOPE)
endfunction()

# A target's sources by their absolute paths, in the target's order, without generator expressions.
function(vek_target_source_paths target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(paths "")
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    list(APPEND paths ${source})
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()
