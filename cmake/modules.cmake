# One module = one folder = one object library named after it. Component types register
# themselves from static initialisers in their own .cpp files, and a static archive would
# let the linker drop those objects; object libraries hand every object to the program.
#
# busway_module(<name> DEPS <targets...>) builds every .cpp in the calling folder.
function(busway_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT ARG_SOURCES)
        message(WARNING "module ${name} has no sources yet: left out")
        return()
    endif()
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY BUSWAY_MODULES ${name})
endfunction()

# Links the named modules into an executable. Name every module the program needs,
# also those only reached through others: objects do not pass on transitively.
function(busway_link_modules target)
    target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# Links every module built so far (the game program, the benchmarks).
function(busway_link_all_modules target)
    get_property(modules GLOBAL PROPERTY BUSWAY_MODULES)
    target_link_libraries(${target} PRIVATE ${modules})
endfunction()

# add_subdirectory for each folder that has a CMakeLists.txt, in the order given.
function(busway_add_folders)
    foreach(folder IN LISTS ARGN)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()
