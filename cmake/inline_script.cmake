# cmake -DPAGE=page.html -DSCRIPT=game.js -DOUT=single.html -P inline_script.cmake
# Writes the page with the script tag that loads failsafe.js replaced by the script
# itself.
file(READ ${PAGE} page)
file(READ ${SCRIPT} script)
string(FIND "${script}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds </script and cannot be put inside a page")
endif()
set(tag "<script src=\"failsafe.js\"></script>")
string(FIND "${page}" "${tag}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no ${tag}")
endif()
string(REPLACE "${tag}" "<script>\n${script}</script>" single "${page}")
file(WRITE ${OUT} "${single}")
