# What keeps the release files the same bytes on every build of one commit.
# Source paths become relative to the top of the tree in the programs
# (__FILE__ texts and debug information, whose hash the build ID is), so the
# folder a tree was built in leaves no trace. Off by default: a debugger finds
# the sources of a developer build by their full paths.
option(GATECALC_REPRODUCIBLE "Leave the build's folder out of the programs (release builds)" OFF)

if(GATECALC_REPRODUCIBLE)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()

# A PE header carries the link time unless told not to. Stripping writes a
# time into it again: SOURCE_DATE_EPOCH where that is set (scripts/package-windows
# sets it), else the time of the strip.
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
