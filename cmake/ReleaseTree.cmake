# Lays out a release folder (cmake -P): release.json on top, the program as
# bin/vimsel, the programs it runs beside it in libexec/vimsel/ and the
# modules it opens in lib/vimsel/. The
# release archive is made of this folder; a test makes one of its own.
#   TREE          the folder, made afresh
#   PROGRAM       the program
#   REAPER        vimsel-reaper
#   SKETCH_RUNNER vimsel-sketch-runner
#   PDF_MODULE    vimsel-pdf.so
#   GEOMETRY_MODULE vimsel-geometry.so
#   RELEASE_JSON  release.json
foreach(input TREE PROGRAM REAPER SKETCH_RUNNER PDF_MODULE GEOMETRY_MODULE RELEASE_JSON)
  if(NOT DEFINED ${input} OR "${${input}}" STREQUAL "")
    message(FATAL_ERROR "ReleaseTree.cmake needs ${input}")
  endif()
endforeach()
file(REMOVE_RECURSE "${TREE}")
file(MAKE_DIRECTORY "${TREE}/bin" "${TREE}/libexec/vimsel" "${TREE}/lib/vimsel")
file(COPY_FILE "${PROGRAM}" "${TREE}/bin/vimsel")
file(COPY_FILE "${REAPER}" "${TREE}/libexec/vimsel/vimsel-reaper")
file(COPY_FILE "${SKETCH_RUNNER}" "${TREE}/libexec/vimsel/vimsel-sketch-runner")
file(COPY_FILE "${PDF_MODULE}" "${TREE}/lib/vimsel/vimsel-pdf.so")
file(COPY_FILE "${GEOMETRY_MODULE}" "${TREE}/lib/vimsel/vimsel-geometry.so")
file(COPY_FILE "${RELEASE_JSON}" "${TREE}/release.json")
