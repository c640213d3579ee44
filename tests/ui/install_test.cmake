# The installed program as the desktop menu starts it: installs the build into a temporary
# prefix, runs the command of the installed desktop entry with an empty home folder as working
# folder and HOME, and checks that the window came up (the program paints it once and ends,
# WENDALUX_QUIT_AFTER_FIRST_PAINT=1) and that ~/Wendalux was made from the installed samples.
# A second start keeps the user's init.txt; a start from a terminal in a folder with the files,
# and one with a folder argument, work there and make no ~/Wendalux.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSAMPLES=... -P install_test.cmake
cmake_minimum_required(VERSION 3.20)

function(fail message)
    message(FATAL_ERROR "${message}")
endfunction()

# expect_same(FILE EXPECTED MESSAGE): fails with MESSAGE unless FILE exists and equals EXPECTED.
function(expect_same file expected message)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${file}" "${expected}"
                    RESULT_VARIABLE different)
    if(different)
        fail("${message}")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    fail("cmake --install into ${prefix} failed: ${result}")
endif()

set(samples "${prefix}/share/wendalux")
foreach(name init.txt Wendalux.txt)
    expect_same("${samples}/${name}" "${SAMPLES}/${name}"
                "the installed sample ${samples}/${name} is missing or differs from ${SAMPLES}/${name}")
endforeach()

# The command of the installed desktop entry, found on PATH as a menu finds it.
file(STRINGS "${prefix}/share/applications/org.wendalux.Wendalux.desktop" exec_line REGEX "^Exec=")
string(REGEX REPLACE "^Exec=" "" command "${exec_line}")
separate_arguments(command UNIX_COMMAND "${command}")

# start(HOME FOLDER [ARGUMENTS...]): runs the command in FOLDER; fails unless it exits with 0.
function(start home folder)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env "HOME=${home}" "PATH=${prefix}/bin:$ENV{PATH}"
                QT_QPA_PLATFORM=offscreen WENDALUX_QUIT_AFTER_FIRST_PAINT=1 ${command} ${ARGN}
        WORKING_DIRECTORY "${folder}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
    if(NOT result EQUAL 0)
        fail("${command} ${ARGN} in ${folder} with HOME=${home} ended with ${result}:\n${output}")
    endif()
endfunction()

# First start from the menu: working folder and HOME are an empty home folder.
set(home "${WORK_DIR}/home")
file(MAKE_DIRECTORY "${home}")
start("${home}" "${home}")
foreach(name init.txt Wendalux.txt)
    expect_same("${home}/Wendalux/${name}" "${SAMPLES}/${name}"
                "${home}/Wendalux/${name} was not created from the installed sample")
endforeach()

# Second start: the user's own init.txt stays.
file(WRITE "${WORK_DIR}/own.txt" " 10 \r\n7.0\r\n1.000\r\nEIGEN\r\n")
file(COPY_FILE "${WORK_DIR}/own.txt" "${home}/Wendalux/init.txt")
start("${home}" "${home}")
expect_same("${home}/Wendalux/init.txt" "${WORK_DIR}/own.txt"
            "the second start overwrote ${home}/Wendalux/init.txt")

# From a terminal in a folder that holds the files, and with a folder argument.
set(terminal "${WORK_DIR}/terminal")
file(MAKE_DIRECTORY "${terminal}" "${WORK_DIR}/home2" "${WORK_DIR}/home3" "${WORK_DIR}/elsewhere")
file(COPY "${SAMPLES}/init.txt" "${SAMPLES}/Wendalux.txt" DESTINATION "${terminal}")
start("${WORK_DIR}/home2" "${terminal}")
start("${WORK_DIR}/home3" "${WORK_DIR}/elsewhere" "${terminal}")
foreach(other home2 home3)
    if(EXISTS "${WORK_DIR}/${other}/Wendalux")
        fail("a start with the files at hand created ${WORK_DIR}/${other}/Wendalux")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
