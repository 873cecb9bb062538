# The web build's program and its page: busway.js, busway.wasm and busway.data (the
# scenes, templates, levels and the two fonts, packed) beside index.html, in one folder
# that any static web server can serve.

set(BUSWAY_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the web build puts its page and files")
set_target_properties(busway PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${BUSWAY_WEB_SITE}" SUFFIX ".js")

target_link_options(busway PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1
    -sENVIRONMENT=web
    -lidbfs.js
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/tools/web/library.js"
    "-sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString,ccall]"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${BUSWAY_TEXT_FONT}@/assets/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${BUSWAY_ICON_FONT}@/assets/fonts/fontawesome-webfont.ttf")

# A change of any packed file packs again.
file(GLOB_RECURSE packed_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET busway APPEND PROPERTY LINK_DEPENDS ${packed_files} "${CMAKE_SOURCE_DIR}/tools/web/library.js")

configure_file("${CMAKE_SOURCE_DIR}/tools/web/index.html" "${BUSWAY_WEB_SITE}/index.html" COPYONLY)

# The web build's own checks (tests/web), run under node by ./web --test.
add_executable(web_units "${CMAKE_SOURCE_DIR}/tests/web/web_units.cpp")
target_include_directories(web_units PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(web_units PRIVATE glm::glm)
set_target_properties(web_units PROPERTIES SUFFIX ".js")
target_link_options(web_units PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)
