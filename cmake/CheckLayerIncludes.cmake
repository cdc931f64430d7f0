# cmake -DSOURCE_DIR=... -DFOLDER=level -DFORBIDDEN=board,match -P CheckLayerIncludes.cmake
#
# Fails when a source or header below SOURCE_DIR/FOLDER includes a header of one of the
# FORBIDDEN folders (separated by commas): a library never includes what lies above it. Every offending line
# is listed with its file and line number.

if(NOT SOURCE_DIR OR NOT FOLDER OR NOT FORBIDDEN)
  message(FATAL_ERROR "CheckLayerIncludes: SOURCE_DIR, FOLDER and FORBIDDEN must be given")
endif()
string(REPLACE "," ";" FORBIDDEN "${FORBIDDEN}")

file(GLOB_RECURSE files ${SOURCE_DIR}/${FOLDER}/*.h ${SOURCE_DIR}/${FOLDER}/*.hpp ${SOURCE_DIR}/${FOLDER}/*.cpp)
if(NOT files)
  message(FATAL_ERROR "CheckLayerIncludes: no sources below ${SOURCE_DIR}/${FOLDER}")
endif()

set(found "")
foreach(file ${files})
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    foreach(upper ${FORBIDDEN})
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](\\./)?${upper}/")
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        string(APPEND found "  ${rel}:${number}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "${FOLDER}/ includes headers of ${FORBIDDEN}:\n${found}")
endif()
list(LENGTH files count)
message(STATUS "${FOLDER}/ includes nothing of ${FORBIDDEN} (${count} files)")
