# Batches of sources: each target with UNITY_BUILD on (CMAKE_UNITY_BUILD, CMakeLists.txt) compiles its
# C++ sources eight at a time, one compiler run per batch, as CMake's own unity build does, but from
# batch files written here rather than by CMake. CMake's batch files include each source by its
# absolute path, so their text differs from one checkout to the next and ccache can only find them
# again through the preprocessor (about two seconds a batch under the sanitizers). These name each
# source by its path inside the checkout (#include "src/platform/Value.cpp", found through
# -idirafter <checkout>, searched after every other folder so that no include of the sources changes
# meaning): the same text in every clone, which ccache's direct mode finds at once, and the same
# __FILE__ as the source compiled by itself.
#
# Which sources a batch takes is CMake's rule: the target's C++ sources in their order, without those
# marked SKIP_UNITY_BUILD_INCLUSION or carrying compile options, definitions, flags or include folders
# of their own, which are compiled by themselves like the generated ones and those outside the
# checkout. The sources in a batch stay in the target's list (IDEs and AUTOMOC see them) but are no
# longer compiled by themselves (HEADER_FILE_ONLY). The batches of a target are written into
# <build folder of its directory>/<target>_batches/, rewritten only when their text changes.

include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)

# Whether CMake's unity build would put the source into a batch.
function(vek_batch_takes target source result)
  set(${result} OFF PARENT_SCOPE)
  if(NOT source MATCHES "\\.(cpp|cc|cxx|C)$")
    return()
  endif()
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${source}" NORMALIZE inside)
  if(NOT inside)
    return()
  endif()
  foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
    if(value)
      return()
    endif()
  endforeach()
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
    if(NOT value STREQUAL "NOTFOUND")
      return()
    endif()
  endforeach()
  set(${result} ON PARENT_SCOPE)
endfunction()

function(vek_source_batches)
  vek_compiling_targets(targets)
  # Sources in a batch of one target must not be compiled by themselves in another of the same
  # directory (HEADER_FILE_ONLY is the directory's, not the target's): these are checked at the end.
  set(batched_everywhere "")
  set(compiled_alone "")
  foreach(target ${targets})
    vek_target_source_paths(${target} sources)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(unity ${target} UNITY_BUILD)
    set(taken "")
    foreach(source ${sources})
      if(unity)
        vek_batch_takes(${target} ${source} takes)
        if(takes)
          list(APPEND taken ${source})
          continue()
        endif()
      endif()
      list(APPEND compiled_alone "${source_dir}|${source}")
    endforeach()
    if(NOT unity)
      continue()
    endif()
    set_property(TARGET ${target} PROPERTY UNITY_BUILD OFF)
    list(REMOVE_DUPLICATES taken) # a source named twice in the target's list is compiled once
    list(LENGTH taken count)
    if(count LESS 2)
      # a batch of one is the source itself
      foreach(source ${taken})
        list(APPEND compiled_alone "${source_dir}|${source}")
      endforeach()
      continue()
    endif()
    get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
    if(NOT size)
      set(size 8)
    endif()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(batch_dir ${binary_dir}/${target}_batches)
    set(batch_files "")
    set(index 0)
    set(start 0)
    while(start LESS count)
      math(EXPR left "${count} - ${start}")
      if(left GREATER size)
        set(left ${size})
      endif()
      list(SUBLIST taken ${start} ${left} members)
      set(text "// A batch of the target ${target}, written by the build (cmake/SourceBatches.cmake).\n")
      foreach(member ${members})
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${member})
        string(APPEND text "#include \"${relative}\"\n")
        list(APPEND batched_everywhere "${source_dir}|${member}")
      endforeach()
      set(batch ${batch_dir}/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${text}")
      list(APPEND batch_files ${batch})
      math(EXPR start "${start} + ${left}")
      math(EXPR index "${index} + 1")
    endwhile()
    set_source_files_properties(${taken} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batch_files})
    set_source_files_properties(
      ${batch_files} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_AUTOGEN ON COMPILE_OPTIONS "-idirafter;${CMAKE_SOURCE_DIR}")
  endforeach()
  foreach(entry ${compiled_alone})
    if(entry IN_LIST batched_everywhere)
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 1 source)
      message(FATAL_ERROR "${source} is in a batch of one target and compiled by itself in another target "
                          "of the same directory: mark it SKIP_UNITY_BUILD_INCLUSION or batch both")
    endif()
  endforeach()
endfunction()
