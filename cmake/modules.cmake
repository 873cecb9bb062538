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
    set_property(TARGET ${name} PROPERTY BUSWAY_MODULE_DEPS ${ARG_DEPS})
endfunction()

# The modules `out` holds plus every module they depend on, directly or not.
function(busway_module_closure out)
    get_property(known GLOBAL PROPERTY BUSWAY_MODULES)
    set(result "")
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending m)
        if(NOT m IN_LIST known OR m IN_LIST result)
            continue()
        endif()
        list(APPEND result ${m})
        get_property(deps TARGET ${m} PROPERTY BUSWAY_MODULE_DEPS)
        list(APPEND pending ${deps})
    endwhile()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links the named modules into an executable, with every module they depend on: object
# libraries do not pass their objects on by themselves. Names of modules that are not
# built (a folder without sources yet) are skipped.
function(busway_link_modules target)
    busway_module_closure(modules ${ARGN})
    target_link_libraries(${target} PRIVATE ${modules})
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
