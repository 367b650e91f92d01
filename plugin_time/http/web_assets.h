// The World time page and the two theme blocks, embedded at build time from
// web/*.html. The template holds marker byte 0x01 where THEME_BOOT goes and
// 0x02 where THEME_APPLY goes.
#pragma once

#include <cstddef>

extern const char PAGE_TEMPLATE[];
extern const size_t PAGE_TEMPLATE_SIZE;
extern const char THEME_BOOT[];
extern const size_t THEME_BOOT_SIZE;
extern const char THEME_APPLY[];
extern const size_t THEME_APPLY_SIZE;
