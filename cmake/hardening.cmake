# The defences Debian builds every package with (dpkg-buildflags with
# hardening=+all), in every build, so that the tests and benchmarks run the
# code that ships; and no build path or time in what is built, so that the
# same source gives the same bytes in any folder.
#
# Linux: stack protector, fortified libc calls, stack-clash probes,
# control-flow protection (CET landing pads on x86-64, BTI and pointer
# authentication on arm64), position-independent code, and a static PIE
# with RELRO and immediate binding (plugin_time/CMakeLists.txt). Windows (MinGW-w64): the stack
# protector and fortified calls with libssp linked statically; the .exe keeps
# ASLR, DEP and high-entropy VA and carries no link timestamp.
add_compile_options(-Wformat -Werror=format-security -fstack-protector-strong -fstack-clash-protection
                    "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
if(NOT PLUGIN_TIME_SANITIZE AND NOT PLUGIN_TIME_FUZZ)
  # The sanitizers intercept the same calls as the fortified forms.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
if(WIN32)
  add_link_options(-fstack-protector-strong -Wl,--no-insert-timestamp)
  link_libraries(-Wl,-Bstatic ssp)
else()
  # Each architecture's branch protection, as Debian enables it there.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    add_compile_options(-fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    add_compile_options(-mbranch-protection=standard)
  endif()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
