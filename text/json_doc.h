// Owning handles for JSON documents and heap texts, so that every path
// releases what it made without cleanup code by hand.
#pragma once

#include <cstdlib>
#include <memory>
#include <string_view>

#include "yyjson.h"

struct json_doc_deleter {
  void operator()(yyjson_doc *d) const { yyjson_doc_free(d); }
  void operator()(yyjson_mut_doc *d) const { yyjson_mut_doc_free(d); }
};
struct heap_text_deleter {
  void operator()(char *p) const { std::free(p); }
};

using json_doc_ptr = std::unique_ptr<yyjson_doc, json_doc_deleter>;
using json_mut_doc_ptr = std::unique_ptr<yyjson_mut_doc, json_doc_deleter>;
using heap_text = std::unique_ptr<char, heap_text_deleter>;

// An allocator for a JSON document that notes in *failed whenever it refuses
// memory: yyjson drops what it cannot store and carries on, so a document
// built with it is whole exactly when *failed stays false. The flag must
// outlive the document.
inline yyjson_alc json_watching_alc(bool *failed) {
  yyjson_alc alc;
  alc.malloc = [](void *ctx, size_t size) -> void * {
    void *p = std::malloc(size);
    if (!p) *static_cast<bool *>(ctx) = true;
    return p;
  };
  alc.realloc = [](void *ctx, void *ptr, size_t, size_t size) -> void * {
    void *p = std::realloc(ptr, size);
    if (!p) *static_cast<bool *>(ctx) = true;
    return p;
  };
  alc.free = [](void *, void *ptr) { std::free(ptr); };
  alc.ctx = failed;
  return alc;
}

// Reads JSON text; *out_of_memory (when given) tells a text that could not be
// read for want of memory from one that is not JSON.
inline yyjson_doc *json_read(const char *text, size_t len, bool *out_of_memory) {
  yyjson_read_err err;
  yyjson_doc *doc = yyjson_read_opts(const_cast<char *>(text), len, 0, nullptr, &err);
  if (out_of_memory) *out_of_memory = !doc && err.code == YYJSON_READ_ERROR_MEMORY_ALLOCATION;
  return doc;
}

// First member of obj whose key has exactly these bytes (duplicates: the first
// counts); null when obj is null or not an object.
inline yyjson_val *json_member(yyjson_val *obj, std::string_view key) {
  return yyjson_obj_getn(obj, key.data(), key.size());
}
