# AUTOMOC compiles the moc files of a target's headers in one extra source of the target,
# <target>_autogen/mocs_compilation.cpp, and that source takes the target's precompiled header like
# every other. Loading a precompiled header of 100 to 200 MB costs the compiler seconds of processor
# time, most of it the kernel mapping the header's pages in, even when the file is otherwise empty, as
# it is for every target without a class of its own for moc (the test programs, most libraries).
# vek_moc_pch_where_needed() compiles that file without the precompiled header in every target whose
# sources and their headers name no Q_OBJECT, Q_GADGET or Q_NAMESPACE. The build stays right whatever
# the scan finds: moc's output includes the headers it needs, so a class for moc added to such a target
# before CMake runs again is compiled all the same, only without the precompiled header.

include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)

# Whether a source or the header of the same name beside it declares a class for moc.
function(vek_source_needs_moc source result)
  get_filename_component(dir ${source} DIRECTORY)
  get_filename_component(stem ${source} NAME_WE)
  set(found OFF)
  foreach(file ${source} ${dir}/${stem}.h ${dir}/${stem}.hpp)
    if(EXISTS ${file} AND NOT IS_DIRECTORY ${file})
      file(STRINGS ${file} hits REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
      if(hits)
        set(found ON)
        break()
      endif()
    endif()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

function(vek_moc_pch_where_needed)
  vek_compiling_targets(targets)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    vek_target_source_paths(${target} sources)
    set(needs_moc OFF)
    foreach(source ${sources})
      vek_source_needs_moc(${source} needs_moc)
      if(needs_moc)
        break()
      endif()
    endforeach()
    if(NOT needs_moc)
      get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen_dir)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(autogen_dir ${binary_dir}/${target}_autogen)
      endif()
      set_source_files_properties(${autogen_dir}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
