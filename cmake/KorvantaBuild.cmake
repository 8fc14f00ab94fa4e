# How the tree is compiled and linked, kept apart from what is built: the
# compiler cache, the linker and the precompiled headers. Included once from
# the top-level CMakeLists.txt, before any target exists.

option(KORVANTA_PCH "Precompile the Qt, standard library and test framework headers" ON)
option(KORVANTA_FAST_LINKER "Link with lld (or gold) when the compiler accepts it" ON)
option(KORVANTA_UNITY "Compile the sources of each target with precompiled headers in batches (ci preset)" OFF)
set(KORVANTA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch when KORVANTA_UNITY is on")

# --- Compiler cache --------------------------------------------------------
# ccache caches a compile that uses a precompiled header only when it may
# ignore the header's macros and __TIME__ (nothing here uses the time
# macros); whatever sloppiness the machine's ccache already has is kept.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    if(KORVANTA_PCH)
        execute_process(COMMAND ${CCACHE_PROGRAM} --get-config sloppiness
                        OUTPUT_VARIABLE korvanta_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        string(REPLACE " " "" korvanta_sloppiness "${korvanta_sloppiness}")
        string(REPLACE "," ";" korvanta_sloppiness "${korvanta_sloppiness}")
        list(APPEND korvanta_sloppiness pch_defines time_macros)
        list(REMOVE_DUPLICATES korvanta_sloppiness)
        list(JOIN korvanta_sloppiness "," korvanta_sloppiness)
        set(CMAKE_CXX_COMPILER_LAUNCHER
            ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=${korvanta_sloppiness} ${CCACHE_PROGRAM})
    else()
        set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    endif()
endif()

# --- Debug information -----------------------------------------------------
# The optimised build with debug information (the ci preset) carries line
# tables only: a backtrace, a sanitizer report or a profile still names each
# function, file and line. Full debug information (types, variables) cost a
# fifth of every compile and most of each test program's link; the dev preset
# keeps it all for stepping through code.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# --- Linker ----------------------------------------------------------------
# The test programs are large (debug information for the whole app in each);
# lld links them several times faster than the default linker.
if(KORVANTA_FAST_LINKER AND NOT WIN32)
    include(CheckLinkerFlag)
    foreach(linker lld gold)
        check_linker_flag(CXX -fuse-ld=${linker} KORVANTA_LINKER_${linker})
        if(KORVANTA_LINKER_${linker})
            add_link_options(-fuse-ld=${linker})
            break()
        endif()
    endforeach()
endif()

# --- Precompiled headers ---------------------------------------------------
# Only headers from outside the project: they do not change while the code is
# worked on, so editing a project header never rebuilds a precompiled one.
# Each set is compiled once, into korvanta_pch_<set>, and every target of the
# set reuses that file. GCC uses it only where each macro the file was made
# with is defined alike, so a set is compiled against the fewest libraries
# that its headers need (KORVANTA_PCH_<set>_LIBS), all below every target of
# the set; under -Werror, -Winvalid-pch turns a mismatch into an error.
set(KORVANTA_PCH_std
    <algorithm> <array> <chrono> <cmath> <cstdint> <functional> <map> <memory> <optional> <set>
    <stdexcept> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
# Every Qt target: core, network and the coroutines.
set(KORVANTA_PCH_core ${KORVANTA_PCH_std}
    <QByteArray> <QCborArray> <QCborMap> <QCborValue> <QCoreApplication> <QDateTime> <QDebug> <QDir>
    <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QLoggingCategory>
    <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest> <QObject> <QPointer> <QSet> <QString>
    <QStringList> <QUrl> <QUrlQuery> <QVariant> <QVariantMap> <QCoroTask>)
set(KORVANTA_PCH_core_LIBS Qt6::Core Qt6::Network QCoro6::Core)
# The QML modules, including the C++ that qmlcachegen writes for their views.
set(KORVANTA_PCH_quick ${KORVANTA_PCH_core}
    <QAbstractListModel> <QColor> <QGuiApplication> <QImage> <QQmlComponent> <QQmlContext> <QQmlEngine>
    <QQuickItem> <QQuickWindow> <QtQml/qqmlregistration.h> <QtQml/qqmlprivate.h> <QtQml/qjsengine.h>
    <QtQml/qjsprimitivevalue.h> <QtQml/qjsvalue.h>)
set(KORVANTA_PCH_quick_LIBS ${KORVANTA_PCH_core_LIBS} Qt6::Gui Qt6::Qml Qt6::Quick)
# Tests without Qt (the protocol's), with Qt, and with the views. QtTest's
# headers look at which Qt modules are linked, so the Qt ones come from
# korvanta_core, which every Qt test links.
set(korvanta_pch_testing <gtest/gtest.h> <gmock/gmock.h>)
set(korvanta_pch_qt_testing ${korvanta_pch_testing} <QSignalSpy> <QTemporaryDir> <QTest>)
set(KORVANTA_PCH_gtest ${KORVANTA_PCH_std} ${korvanta_pch_testing})
set(KORVANTA_PCH_gtest_LIBS GTest::gtest GTest::gmock)
set(KORVANTA_PCH_test ${KORVANTA_PCH_core} ${korvanta_pch_qt_testing})
set(KORVANTA_PCH_test_LIBS korvanta_core Qt6::Test GTest::gtest GTest::gmock)
set(KORVANTA_PCH_test_gui ${KORVANTA_PCH_quick} ${korvanta_pch_qt_testing})
set(KORVANTA_PCH_test_gui_LIBS korvanta_core Qt6::Quick Qt6::Test GTest::gtest GTest::gmock)

# korvanta_precompile_headers(<set> <target>...): the precompiled headers of
# <set> (core, quick, gtest, test or test_gui) for each target. The first
# call for a set defines its korvanta_pch_<set> in the calling folder, so the
# libraries of the set must be known there.
function(korvanta_precompile_headers set)
    if(NOT KORVANTA_PCH)
        return()
    endif()
    if(NOT DEFINED KORVANTA_PCH_${set}_LIBS)
        message(FATAL_ERROR "No precompiled header set '${set}'")
    endif()
    set(producer korvanta_pch_${set})
    if(NOT TARGET ${producer})
        # A target needs a source besides its precompiled header.
        set(source ${CMAKE_CURRENT_BINARY_DIR}/${producer}.cpp)
        file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles only the precompiled header of its set.\n")
        add_library(${producer} OBJECT ${source})
        target_link_libraries(${producer} PRIVATE ${KORVANTA_PCH_${set}_LIBS})
        set_target_properties(${producer} PROPERTIES AUTOMOC OFF)
        target_precompile_headers(${producer} PRIVATE ${KORVANTA_PCH_${set}})
    endif()
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM ${producer})
    endforeach()
    korvanta_unity_build(${ARGN})
endfunction()

# --- Batches (unity build) -------------------------------------------------
# Most of a compile here is not the file's own code but what its coroutines,
# Qt's containers and the test framework instantiate and generate, again in
# every file: eight REST clients cost 87 s one by one and 31 s as one batch.
# With KORVANTA_UNITY (the ci preset) every target that shares a precompiled
# header set compiles KORVANTA_UNITY_BATCH_SIZE sources at a time. The dev
# preset compiles file by file, so an edit there rebuilds one file.
# In a batch, names in anonymous namespaces of neighbouring files meet, and
# the batches of a target shift as files come and go. A helper a file keeps to
# itself therefore needs a name of its own in its target (the compiler names
# both places when two meet); until it has one, korvanta_unity_alone() lists
# the file, which then compiles by itself. GCC's -Wsubobject-linkage, which
# only trusts types of the file it was started on, sees every file of a batch
# as a header; it is off for batches.
function(korvanta_unity_build)
    if(NOT KORVANTA_UNITY)
        return()
    endif()
    foreach(target IN LISTS ARGN)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KORVANTA_UNITY_BATCH_SIZE})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endforeach()
endfunction()

# korvanta_unity_alone(<target> <source>...): sources of <target> (relative
# to its folder) that compile by themselves, outside the batches.
function(korvanta_unity_alone target)
    get_target_property(folder ${target} SOURCE_DIR)
    list(TRANSFORM ARGN PREPEND ${folder}/)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
