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
