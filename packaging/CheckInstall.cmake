# Installs the build into PREFIX and checks that every file a user needs is
# where the desktop and the program look for it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(expected
  ${BINDIR}/vantrel-cli
  ${BINDIR}/vantrel-sim
  ${MANDIR}/man1/vantrel-cli.1
  ${MANDIR}/man1/vantrel-sim.1)
if(UI)
  list(APPEND expected
    ${BINDIR}/vantrel
    ${MANDIR}/man1/vantrel.1
    ${DATADIR}/applications/example.vantrel.Vantrel.desktop
    ${DATADIR}/metainfo/example.vantrel.Vantrel.metainfo.xml
    ${DATADIR}/icons/hicolor/16x16/apps/vantrel.png
    ${DATADIR}/icons/hicolor/48x48/apps/vantrel.png
    ${DATADIR}/icons/hicolor/256x256/apps/vantrel.png)
  foreach(guide Alder Birch Cedar Fern Dune DuneN2 DuneLW DuneBN DuneMB Eskar Grove
                GroveBattery)
    list(APPEND expected ${DATADIR}/vantrel/Manuals/${guide}-Guide.pdf)
  endforeach()
endif()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program vantrel vantrel-cli vantrel-sim)
  if(EXISTS ${PREFIX}/${BINDIR}/${program})
    execute_process(COMMAND ${PREFIX}/${BINDIR}/${program} --help
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "[Uu]sage")
      message(FATAL_ERROR "${program} --help: ${rc}\n${out}${err}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
