# Run by CPack's External generator on the staged files: makes the NSIS installer
# Orvane-<version>-setup.exe with makensis (Debian: nsis).
include(${CPACK_PROJECT_CONFIG_FILE})
find_program(MAKENSIS makensis REQUIRED)
set(Stage ${CPACK_TEMPORARY_DIRECTORY})
file(GLOB_RECURSE Files ${Stage}/*)
set(Bytes 0)
foreach(File IN LISTS Files)
  file(SIZE ${File} Size)
  math(EXPR Bytes "${Bytes} + ${Size}")
endforeach()
math(EXPR SizeKb "(${Bytes} + 1023) / 1024")
file(TO_NATIVE_PATH ${Stage} StageNative)
execute_process(
  COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 "-DVERSION=${ORVANE_VERSION}" "-DCOPYRIGHT=${ORVANE_COPYRIGHT}"
          "-DSTAGE=${Stage}" "-DICON=${ORVANE_NSIS_ICON}" "-DOUTFILE=${ORVANE_NSIS_OUTFILE}" "-DSIZE_KB=${SizeKb}"
          ${ORVANE_NSIS_SCRIPT}
  RESULT_VARIABLE Failed)
if(Failed)
  message(FATAL_ERROR "makensis failed")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${ORVANE_NSIS_OUTFILE})
