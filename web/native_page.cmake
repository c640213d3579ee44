# The offline page in a native build: where emcmake is found (WENDALUX_WEB AUTO) or required (ON),
# the page is built by a build of its own with Emscripten in web/ of this build tree
# (WENDALUX_WEB_ONLY), and CTest runs its tests in headless Chromium where Chromium, its driver
# and Python's selenium are there. The page's model is compiled natively too, for its own tests.
if(WENDALUX_WEB_ONLY)
    return()
endif()
set(WENDALUX_PAGE "")
if(NOT WENDALUX_WEB STREQUAL "OFF")
    find_program(WENDALUX_EMCMAKE emcmake)
    if(NOT WENDALUX_EMCMAKE AND WENDALUX_WEB STREQUAL "ON")
        message(FATAL_ERROR "WENDALUX_WEB=ON, but emcmake was not found (Debian: emscripten; "
                            "scripts/install-deps.sh page)")
    elseif(NOT WENDALUX_EMCMAKE)
        message(STATUS "Offline page: not built (emcmake not found)")
    else()
        include(ExternalProject)
        set(WENDALUX_PAGE ${PROJECT_BINARY_DIR}/web/wendalux.html)
        # em++ runs its optimizer under node, which finds Debian's acorn only through NODE_PATH
        # when the machine's node is not Debian's own; the page's build sets it for its links
        # itself. The build step is make's own, so that it shares this build's jobs.
        ExternalProject_Add(wendalux_web_page
            SOURCE_DIR ${PROJECT_SOURCE_DIR}
            BINARY_DIR ${PROJECT_BINARY_DIR}/web
            CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                              ${WENDALUX_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                              -DWENDALUX_WEB_ONLY=ON -DCMAKE_BUILD_TYPE=Release
            INSTALL_COMMAND ""
            BUILD_ALWAYS ON
            BUILD_BYPRODUCTS ${WENDALUX_PAGE})
    endif()
endif()

if(WENDALUX_BUILD_TESTS)
    add_subdirectory(web ${PROJECT_BINARY_DIR}/web-model)
    add_subdirectory(tests/web)
endif()
