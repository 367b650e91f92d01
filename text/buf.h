// The text buffer every hand-assembled JSON text is built in, and the JSON
// string writer.
#pragma once

#include <cstdarg>
#include <cstddef>

// A growable NUL-terminated byte string. All-zero is a valid empty buffer.
// Capacities are 256 times a power of two. An append that cannot get memory
// is dropped whole and marks the buffer failed: the text held stays intact
// and terminated, and every later append is dropped too, so a text with a
// hole in it is never mistaken for a whole one. Writers check buf_ok.
struct buf_t {
  char *data;
  size_t len;
  size_t cap;
  bool failed;
};

void buf_init(buf_t *b);                    // zero the fields; frees nothing
int buf_need(buf_t *b, size_t n);           // room for n more bytes + NUL: 0, or -1 (failed)
bool buf_ok(const buf_t *b);                // no append has been dropped
void buf_fail(buf_t *b);                    // marks the text as not whole
void buf_add(buf_t *b, const void *p, size_t n);
void buf_puts(buf_t *b, const char *s);     // null s appends (and allocates) nothing
void buf_putc(buf_t *b, int c);
void buf_printf(buf_t *b, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
const char *buf_str(const buf_t *b);        // never null: "" before the first allocation
void buf_free(buf_t *b);                    // free and zero (not failed); reusable at once
void buf_clear(buf_t *b);                   // empty the text, keeping its memory and whether it failed
// Appends s (null counts as empty) as a JSON string literal: only '"', '\\'
// and bytes below 0x20 are escaped; '/' and bytes >= 0x80 pass unchanged.
void json_str(buf_t *b, const char *s);
// The same for exactly len bytes (a NUL among them is written as \u0000).
// Both write U+FFFD for each byte that does not start a valid UTF-8
// character, so that the text stays valid whatever it was given.
void json_strn(buf_t *b, const char *s, size_t len);

// The owning form (the buffer itself, so &owner is what the functions take):
// released on every path out of a scope.
struct buf_owner : buf_t {
  buf_owner() : buf_t{} {}
  buf_owner(const buf_owner &) = delete;
  buf_owner &operator=(const buf_owner &) = delete;
  ~buf_owner() { buf_free(this); }
};
