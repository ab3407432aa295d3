# Runs wayland-scanner on one protocol file (cmake -P, with SCANNER, MODE,
# INPUT and OUTPUT set). The scanner warns about Debian's own copy of the
# KDE protocols ("since version not increasing": an event added in a later
# version is listed before an older one), which is theirs to mend and harms
# nothing here; every other message is passed on, and a failure fails the
# build.
execute_process(
  COMMAND "${SCANNER}" "${MODE}" "${INPUT}" "${OUTPUT}"
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wayland-scanner failed on ${INPUT}:\n${errors}")
endif()
string(REGEX REPLACE "[^\n]*: warning: since version not increasing\n*" "" errors "${errors}")
string(STRIP "${errors}" errors)
if(errors)
  message(WARNING "wayland-scanner on ${INPUT}:\n${errors}")
endif()
