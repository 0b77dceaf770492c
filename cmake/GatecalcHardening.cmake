# The hardening a Debian package carries (dpkg-buildflags): fortified libc
# calls, stack protector, stack clash protection, read-only relocations and
# immediate binding. Fortify needs the optimiser, so Debug builds (and with
# them the sanitizer builds) go without it; the fuzz build keeps its own flags.
option(GATECALC_HARDENING "Build with the hardening flags of a Debian package" ON)

if(GATECALC_HARDENING AND NOT GATECALC_BUILD_FUZZ AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-fstack-protector-strong -fstack-clash-protection
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
