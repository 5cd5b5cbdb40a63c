# ZORV_SANITIZE: every target of the build runs under AddressSanitizer and
# UndefinedBehaviorSanitizer, and any finding stops the program.
# ZORV_FUZZ: the code is instrumented for libFuzzer (clang only).
set(zorv_sanitizer_flags "")
if(ZORV_SANITIZE OR ZORV_FUZZ)
  list(APPEND zorv_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all
       -fno-omit-frame-pointer)
endif()
if(ZORV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZORV_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  list(APPEND zorv_sanitizer_flags -fsanitize=fuzzer-no-link)
endif()
if(zorv_sanitizer_flags)
  add_compile_options(${zorv_sanitizer_flags})
  add_link_options(-fsanitize=address,undefined)
endif()
