# Run with -DSOURCE_DIR=... -DOUTPUT=...: writes a header that defines PLOVIX_HEADER_DIGEST.

file(GLOB headers ${SOURCE_DIR}/*/*.hpp)
set(digest "")
foreach(header ${headers})
    file(SHA256 ${header} header_digest)
    string(SHA256 digest "${digest}${header_digest}")
endforeach()
string(SUBSTRING ${digest} 0 16 digest)
file(WRITE ${OUTPUT} "#pragma once\n#define PLOVIX_HEADER_DIGEST \"${digest}\"\n")
