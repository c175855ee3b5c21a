# Compiler warnings shared by every target of the project.
add_library(mascot_warnings INTERFACE)
target_compile_options(mascot_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(MASCOT_WERROR)
  target_compile_options(mascot_warnings INTERFACE -Werror)
endif()
