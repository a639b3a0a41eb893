# Every guide is there and is a PDF.
foreach(file ${FILES})
  set(path ${DIR}/${file})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "missing guide ${path}")
  endif()
  file(READ ${path} head LIMIT 5 HEX)
  if(NOT head STREQUAL "255044462d")  # "%PDF-"
    message(FATAL_ERROR "${path} is not a PDF (starts with the bytes ${head})")
  endif()
endforeach()
