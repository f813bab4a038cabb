# Every target the build defines, in the folder `dir` and the folders under it, for the functions that
# go over all of them once every target exists (MocPch.cmake, SourceBatches.cmake).
include_guard(GLOBAL)

function(vek_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vek_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
