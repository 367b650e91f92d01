// Owning handles for JSON documents and heap texts, so that every path
// releases what it made without cleanup code by hand.
#pragma once

#include <cstdlib>
#include <memory>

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

// First member of obj whose key has exactly these bytes (duplicates: the first
// counts); null when obj is null or not an object.
inline yyjson_val *json_member(yyjson_val *obj, const char *key) {
  return yyjson_obj_get(obj, key);
}
