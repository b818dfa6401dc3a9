# Fails when a source file includes through "..": cmake -DSOURCES=<folder> -P check_includes.cmake.
# Each library finds the headers of its own folder and of the libraries it links, through the
# include roots the build gives it; "../app/x.h" would climb out of them, past that guard.
file(GLOB_RECURSE Files LIST_DIRECTORIES false
     ${SOURCES}/unicode/* ${SOURCES}/qrcode/* ${SOURCES}/platform/* ${SOURCES}/cad/* ${SOURCES}/app/*
     ${SOURCES}/tools/* ${SOURCES}/tests/* ${SOURCES}/bench/* ${SOURCES}/fuzz/*)
list(FILTER Files INCLUDE REGEX "\\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl|rc)$")
set(Climbing "")
foreach(File IN LISTS Files)
  file(STRINGS ${File} Lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*[/\\\\])?\\.\\.[/\\\\]")
  foreach(Line IN LISTS Lines)
    file(RELATIVE_PATH Shown ${SOURCES} ${File})
    string(STRIP "${Line}" Line)
    string(APPEND Climbing "  ${Shown}: ${Line}\n")
  endforeach()
endforeach()
list(LENGTH Files Count)
if(Count EQUAL 0)
  message(FATAL_ERROR "No source files under ${SOURCES}")
endif()
if(Climbing)
  message(FATAL_ERROR "Includes that climb out of the include roots with \"..\"; include \"folder/file.h\" "
                      "from a library the target links instead:\n${Climbing}")
endif()
message(STATUS "${Count} files, no include climbs out of its root")
