# The program's own code is small beside the toolkit's, and most of it runs once
# or seldom (starting, reading files, the dialogs). Optimised for size, about
# half as many of its pages stay resident while she stands on the desktop, and
# what bench/ measures of its speed stays well within its targets. Relative
# relocations are packed (DT_RELR), so that the loader reads fewer pages to apply
# them; the program stays position-independent, its relocations read-only.
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo>:-Os>)
  add_link_options(LINKER:-z,pack-relative-relocs)
endif()
