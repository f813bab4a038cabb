# What tells one build of the package from another, the same for every build of one tree:
#
# vek_package_version(<out> <source folder> <version>): in a git checkout, <version> followed by the
#   date of the checked-out commit (UTC), the number of commits up to it and its short hash, e.g.
#   "2.1.0+git20261218.412.3cd82c8": a later commit of a branch gives a higher version, so that dpkg
#   installs it as an upgrade, never as a reinstall of the same version. Without git or a
#   repository, <version> alone.
# vek_package_date(<out> <source folder> <build folder>): the time (seconds since 1970) the files
#   of the package take when the caller set no SOURCE_DATE_EPOCH: in a git checkout the time of its
#   last commit; in a tree without git (one unpacked from an archive) the newest modification time
#   of the tree's files, leaving out the hidden folders and the build folders inside it (those
#   holding a CMakeCache.txt, <build folder>, and build*), which building and packaging change.
#   Empty when neither can be had.

function(vek_git_in out source)
  set(${out} "" PARENT_SCOPE)
  find_program(VEK_GIT git)
  if(NOT VEK_GIT)
    return()
  endif()
  # the checkout itself, not a repository around a tree without git of its own
  execute_process(COMMAND "${VEK_GIT}" -C "${source}" rev-parse --show-toplevel OUTPUT_VARIABLE top
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    return()
  endif()
  file(REAL_PATH "${source}" source_real)
  file(REAL_PATH "${top}" top_real)
  if(source_real STREQUAL top_real)
    set(${out} "${VEK_GIT}" PARENT_SCOPE)
  endif()
endfunction()

# The file git rewrites whenever the checkout's commit changes (a commit, a checkout, a merge, a
# reset): the configuration depends on it, so that the version follows the commit. Empty without git.
function(vek_package_version_file out source)
  set(${out} "" PARENT_SCOPE)
  vek_git_in(git "${source}")
  if(git)
    execute_process(COMMAND "${git}" -C "${source}" rev-parse --path-format=absolute --git-path logs/HEAD
                    OUTPUT_VARIABLE f OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND EXISTS "${f}")
      set(${out} "${f}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

function(vek_package_version out source version)
  set(${out} "${version}" PARENT_SCOPE)
  vek_git_in(git "${source}")
  if(NOT git)
    return()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC "${git}" -C "${source}" log -1
                          --date=format-local:%Y%m%d --format=%cd.%h
                  OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc1)
  execute_process(COMMAND "${git}" -C "${source}" rev-list --count HEAD OUTPUT_VARIABLE count
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc2)
  if(rc1 EQUAL 0 AND rc2 EQUAL 0 AND count MATCHES "^[0-9]+$" AND stamp MATCHES "^([0-9]+)\\.([0-9a-f]+)$")
    set(${out} "${version}+git${CMAKE_MATCH_1}.${count}.${CMAKE_MATCH_2}" PARENT_SCOPE)
  endif()
endfunction()

function(vek_package_date out source build)
  set(${out} "" PARENT_SCOPE)
  vek_git_in(git "${source}")
  if(git)
    execute_process(COMMAND "${git}" -C "${source}" log -1 --format=%ct OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(${out} "${epoch}" PARENT_SCOPE)
    endif()
    return()
  endif()
  file(REAL_PATH "${build}" build_real)
  file(GLOB entries LIST_DIRECTORIES true "${source}/*")
  set(newest "")
  foreach(entry ${entries})
    get_filename_component(name "${entry}" NAME)
    file(REAL_PATH "${entry}" entry_real)
    if(name MATCHES "^(\\.|build)" OR entry_real STREQUAL build_real OR EXISTS "${entry}/CMakeCache.txt")
      continue()
    endif()
    if(IS_DIRECTORY "${entry}")
      file(GLOB_RECURSE files "${entry}/*")
    else()
      set(files "${entry}")
    endif()
    foreach(f ${files})
      file(TIMESTAMP "${f}" t "%s" UTC)
      if(t MATCHES "^[0-9]+$" AND (newest STREQUAL "" OR t GREATER newest))
        set(newest "${t}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${newest}" PARENT_SCOPE)
endfunction()
