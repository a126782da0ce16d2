# pavilo_targets_below(<folder> <out>): sets <out> to the build-system targets of <folder> and of
# every folder below it.
include_guard(GLOBAL)

function(pavilo_targets_below dir out)
    get_property(here DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        pavilo_targets_below("${subdir}" below)
        list(APPEND here ${below})
    endforeach()
    set(${out} ${here} PARENT_SCOPE)
endfunction()

# pavilo_layer_targets(<source folder> <steps...>): sets pavilo_layers to the layers of the
# steps from the bottom up, and for each layer targets_of_<layer> (its targets and those of
# the folders below it) and step_of_layer_<layer> (its step, from 1). A step with several
# layers is one quoted argument ("demo reports").
function(pavilo_layer_targets source_dir)
    set(step 0)
    set(layers)
    foreach(group IN LISTS ARGN)
        math(EXPR step "${step} + 1")
        string(REPLACE " " ";" group_layers "${group}")
        foreach(layer IN LISTS group_layers)
            pavilo_targets_below("${source_dir}/${layer}" targets)
            list(APPEND layers ${layer})
            set(targets_of_${layer} ${targets} PARENT_SCOPE)
            set(step_of_layer_${layer} ${step} PARENT_SCOPE)
        endforeach()
    endforeach()
    set(pavilo_layers ${layers} PARENT_SCOPE)
endfunction()
