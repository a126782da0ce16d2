# What makes a clean build cheaper without changing what is built: a faster linker, and
# precompiled Qt and standard headers shared by every target that compiles with the same flags.
#
# Include this file before the first add_subdirectory() (the linker is chosen there) and call
# pavilo_precompile_common_headers() after the last one.

include(${CMAKE_CURRENT_LIST_DIR}/PaviloTargets.cmake)

option(PAVILO_FAST_LINKER "Link with lld when the compiler can use it" ON)
# Parsing the Qt and standard headers is about three quarters of a compile. Clang reads a
# precompiled header lazily and halves most compiles with it; GCC 12 maps its whole 110-170 MB
# image into every compile, which on the build machines measured cost more system time than
# the parsing saved. So the headers are precompiled by default only with Clang (tools/build.sh
# chooses Clang when it is installed).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(pavilo_pch_default ON)
else()
    set(pavilo_pch_default OFF)
endif()
option(PAVILO_PRECOMPILED_HEADERS "Precompile the most used Qt and standard headers"
    ${pavilo_pch_default})

# The default linker (ld.bfd) is slow on the many large test programs; lld (in the package
# list of tools/) does the same work in a third of the CPU time. Ninja already runs several
# links at once, so lld's own threads would only add CPU time. Without lld the default stays.
if(PAVILO_FAST_LINKER)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" PAVILO_LINKER_LLD_WORKS)
    if(PAVILO_LINKER_LLD_WORKS)
        add_link_options(-fuse-ld=lld -Wl,--threads=1)
        message(STATUS "Linking with lld")
    endif()
endif()

# Headers every Qt target may see: the standard library and QtCore.
set(PAVILO_PCH_CORE_HEADERS
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
    <QPointer> <QString> <QStringList> <QVariant>)
# Added for targets that use QtWidgets.
set(PAVILO_PCH_WIDGETS_HEADERS
    <QAction> <QApplication> <QDialog> <QGroupBox> <QHeaderView> <QLabel> <QLineEdit>
    <QPushButton> <QVBoxLayout> <QWidget>)
# Added for test programs. QTest is left out on purpose: it tests macros that differ per
# test folder (QT_TESTCASE_BUILDDIR), so a shared precompiled copy would never match.
set(PAVILO_PCH_TEST_HEADERS <gtest/gtest.h>)

# Appends to <out> the targets whose usage requirements reach <target>'s compile line: all
# it links directly, then what those pass on through their interface, recursively.
function(_pavilo_compile_closure target out)
    set(seen ${${out}})
    set(pending ${target})
    set(first TRUE)
    while(pending)
        list(POP_FRONT pending current)
        if(first)
            get_target_property(links ${current} LINK_LIBRARIES)
            set(first FALSE)
        else()
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        endif()
        if(NOT links)
            continue()
        endif()
        foreach(link IN LISTS links)
            # $<LINK_ONLY:...> and other generator expressions carry no compile flags here.
            if(link MATCHES "^\\$<" OR NOT TARGET "${link}")
                continue()
            endif()
            get_target_property(aliased "${link}" ALIASED_TARGET)
            if(aliased)
                set(link "${aliased}")
            endif()
            if(NOT link IN_LIST seen)
                list(APPEND seen "${link}")
                list(APPEND pending "${link}")
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# One small target per header set owns the precompiled header; the others reuse it. Its flags
# are the smallest set its users share, and users add only macros these headers never test.
function(_pavilo_pch_host name headers)
    set(source "${CMAKE_BINARY_DIR}/pavilo_pch/${name}.cpp")
    if(NOT EXISTS "${source}")
        file(WRITE "${source}" "// Only here to carry the precompiled header of ${name}.\n")
    endif()
    add_library(${name} OBJECT EXCLUDE_FROM_ALL "${source}")
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# Gives every C++ target under src/, tests/ and bench/ the largest shared precompiled header
# its usage requirements allow: tests (QtWidgets and GoogleTest), QtWidgets, or QtCore.
function(pavilo_precompile_common_headers)
    if(NOT PAVILO_PRECOMPILED_HEADERS)
        return()
    endif()
    pavilo_targets_below("${PROJECT_SOURCE_DIR}" all_targets)

    set(hosts_made "")
    foreach(target IN LISTS all_targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(source_dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH where "${PROJECT_SOURCE_DIR}" "${source_dir}")
        if(NOT where MATCHES "^(src|tests|bench)(/|$)")
            continue()
        endif()
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(own OR reused)
            continue()
        endif()

        set(closure "")
        _pavilo_compile_closure(${target} closure)
        if("Qt6::Widgets" IN_LIST closure AND "GTest::gtest" IN_LIST closure)
            set(host pavilo_pch_tests)
        elseif("Qt6::Widgets" IN_LIST closure)
            set(host pavilo_pch_widgets)
        elseif("Qt6::Core" IN_LIST closure)
            set(host pavilo_pch_core)
        else()
            continue()
        endif()

        if(NOT host IN_LIST hosts_made)
            if(host STREQUAL "pavilo_pch_core")
                _pavilo_pch_host(${host} "${PAVILO_PCH_CORE_HEADERS}" Qt6::Core)
            elseif(host STREQUAL "pavilo_pch_widgets")
                _pavilo_pch_host(${host}
                    "${PAVILO_PCH_CORE_HEADERS};${PAVILO_PCH_WIDGETS_HEADERS}" Qt6::Widgets)
            else()
                _pavilo_pch_host(${host}
                    "${PAVILO_PCH_CORE_HEADERS};${PAVILO_PCH_WIDGETS_HEADERS};${PAVILO_PCH_TEST_HEADERS}"
                    Qt6::Widgets GTest::gtest)
            endif()
            list(APPEND hosts_made ${host})
        endif()
        target_precompile_headers(${target} REUSE_FROM ${host})
    endforeach()
endfunction()
