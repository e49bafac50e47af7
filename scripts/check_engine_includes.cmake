# Fails when a file of the sound engine includes a header from the plug-in, the editor or the
# pages: the engine stands on its own, so it can be tested and reused without them.
#
#   cmake -DENGINE_DIR=<source/dsp> -DSTAMP=<file> -P check_engine_includes.cmake
if(NOT ENGINE_DIR OR NOT STAMP)
    message(FATAL_ERROR "check_engine_includes: ENGINE_DIR and STAMP are required")
endif()

file(GLOB engine_files "${ENGINE_DIR}/*.h" "${ENGINE_DIR}/*.cpp")
set(offences "")
foreach(engine_file IN LISTS engine_files)
    file(STRINGS "${engine_file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        if(line MATCHES "[\"</](processor|editor|tabs)/")
            file(RELATIVE_PATH name "${ENGINE_DIR}/.." "${engine_file}")
            string(STRIP "${line}" line)
            string(APPEND offences "\n  ${name}: ${line}")
        endif()
    endforeach()
endforeach()

if(offences)
    message(FATAL_ERROR "The engine (source/dsp) must not include the plug-in, the editor or the pages:${offences}")
endif()
file(TOUCH "${STAMP}")
