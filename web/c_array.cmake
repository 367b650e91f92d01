# c_array(VAR FILE OUT_VAR): OUT_VAR is C++ source defining the constant
# array VAR (the file's bytes and a NUL) and VAR_SIZE (its length).
function(c_array var file out_var)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" n)
  math(EXPR size "${n} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " body "${body}")
  set(${out_var} "extern const char ${var}[] = {\n  ${body}0};\nextern const size_t ${var}_SIZE = ${size};\n\n" PARENT_SCOPE)
endfunction()
