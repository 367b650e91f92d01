# Turns the web files into constant arrays (run at build time):
#   cmake -DPAGE=... -DBOOT=... -DAPPLY=... -DOUT=... -P embed.cmake
# The page's two marker comments become the bytes 0x01 and 0x02, so the
# source files stay valid HTML that a browser can open.
include(${CMAKE_CURRENT_LIST_DIR}/c_array.cmake)

file(READ "${PAGE}" page)
foreach(marker "<!--@theme-boot-->" "<!--@theme-apply-->")
  string(FIND "${page}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE}: marker ${marker} is missing")
  endif()
endforeach()
string(ASCII 1 m1)
string(ASCII 2 m2)
string(REPLACE "<!--@theme-boot-->" "${m1}" page "${page}")
string(REPLACE "<!--@theme-apply-->" "${m2}" page "${page}")
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(WRITE "${out_dir}/page_template.html" "${page}")

c_array(PAGE_TEMPLATE "${out_dir}/page_template.html" page_c)
c_array(THEME_BOOT "${BOOT}" boot_c)
c_array(THEME_APPLY "${APPLY}" apply_c)
file(WRITE "${OUT}.tmp" "// Generated from web/*.html by web/embed.cmake; do not edit.\n#include <cstddef>\n\n${page_c}${boot_c}${apply_c}")
file(RENAME "${OUT}.tmp" "${OUT}")
