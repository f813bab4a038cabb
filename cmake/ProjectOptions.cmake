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
find_program(VEK_LLD ld.lld)
if(VEK_LLD)
  target_link_options(project_options INTERFACE -fuse-ld=lld)
endif()
