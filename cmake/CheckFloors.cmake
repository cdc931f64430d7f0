# cmake -DSOURCE_DIR=... [-DEXTRA_FILE=path/to/file.cpp -DEXTRA_AS=folder/File.cpp] -P CheckFloors.cmake
#
# Checks every include of the project's libraries against their floors. A folder includes only
# what lies below it: the libraries under the game (engine, framework, presentation, level, board,
# cloud) each include only the libraries they link, and the game's folders stand on floors of
# their own, from services/ at the bottom to devtools/ at the top. A folder includes the floors
# below its own, and a folder of its own floor only where the table allows it (account/ may use
# economy/, hud/ may use ui/). Every offending line is listed with its file and line number.
#
# EXTRA_FILE checks one more file as if it stood at EXTRA_AS, so a test can plant an include
# without touching the tree.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckFloors: SOURCE_DIR must be given")
endif()

# The libraries below the game and what each may include.
set(allowed_engine      "engine")
set(allowed_framework   "engine;framework")
set(allowed_presentation "engine;framework;presentation")
set(allowed_level       "engine;framework;level")
set(allowed_board       "engine;framework;level;board")
set(allowed_cloud       "engine;framework;cloud")
set(below_game "engine;framework;presentation;level;board;cloud")

# The game's floors, from the bottom up. Folders joined by "+" share a floor and may not include
# each other; "a>b" puts b on a's floor, above a: b may include a, never the reverse.
set(game_floors "services" "player" "economy>account" "social+home+events" "match" "ui>hud" "shell" "devtools")

set(libraries engine framework presentation level board cloud)
set(lower "${below_game}")
foreach(floor ${game_floors})
  if(floor MATCHES ">")
    string(REPLACE ">" ";" chain "${floor}")
    set(same "")
    foreach(folder ${chain})
      set(allowed_${folder} ${lower} ${same} ${folder})
      list(APPEND same ${folder})
      list(APPEND libraries ${folder})
    endforeach()
    list(APPEND lower ${chain})
  else()
    string(REPLACE "+" ";" group "${floor}")
    foreach(folder ${group})
      set(allowed_${folder} ${lower} ${folder})
      list(APPEND libraries ${folder})
    endforeach()
    list(APPEND lower ${group})
  endif()
endforeach()
set(known "${libraries}")

set(found "")
set(count 0)
function(check_file file folder rel)
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](\\./)?([A-Za-z_]+)/")
      set(target "${CMAKE_MATCH_2}")
      list(FIND known "${target}" is_ours)
      if(is_ours GREATER -1)
        list(FIND allowed_${folder} "${target}" ok)
        if(ok EQUAL -1)
          string(APPEND found "  ${rel}:${number}: ${folder}/ may not include ${target}/: ${line}\n")
        endif()
      endif()
    endif()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

foreach(folder ${libraries})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file ${files})
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
    check_file(${file} ${folder} ${rel})
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()

if(EXTRA_FILE)
  string(REGEX MATCH "^[A-Za-z_]+" extra_folder "${EXTRA_AS}")
  list(FIND known "${extra_folder}" is_ours)
  if(is_ours EQUAL -1)
    message(FATAL_ERROR "CheckFloors: EXTRA_AS must lie in one of ${known}")
  endif()
  check_file(${EXTRA_FILE} ${extra_folder} ${EXTRA_AS})
endif()

if(found)
  message(FATAL_ERROR "Includes against the floors:\n${found}")
endif()
message(STATUS "Every include keeps to its floor (${count} files)")
