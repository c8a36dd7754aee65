# The layers, lowest first. Each one is a library that links only the layers
# it declares below it (BELOW), and compiles against an include root of its
# own that holds links to its own folder and to the layers it declares, and
# theirs in turn, never to any other: an include that goes the wrong way, or
# sideways to a layer not declared, fails to compile, and a call that does
# fails to link. The project root itself is on no layer's include path.
set(VANDREL_LAYERS isa nam dsp platform processor design ui editor standalone)

# The layers `layer` may reach: those it declared and theirs, transitively.
function(vandrel_layer_reach layer out)
    get_property(reach GLOBAL PROPERTY VANDREL_LAYER_REACH_${layer})
    set(${out} ${reach} PARENT_SCOPE)
endfunction()

# The include root of `layer`: <build>/layers/<layer>/ with one link for its
# own folder and one for each layer it reaches.
function(vandrel_layer_include_root layer out)
    vandrel_layer_reach(${layer} reach)
    set(root "${PROJECT_BINARY_DIR}/layers/${layer}")
    file(MAKE_DIRECTORY "${root}")
    # A root made before from another set of layers must not keep its old
    # links; file(REMOVE) takes the link itself, never what it points to.
    file(GLOB old_links LIST_DIRECTORIES true "${root}/*")
    foreach(link IN LISTS old_links)
        get_filename_component(name "${link}" NAME)
        if(IS_SYMLINK "${link}" AND NOT name IN_LIST reach AND NOT name STREQUAL layer)
            file(REMOVE "${link}")
        endif()
    endforeach()
    foreach(visible IN ITEMS ${layer} ${reach})
        if(NOT IS_SYMLINK "${root}/${visible}")
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${visible}" "${root}/${visible}" SYMBOLIC)
        endif()
    endforeach()
    set(${out} "${root}" PARENT_SCOPE)
endfunction()

# One layer's static library from the .cpp files of its folder and its
# sub-folders (less those named in `EXCLUDE`), linked with the layers below it
# that it uses (`BELOW`), with other libraries that its users see too (`LIBS`)
# and with libraries only its own files see (`PRIVATE_LIBS`). A layer without
# JUCE (the model runtime) simply names none.
function(vandrel_add_layer layer)
    cmake_parse_arguments(ARG "" "" "BELOW;LIBS;PRIVATE_LIBS;EXCLUDE" ${ARGN})
    list(FIND VANDREL_LAYERS ${layer} mine)
    if(mine LESS 0)
        message(FATAL_ERROR "${layer} is not a layer")
    endif()
    set(reach "")
    foreach(below IN LISTS ARG_BELOW)
        list(FIND VANDREL_LAYERS ${below} theirs)
        if(theirs LESS 0 OR NOT theirs LESS mine)
            message(FATAL_ERROR "${layer} may link only layers below it, not ${below}")
        endif()
        vandrel_layer_reach(${below} theirs_reach)
        list(APPEND reach ${below} ${theirs_reach})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set_property(GLOBAL PROPERTY VANDREL_LAYER_REACH_${layer} ${reach})
    vandrel_layer_include_root(${layer} root)

    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${layer}/*.cpp" "${PROJECT_SOURCE_DIR}/${layer}/*/*.cpp")
    if(ARG_EXCLUDE AND sources)
        list(REMOVE_ITEM sources ${ARG_EXCLUDE})
    endif()
    set(target vandrel_${layer})
    if(sources)
        add_library(${target} STATIC ${sources})
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} "${root}")
    foreach(below IN LISTS ARG_BELOW)
        target_link_libraries(${target} ${scope} vandrel_${below})
    endforeach()
    if(ARG_LIBS)
        target_link_libraries(${target} ${scope} ${ARG_LIBS})
    endif()
    if(ARG_PRIVATE_LIBS)
        if(NOT sources)
            message(FATAL_ERROR "${layer} has no sources of its own for PRIVATE_LIBS")
        endif()
        target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_LIBS})
    endif()
endfunction()
