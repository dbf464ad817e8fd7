# Run at every build: writes the program's version source (the project version and, when built
# from a git clone, the commit it was built from), touching the file only when its text changes so
# that nothing is compiled or linked again when the commit is the same.
# Expects SOURCE_DIR, OUTPUT and VERSION.

set(commit "")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE failed)
    if(failed)
        set(commit "")
    endif()
endif()

set(text "// Written by the build; do not edit.\n\n#include \"quenmoor/version/program_version.h\"\n\n")
string(APPEND text "namespace quenmoor {\n\n")
string(APPEND text "std::string_view programVersion() {\n    return \"${VERSION}\";\n}\n\n")
string(APPEND text "std::string_view programCommit() {\n    return \"${commit}\";\n}\n\n")
string(APPEND text "} // namespace quenmoor\n")

set(current "")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} current)
endif()
if(NOT current STREQUAL text)
    file(WRITE ${OUTPUT} "${text}")
endif()
