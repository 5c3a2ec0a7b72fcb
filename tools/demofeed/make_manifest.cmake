# Writes one update manifest from its template at build time:
#   cmake -DTEMPLATE=<in> -DOUTPUT=<out> -DVERSION=<v> [-DARCHIVE=<zip>] -P make_manifest.cmake
# With an archive, @ARCHIVE_NAME@, @SHA256@ and @SIZE@ describe it. @BASE@ stays in the output:
# the demo feed server puts its own address there when it serves the file.
foreach(required TEMPLATE OUTPUT VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "make_manifest.cmake needs -D${required}=...")
  endif()
endforeach()

set(BASE "@BASE@")
set(ARCHIVE_NAME "")
set(SHA256 "")
set(SIZE 0)
if(DEFINED ARCHIVE)
  if(NOT EXISTS "${ARCHIVE}")
    message(FATAL_ERROR "The archive ${ARCHIVE} does not exist")
  endif()
  get_filename_component(ARCHIVE_NAME "${ARCHIVE}" NAME)
  file(SHA256 "${ARCHIVE}" SHA256)
  file(SIZE "${ARCHIVE}" SIZE)
endif()

configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
