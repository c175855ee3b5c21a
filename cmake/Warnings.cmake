# Compiler warnings shared by every target of the project.
add_library(mascot_warnings INTERFACE)
if(MSVC)
  # /W4 holds the shadowing (C4456-C4459) and most conversion warnings; C4242,
  # C4254 (narrowing) and C4365 (signed/unsigned) are off unless asked for.
  target_compile_options(mascot_warnings INTERFACE /W4 /w44242 /w44254 /w44365 /utf-8)
  if(MASCOT_WERROR)
    target_compile_options(mascot_warnings INTERFACE /WX)
  endif()
else()
  target_compile_options(mascot_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
  if(MASCOT_WERROR)
    target_compile_options(mascot_warnings INTERFACE -Werror)
  endif()
endif()
