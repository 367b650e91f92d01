# Builds the World time view of MCP hosts (run at build time):
#   cmake -DAPP=web/app.html -DPAGE=web/page.html -DBOOT=web/theme_boot.html
#         -DVERSION=... -DOUT=.../app_view.cpp -P embed_app.cmake
# The view is one self-contained document: app.html with its two marker
# comments replaced by the style blocks of the theme and of the page, so it
# looks like the page and needs nothing from the network. Only the style of
# the theme blocks is taken: their scripts read the theme from the page's
# address and storage and speak the hub's own theme messages, where the view
# takes its theme from the MCP host's context. The document is written beside OUT as
# app_view.html too, for the tests and for a look in a browser.
include(${CMAKE_CURRENT_LIST_DIR}/c_array.cmake)

# The first <style>...</style> of a file, whole.
function(style_block file out_var)
  file(READ "${file}" text)
  string(FIND "${text}" "<style>" open)
  string(FIND "${text}" "</style>" close)
  if(open EQUAL -1 OR close LESS open)
    message(FATAL_ERROR "${file}: no <style> block")
  endif()
  math(EXPR length "${close} + 8 - ${open}")
  string(SUBSTRING "${text}" ${open} ${length} block)
  set(${out_var} "${block}" PARENT_SCOPE)
endfunction()

file(READ "${APP}" view)
style_block("${BOOT}" theme_style)
style_block("${PAGE}" page_style)
foreach(marker "<!--@theme-style-->" "<!--@page-style-->" "@PLUGIN_TIME_VERSION@")
  string(FIND "${view}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${APP}: marker ${marker} is missing")
  endif()
endforeach()
string(REPLACE "<!--@theme-style-->" "${theme_style}" view "${view}")
string(REPLACE "<!--@page-style-->" "${page_style}" view "${view}")
string(REPLACE "@PLUGIN_TIME_VERSION@" "${VERSION}" view "${view}")
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(WRITE "${out_dir}/app_view.html" "${view}")

c_array(APP_VIEW "${out_dir}/app_view.html" view_c)
file(WRITE "${OUT}.tmp" "// Generated from web/app.html and the page's style blocks by web/embed_app.cmake; do not edit.\n#include <cstddef>\n\n${view_c}")
file(RENAME "${OUT}.tmp" "${OUT}")
