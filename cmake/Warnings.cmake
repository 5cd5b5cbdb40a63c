# Warnings for the project's own code; ZORV_WERROR turns them into errors.
add_library(zorv_warnings INTERFACE)
target_compile_options(zorv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wconversion -Wcast-qual
  -Wformat=2 -Wimplicit-fallthrough
  # gcc leaves sign conversions out of -Wconversion; clang too, then.
  -Wno-sign-conversion)
if(ZORV_WERROR)
  target_compile_options(zorv_warnings INTERFACE -Werror)
endif()
