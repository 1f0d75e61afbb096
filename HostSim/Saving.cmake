# Saving in the simulated host: documents written as layered PDF files, with qpdf.
target_sources(HostSim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/private/PdfWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/private/Saving.cpp)
target_link_libraries(HostSim PUBLIC PkgConfig::QPDF)
target_compile_definitions(HostSim PRIVATE POINTERHOLDER_TRANSITION=4)

# The tests read the written files back with qpdf, run "qpdf --check" on them and let the built Kelvorn tag them.
nimbrel_test(HostSimSavingTests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PdfWriterTests.cpp
        ${PROJECT_SOURCE_DIR}/Kelvorn/tests/Support/PdfChecks.cpp
    LIBS HostSim PkgConfig::QPDF)
if(TARGET HostSimSavingTests)
    target_compile_definitions(HostSimSavingTests PRIVATE POINTERHOLDER_TRANSITION=4
        KELVORN_BINARY="$<TARGET_FILE:Kelvorn>"
        HOSTSIM_SAVING_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")
    add_dependencies(HostSimSavingTests Kelvorn)
endif()
