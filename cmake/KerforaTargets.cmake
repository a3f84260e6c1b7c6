# One function per kind of target the tree builds, so every library, plug-in, tool and test
# folder is set up the same way: warnings, visibility, output place and how its tests link.
include(GenerateExportHeader)
include(GoogleTest)

# kf_add_sdk_library(<name> <source>...)
# A shared library for callers outside this tree. Its interface is what its headers mark with
# <NAME>_EXPORT from the generated <name>_export.h; everything else, inline functions included,
# stays out of the dynamic symbol table, so nothing becomes interface by accident.
function(kf_add_sdk_library name)
    add_library(${name} SHARED ${ARGN})
    set_target_properties(${name} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    set(export_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_export)
    generate_export_header(${name} EXPORT_FILE_NAME ${export_dir}/${name}_export.h)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${export_dir})
    # A symbol missing from the library shows up when it links, not when a caller loads it.
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
    kf_set_warnings(${name})
endfunction()

# kf_add_qt_plugin(<name> PLUGIN_TYPE <type> [CLASS_NAME <class>] <source>...)
# A Qt plug-in: a module Qt loads at run time, never linked. It lands in
# <build>/plugins/<type>/, the layout Qt searches below a plug-in path. Only the entry points
# Q_PLUGIN_METADATA marks are visible.
function(kf_add_qt_plugin name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PLUGIN_TYPE;CLASS_NAME" "")
    if(NOT arg_PLUGIN_TYPE)
        message(FATAL_ERROR "kf_add_qt_plugin(${name}): PLUGIN_TYPE is required")
    endif()
    set(class_name)
    if(arg_CLASS_NAME)
        set(class_name CLASS_NAME ${arg_CLASS_NAME})
    endif()
    qt_add_plugin(${name} SHARED PLUGIN_TYPE ${arg_PLUGIN_TYPE} ${class_name})
    target_sources(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS})
    set_target_properties(${name} PROPERTIES
        AUTOMOC ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/plugins/${arg_PLUGIN_TYPE})
    target_link_libraries(${name} PRIVATE Qt6::Gui)
    kf_set_warnings(${name})
endfunction()

# kf_add_console_tool(<name> <source>...)
# A command-line program: its output goes to stdout and stderr, its exit code is its result.
# All of them land in <build>/bin/; the caller links what the tool uses.
function(kf_add_console_tool name)
    add_executable(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES
        WIN32_EXECUTABLE OFF
        MACOSX_BUNDLE OFF
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    kf_set_warnings(${name})
endfunction()

# kf_test_options(<target>)
# The compile options of a test program's own objects. The sanitizer build compiles them with
# -Og: a test's own code is mostly calls into the libraries, which keep -O1, and a heavy test
# object builds in about 70 % of the time.
# They compile with a precompiled header, which ccache caches only when told that no source
# reads the time macros or redefines a macro the header holds, and that a header made moments
# before in the same build is no edit in progress. That holds for the tests, not for the
# program, whose support page shows the time it was built, so only the tests are told so.
function(kf_test_options target)
    if(KF_SANITIZE)
        target_compile_options(${target} PRIVATE -Og)
    endif()
    if(CCACHE_PROGRAM)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
    endif()
endfunction()

# kf_add_test(<source> LINKS <target>... [MAIN <target>])
# One GoogleTest executable for one *Test.cpp, named after the file and discovered by CTest,
# one entry per case, or one entry in all for a program in KF_ONE_PROCESS_TESTS.
# It links LINKS, GoogleTest, the sanitizer settings (KerforaSanitizerOptions, defined in
# tests/CMakeLists.txt) and MAIN, GoogleTest's own main unless given. A program linking
# KerforaTestSupport takes the precompiled headers of KerforaTestPch.
# Labels: the file's folder below tests/, or "oracle" for a *OracleTest.cpp that compares
# against an outside tool. One label only: properties go through gtest_discover_tests as a
# flat list, so a property can carry only one value.
function(kf_add_test src)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAIN" "LINKS")
    if(NOT arg_MAIN)
        set(arg_MAIN GTest::gtest_main)
    endif()
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${arg_LINKS} ${arg_MAIN} GTest::gtest KerforaSanitizerOptions)
    kf_set_warnings(${name})
    kf_test_options(${name})
    if("KerforaTestSupport" IN_LIST arg_LINKS)
        target_precompile_headers(${name} REUSE_FROM KerforaTestPch)
    endif()
    # moc runs only for a test that declares a QObject of its own. The file is read when CMake
    # runs, so a test that gains its first Q_OBJECT needs CMake re-run once.
    file(STRINGS ${src} declares_qobject REGEX "Q_OBJECT|Q_GADGET" LIMIT_COUNT 1)
    if(declares_qobject)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()

    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${src})
    get_filename_component(label ${rel} DIRECTORY)
    if(name MATCHES "OracleTest$")
        set(label oracle)
    endif()
    # Every test process claims a loopback port pair, a lock name and an X display of its own
    # (tests/support/TestPorts.h, XvfbRun.h) and a home of its own (TestMain.cpp), so window
    # tests run side by side. The discovery scan's serial handshakes read their replies inside
    # fixed windows of a few hundred milliseconds; scans side by side on one loaded machine miss
    # them, so CTest runs the tests that scan one at a time.
    set(locks)
    file(STRINGS ${src} runs_scan REGEX "DeviceDiscover\\(\\)" LIMIT_COUNT 1)
    if(runs_scan)
        set(locks RESOURCE_LOCK discovery_scan)
    endif()
    # A program named in KF_ONE_PROCESS_TESTS runs all its cases in one process, one CTest entry
    # named after the program: its cases are short and each process would mostly pay start-up.
    if(name IN_LIST KF_ONE_PROCESS_TESTS)
        add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set_tests_properties(${name} PROPERTIES
            LABELS ${label}
            TIMEOUT 300
            ENVIRONMENT QT_QPA_PLATFORM=offscreen
            ${locks})
        return()
    endif()
    # The case lists are made when the program is linked, beside the rest of the build, not one
    # program after another when CTest starts.
    gtest_discover_tests(${name}
        DISCOVERY_MODE POST_BUILD
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES
            LABELS ${label}
            TIMEOUT 300
            ENVIRONMENT QT_QPA_PLATFORM=offscreen
            ${locks})
endfunction()

# kf_add_test_folder(<folder> LINKS <target>... [MAIN <target>])
# kf_add_test for every <folder>/**/*Test.cpp. A folder registered earlier is left out of an
# enclosing one registered later: each deliverable registers its own test folder first, linking
# its own library only, and the program's tests take what is left.
function(kf_add_test_folder folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAIN" "LINKS")
    get_filename_component(dir ${folder} ABSOLUTE)
    get_property(taken GLOBAL PROPERTY KF_TEST_FOLDERS)
    if(dir IN_LIST taken)
        message(FATAL_ERROR "kf_add_test_folder: ${dir} is registered twice")
    endif()
    set_property(GLOBAL APPEND PROPERTY KF_TEST_FOLDERS ${dir})

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*Test.cpp)
    foreach(src IN LISTS sources)
        set(own_folder_elsewhere FALSE)
        foreach(other IN LISTS taken)
            cmake_path(IS_PREFIX other ${src} NORMALIZE inside)
            if(inside)
                set(own_folder_elsewhere TRUE)
            endif()
        endforeach()
        if(NOT own_folder_elsewhere)
            kf_add_test(${src} LINKS ${arg_LINKS} MAIN ${arg_MAIN})
        endif()
    endforeach()
endfunction()
