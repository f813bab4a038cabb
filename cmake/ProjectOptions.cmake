# Common compile options shared by every target of the project.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough)
# In a batch (CMAKE_UNITY_BUILD) every source but the first is an included file to GCC, which then warns
# of a test's fixture class in an anonymous namespace as if it were in a header; it is not.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(project_options INTERFACE -Wno-subobject-linkage)
endif()
if(VEK_WERROR)
  target_compile_options(project_options INTERFACE -Werror)
endif()
# The optimised builds (the Release build the Debian package is made from) take Debian's usual
# hardening flags (dpkg-buildflags of Debian 12 with hardening=+all): fortified C library calls, the
# stack protector, format checks, and relocations made read-only and bound at start. Position-independent
# code and executables come with Qt and the compiler.
set(vek_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
target_compile_options(project_options INTERFACE
  "$<${vek_optimised}:-Wdate-time;-D_FORTIFY_SOURCE=2;-fstack-protector-strong;-Wformat;-Werror=format-security>")
target_link_options(project_options INTERFACE "$<${vek_optimised}:LINKER:-z,relro;LINKER:-z,now>")
# The Release build carries debug information as Debian's builds do (-g): the package ships it apart,
# in its debug-symbols package, and the installed executable is stripped.
target_compile_options(project_options INTERFACE "$<$<CONFIG:Release>:-g>")
if(VEK_SANITIZE)
  target_compile_options(project_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()
# lld, where it is installed (scripts/setup.sh test installs it), links the test programs, large with
# the sanitizers and their debug information, in about half the time of the default linker.
# A target with the property VEK_PACKED_RELOCATIONS (vek_packed_relocations below) keeps GNU ld.
find_program(VEK_LLD ld.lld)
if(VEK_LLD)
  target_link_options(project_options INTERFACE "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:VEK_PACKED_RELOCATIONS>>>:-fuse-ld=lld>")
endif()

# vek_packed_relocations(<target>): the executable is linked by GNU ld with its relative relocations
# packed (DT_RELR; ld adds it only against a C library that loads it, glibc 2.36 and later, and lld 14
# cannot mark it for glibc). Built with the sanitizers the program holds about 1.5 million of them, 37 MB
# that the loader applies at every start and that dpkg-shlibdeps (for the package's dependencies) and
# lintian read line by line: packed they take 0.6 MB, and making and checking the package takes about
# half the time.
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" VEK_HAVE_PACKED_RELOCATIONS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
function(vek_packed_relocations target)
  if(VEK_HAVE_PACKED_RELOCATIONS)
    set_target_properties(${target} PROPERTIES VEK_PACKED_RELOCATIONS ON)
    target_link_options(${target} PRIVATE -fuse-ld=bfd "LINKER:-z,pack-relative-relocs")
  endif()
endfunction()
