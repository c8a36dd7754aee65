# The layers, lowest first. Each one is a library that links only the layers
# below it, and compiles against an include root of its own that holds links
# to its own folder and to those below it, never above: an include that goes
# the wrong way fails to compile, and a call that goes the wrong way fails to
# link. The project root itself is on no layer's include path.
set(VANDREL_LAYERS isa common nam dsp platform processor ui editor standalone)

# The include root of `layer`: <build>/layers/<layer>/ with one link for each
# folder the layer may include from.
function(vandrel_layer_include_root layer out)
    list(FIND VANDREL_LAYERS ${layer} position)
    if(position LESS 0)
        message(FATAL_ERROR "${layer} is not a layer")
    endif()
    set(root "${PROJECT_BINARY_DIR}/layers/${layer}")
    file(MAKE_DIRECTORY "${root}")
    foreach(index RANGE ${position})
        list(GET VANDREL_LAYERS ${index} visible)
        if(NOT IS_SYMLINK "${root}/${visible}")
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${visible}" "${root}/${visible}" SYMBOLIC)
        endif()
    endforeach()
    set(${out} "${root}" PARENT_SCOPE)
endfunction()

# One layer's static library from the .cpp files of its folder (less those
# named in `EXCLUDE`), linked with the layers below it that it uses (`BELOW`)
# and any other libraries (`LIBS`).
function(vandrel_add_layer layer)
    cmake_parse_arguments(ARG "" "" "BELOW;LIBS;EXCLUDE" ${ARGN})
    vandrel_layer_include_root(${layer} root)
    # A layer may group its files in sub-folders of its own folder.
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
    list(FIND VANDREL_LAYERS ${layer} mine)
    foreach(below IN LISTS ARG_BELOW)
        list(FIND VANDREL_LAYERS ${below} theirs)
        if(theirs LESS 0 OR NOT theirs LESS mine)
            message(FATAL_ERROR "${layer} may link only layers below it, not ${below}")
        endif()
        target_link_libraries(${target} ${scope} vandrel_${below})
    endforeach()
    if(ARG_LIBS)
        target_link_libraries(${target} ${scope} ${ARG_LIBS})
    endif()
endfunction()
