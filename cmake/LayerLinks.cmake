# pavilo_check_layer_links(<source folder> <steps...>): stops the configuration when a
# library or program of one layer links a library of a layer that is not below it. A step
# with several layers is one quoted argument ("demo reports"). Both the target's own links and
# those it hands to its users are read, generator expressions are opened and aliases followed,
# so every way of naming a link is checked.
include(${CMAKE_CURRENT_LIST_DIR}/PaviloTargets.cmake)

# pavilo_linked_targets(<target> <out>): the targets <target> links or passes on, by their real
# names.
function(pavilo_linked_targets target out)
    set(names)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(linked ${target} ${property})
        if(NOT linked)
            continue()
        endif()
        # "$<LINK_ONLY:x>", "$<$<CONFIG:Debug>:x>" and the like: every word inside counts.
        string(REGEX REPLACE "\\$<[A-Za-z0-9_]+:" ";" linked "${linked}")
        string(REPLACE "$<" ";" linked "${linked}")
        string(REPLACE ">" ";" linked "${linked}")
        string(REPLACE "," ";" linked "${linked}")
        foreach(word IN LISTS linked)
            string(REGEX REPLACE "^:+|:+$" "" word "${word}")
            # "::@(directory)" marks a link made from another folder; it names no target.
            if(word STREQUAL "" OR word MATCHES "@" OR NOT TARGET "${word}")
                continue()
            endif()
            get_target_property(aliased "${word}" ALIASED_TARGET)
            if(aliased)
                set(word ${aliased})
            endif()
            list(APPEND names ${word})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

function(pavilo_check_layer_links source_dir)
    pavilo_layer_targets(${source_dir} ${ARGN})
    foreach(layer IN LISTS pavilo_layers)
        foreach(target IN LISTS targets_of_${layer})
            set(layer_of_${target} ${layer})
            set(step_of_${target} ${step_of_layer_${layer}})
        endforeach()
    endforeach()
    foreach(layer IN LISTS pavilo_layers)
        foreach(target IN LISTS targets_of_${layer})
            pavilo_linked_targets(${target} linked)
            foreach(library IN LISTS linked)
                if(NOT DEFINED layer_of_${library} OR layer_of_${library} STREQUAL layer)
                    continue()
                endif()
                if(NOT step_of_${library} LESS step_of_${target})
                    message(SEND_ERROR "${target} (${layer}/) links ${library} of "
                                       "${layer_of_${library}}/, which is not below it")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
